// The event loop asks the application about the cursor at every idle moment: an attachment of
// the application may set the cursor itself, and otherwise the window under the pointer (or the
// arrow, over no window) sets it.
#include "app/CPPTavrinApp.h"

#include "support/ConfigFolder.h"

#include "design/DoOp.h"
#include "parts/PadType.h"
#include "tools/CToolBox.h"

#include "platform/framework/LAttachment.h"
#include "platform/framework/UCursor.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sets the watch cursor for the adjust-cursor message while `take` is on, and keeps where the
// pointer was each time it was asked.
class CursorAttachment : public LAttachment {
public:
    CursorAttachment() : LAttachment(msg_AdjustCursor) {}

    bool take = false;
    std::vector<Point> askedAt;

protected:
    void ExecuteSelf(MessageT, void* ioParam) override {
        askedAt.push_back(static_cast<const EventRecord*>(ioParam)->where);
        if (take) {
            UCursor::SetWatch();
            SetExecuteHost(false);
        }
    }
};

class AppCursorTest : public ::testing::Test {
protected:
    AppCursorTest() { app->AddAttachment(attachment); }
    ~AppCursorTest() override {
        app.reset();
        DoOp::FlushAll();
        PadType::DumpPads();
        CToolBox::TerminateFICL();
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    ConfigFolder config;
    std::unique_ptr<CPPTavrinApp> app = std::make_unique<CPPTavrinApp>();
    CursorAttachment* attachment = new CursorAttachment;
};

TEST_F(AppCursorTest, TheApplicationsAttachmentsMaySetTheCursorAtEveryIdleMoment) {
    struct Case {
        const char* name;
        bool take;
        ResIDT cursor;
    };
    const Case cases[] = {
        {"an attachment that sets the cursor keeps it", true, kWatchCursor},
        {"one that passes leaves it to the framework: the arrow over no window", false,
         kArrowCursor},
        {"taking it again", true, kWatchCursor},
    };
    Point pointer{20, 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attachment->take = c.take;
        attachment->askedAt.clear();
        pointer = {pointer.h + 7, pointer.v + 5};
        backend.MouseMove(pointer);
        backend.RunPending();
        ASSERT_FALSE(attachment->askedAt.empty()) << "the loop asks while it idles";
        EXPECT_EQ(attachment->askedAt.back().h, pointer.h);
        EXPECT_EQ(attachment->askedAt.back().v, pointer.v);
        EXPECT_EQ(backend.CurrentCursor(), c.cursor);
        const std::size_t before = backend.CursorHistory().size();
        backend.Idle();
        EXPECT_EQ(backend.CurrentCursor(), c.cursor) << "and again at the next idle moment";
        if (c.take) {
            for (std::size_t i = before; i < backend.CursorHistory().size(); ++i) {
                EXPECT_EQ(backend.CursorHistory()[i], kWatchCursor) << "never the arrow between";
            }
        }
    }
}

} // namespace
