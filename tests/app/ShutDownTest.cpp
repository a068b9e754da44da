// The program's end: what is torn down before the application goes, and the leak report.
#include "app/ShutDown.h"
#include "app/CPPTavrinApp.h"

#include "support/CapturedDiagnostics.h"

#include "geometry/LayerPeg.h"
#include "tools/CToolBox.h"

#include "platform/framework/LDocument.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// What was still there when the application was destroyed.
struct SeenAtTheEnd {
    // Everything but destroyed starts true, so if the destructor never ran, the EXPECT_FALSE
    // checks below fail too.
    bool destroyed = false;
    bool interpreterSystem = true;
    bool menuBar = true;
    bool paletteClassRegistered = true;
    std::string diagnostics;
};

class WatchedApp : public CPPTavrinApp {
public:
    WatchedApp(SeenAtTheEnd& seen, const CapturedDiagnostics& diagnostics)
        : seen_(seen), diagnostics_(diagnostics) {}
    // Runs as ShutDownProgram destroys the application, recording what still exists at that moment
    // and what diagnostics were written by then.
    ~WatchedApp() override {
        seen_.destroyed = true;
        seen_.interpreterSystem = CToolBox::staticFiclSystem != nullptr;
        seen_.menuBar = LMenuBar::GetCurrentMenuBar() != nullptr;
        seen_.paletteClassRegistered = URegistrar::IsRegistered(FourCC("Tbox"));
        seen_.diagnostics = diagnostics_.Text();
    }

private:
    SeenAtTheEnd& seen_;
    const CapturedDiagnostics& diagnostics_;
};

TEST(ShutDownTest, EverythingGoesBeforeTheApplicationAndLeaksAreReportedOnlyWhenThereAreAny) {
    struct Case {
        const char* name;
        bool leakAPeg;
        std::string report;
    };
    const Case cases[] = {
        {"nothing left over", false, ""},
        {"a peg left over on purpose", true, "Leaks: 0 1 0 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        CapturedDiagnostics diagnostics;
        SeenAtTheEnd seen;
        auto app = std::make_unique<WatchedApp>(seen, diagnostics);
        app->MakeMenuBar();
        CToolBox::RegisterClasses();
        CToolBox::InitializeFICL();
        ASSERT_NE(LMenuBar::GetCurrentMenuBar(), nullptr);
        // The peg stays alive through ShutDownProgram and goes only at the end of the loop's pass,
        // after the report.
        std::unique_ptr<LayerPeg> leaked = c.leakAPeg ? std::make_unique<LayerPeg>() : nullptr;
        ShutDownProgram(std::move(app));
        EXPECT_TRUE(seen.destroyed);
        EXPECT_FALSE(seen.interpreterSystem);
        EXPECT_FALSE(seen.menuBar);
        EXPECT_FALSE(seen.paletteClassRegistered);
        EXPECT_EQ(seen.diagnostics, c.report);
        // The same report in the diagnostics afterwards as in the destructor: it was written
        // before the application went, and only once.
        EXPECT_EQ(diagnostics.Text(), c.report);
        EXPECT_EQ(LApplication::GetApplication(), nullptr);
    }
}

} // namespace

namespace {

TEST(ShutDownTest, ADocumentStillOpenGoesBeforeTheSharedStateItUses) {
    HeadlessSession session;
    CapturedDiagnostics diagnostics;
    auto app = std::make_unique<CPPTavrinApp>();
    // A scripted OK for the dialog that making a new document opens, so MakeNewDocument returns a
    // document.
    session.Backend().AnswerDialog(2001).Press(msg_OK);
    ASSERT_NE(app->MakeNewDocument(), nullptr);
    ASSERT_EQ(LDocument::GetDocumentList().size(), 1U);
    ShutDownProgram(std::move(app));
    // The open document was closed during shutdown, and nothing was written to the diagnostics.
    EXPECT_TRUE(LDocument::GetDocumentList().empty());
    EXPECT_EQ(diagnostics.Text(), "");
    EXPECT_EQ(LApplication::GetApplication(), nullptr);
}

} // namespace
