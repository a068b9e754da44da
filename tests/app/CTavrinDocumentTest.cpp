// Tests of the design document and the application's documents, headless: opening, naming,
// saving, Save As, reverting, the design-rules dialog and the file filters.
#include "app/CTavrinDocument.h"
#include "app/CPPTavrinApp.h"
#include "app/FileDialogs.h"

#include "support/TemporaryFolder.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "parts/PadType.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr ResIDT kRulesDialog = 2001;

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() {
        CToolBox::RegisterClasses();
        CTavrinView::RegisterClasses();
        RegisterOptionDialogClasses();
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
    }
    ~DocumentTest() override {
        app.reset();
        DoOp::FlushAll();
        PadType::DumpPads();
    }

    std::string Title(CTavrinDocument& document) {
        std::string title;
        document.GetWindow()->GetDescriptor(title);
        return title;
    }
    // A new untitled document; its rules dialog is answered with OK.
    CTavrinDocument& NewDocument() {
        backend.AnswerDialog(kRulesDialog).Press(msg_OK);
        auto* document = dynamic_cast<CTavrinDocument*>(app->MakeNewDocument());
        EXPECT_NE(document, nullptr);
        return *document;
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    TemporaryFolder folder;
    std::unique_ptr<CPPTavrinApp> app = std::make_unique<CPPTavrinApp>();
};

TEST_F(DocumentTest, UntitledWindowsAreNumberedFromTheSecondEvenAfterTheFirstClosed) {
    const unsigned long before = CTavrinDocument::WindowCounter();
    CTavrinDocument& first = NewDocument();
    const std::string expectedFirst =
        before == 0 ? "untitled" : "untitled " + std::to_string(before + 1);
    EXPECT_EQ(Title(first), expectedFirst);
    EXPECT_FALSE(first.IsModified());
    EXPECT_FALSE(first.IsSpecified());
    first.Close();
    CTavrinDocument& second = NewDocument();
    EXPECT_EQ(Title(second), "untitled " + std::to_string(before + 2));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

} // namespace
