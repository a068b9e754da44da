// The application: its class registrations, Initialize, start-up with and without files, and the
// start-up script's place in it.
#include "app/CPPTavrinApp.h"
#include "app/CTavrinDocument.h"
#include "app/CWindowMenu.h"

#include "support/CapturedStdout.h"
#include "support/ConfigFolder.h"
#include "support/DesignTexts.h"
#include "support/TemporaryFolder.h"

#include "design/DoOp.h"
#include "parts/PadType.h"
#include "tools/CToolBox.h"

#include "platform/framework/LDocument.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LPrintout.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The start-up tests queue an OK press for this dialog before start-up runs. A start-up that ends
// with an untitled design brings the dialog up, and RemainingAnswers falling to 0 shows the queued
// answer was used.
constexpr ResIDT kRulesDialog = 2001;

// Every file these tests write gets this same shared design text, so opening it should not ask for
// anything.
const std::string& kDesign = designtext::kRulesOnly;

// Counts the start-up preliminaries and the documents there were when they began.
class CountingApp : public CPPTavrinApp {
public:
    // Counts only the calls made while StartUpDone is false, so a later call after start-up adds
    // nothing. documentsBefore is read before the base preliminaries run, so a value of 0 shows
    // that no document was open when they began.
    void PrelimStartUp() override {
        if (!StartUpDone()) {
            ++runs;
            documentsBefore = LDocument::GetDocumentList().size();
        }
        CPPTavrinApp::PrelimStartUp();
    }
    // Calls StartUp directly, so a test can first write the script and queue dialog answers and
    // then run start-up at a point it chooses.
    void RunStartUp() { StartUp(); }

    int runs = 0;
    // Starts at 99 rather than 0, so a test that expects 0 fails if PrelimStartUp never recorded
    // the count.
    std::size_t documentsBefore = 99;
};

class ApplicationTest : public ::testing::Test {
protected:
    // The app is destroyed first, so its documents go before the static undo operations, pad table
    // and script interpreter are cleared. Clearing those static stores keeps the next test from
    // seeing this test's state.
    ~ApplicationTest() override {
        app.reset();
        DoOp::FlushAll();
        PadType::DumpPads();
        CToolBox::TerminateFICL();
    }
    // Written in binary so the bytes land exactly as given. In Forth, .( prints the text up to the
    // closing parenthesis, so each run of the script adds "script ran" to standard output.
    void WriteScript(const std::string& text) {
        std::ofstream(config.ProgramFolder() / "TavrinScript.txt", std::ios::binary) << text;
    }

    // Members are built in declaration order, so the session and folders exist before the app is
    // constructed, and the app is built last.
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    ConfigFolder config;
    TemporaryFolder files;
    std::unique_ptr<CountingApp> app = std::make_unique<CountingApp>();
};

TEST_F(ApplicationTest, TheClassesLayoutsNameAreRegistered) {
    struct Case {
        const char* name;
        FourCharCode id;
    };
#define TAVRIN_CLASS_CASE(id)                                                                      \
    { id, FourCC(id) }
    // Only the app's constructor has run when this test starts, so these registrations must come
    // from constructing the app, not from Initialize or start-up.
    const Case cases[] = {// the program's
                          {"VTav", FourCC("VTav")},
                          {"VPsm", FourCC("VPsm")},
                          {"Tbox", FourCC("Tbox")},
                          {"GRid", FourCC("GRid")},
                          {"ggTX", FourCC("ggTX")},
                          {"Wdth", FourCC("Wdth")},
                          {"Draw", FourCC("Draw")},
                          {"Rule", FourCC("Rule")},
                          {"Fill", FourCC("Fill")},
                          {"Scam", FourCC("Scam")},
                          {"SDSp", FourCC("SDSp")},
                          {"Surr", FourCC("Surr")},
                          {"posD", FourCC("posD")},
                          {"mSel", FourCC("mSel")},
                          {"Pnam", FourCC("Pnam")},
                          {"Ptnd", FourCC("Ptnd")},
                          {"OneD", FourCC("OneD")},
                          {"Ttcn", FourCC("Ttcn")},
                          {"Twnd", FourCC("Twnd")},
                          {"LPop", FourCC("LPop")},
                          {"Colo", FourCC("Colo")},
                          {"Clpn", FourCC("Clpn")},
                          // the framework's
                          {"view", FourCC("view")},
                          {"wind", FourCC("wind")},
                          {"dlog", FourCC("dlog")},
                          {"sclv", FourCC("sclv")},
                          {"edit", FourCC("edit")},
                          {"tabg", FourCC("tabg")},
                          {"bref", FourCC("bref")},
                          {"prnt", FourCC("prnt")},
                          {"plac", FourCC("plac")}};
    for (const Case& c : cases) {
        // Names the id in any failure, since the expectation alone would not show which class is
        // missing.
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(URegistrar::IsRegistered(c.id));
    }
}

// Initialize needs the menu bar. Once the bar is disposed, Initialize must throw LFrameworkError
// with kNilPaneError; ADD_FAILURE catches the case where it returns normally.
TEST_F(ApplicationTest, InitializePutsTheWindowMenuLastAndNeedsTheMenuBar) {
    ASSERT_NE(app->GetMenuBar(), nullptr);
    EXPECT_NO_THROW(app->Initialize());
    const std::vector<LMenu*>& menus = app->GetMenuBar()->GetMenus();
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus.back()->GetMenuID(), CWindowMenu::kMenuID);
    EXPECT_EQ(menus.back(), gWindowMenu);
    EXPECT_EQ(menus.front()->GetMenuID(), 129);
    app->DisposeMenuBar();
    try {
        app->Initialize();
        ADD_FAILURE() << "no error without a menu bar";
    } catch (const LFrameworkError& error) {
        EXPECT_EQ(error.Code(), kNilPaneError);
    }
}

// With no start-up files, the script runs exactly once and then one design not tied to any file
// opens. That untitled design takes the queued rules answer.
TEST_F(ApplicationTest, WithoutFilesTheScriptRunsThenOneUntitledDesignAsksForItsRules) {
    WriteScript(".( script ran)\n");
    backend.AnswerDialog(kRulesDialog).Press(msg_OK);
    CapturedStdout captured;
    app->RunStartUp();
    const std::string printed = captured.Text();
    EXPECT_EQ(printed, "script ran");
    EXPECT_EQ(app->runs, 1);
    EXPECT_EQ(app->documentsBefore, 0U);
    ASSERT_EQ(LDocument::GetDocumentList().size(), 1U);
    EXPECT_FALSE(LDocument::GetDocumentList()[0]->IsSpecified());
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    // The Open Recent submenu is made with the preliminaries.
    EXPECT_NE(app->GetMenuBar()->FetchMenu(CPPTavrinApp::kOpenRecentMenu), nullptr);
}

// The list {a, b, a} names three files but only two distinct ones. Only two documents open, and
// a's window is active because a was named last. The recent list still holds a first and b second.
TEST_F(ApplicationTest, LaunchedWithFilesTheScriptRunsOnceBeforeTheFirstDocument) {
    WriteScript(".( script ran)\n");
    const std::filesystem::path a = files.Write("a.tav", kDesign);
    const std::filesystem::path b = files.Write("b.tav", kDesign);
    app->SetStartUpFiles({a, b, a});
    CapturedStdout captured;
    app->RunStartUp();
    EXPECT_EQ(captured.Text(), "script ran");
    EXPECT_EQ(app->runs, 1);
    EXPECT_EQ(app->documentsBefore, 0U);
    // The file named twice is opened once, and comes to the front the second time.
    ASSERT_EQ(LDocument::GetDocumentList().size(), 2U);
    auto* first = dynamic_cast<LSingleDoc*>(LDocument::FindByFileSpec(a));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UDesktop::GetActiveWindow(), first->GetWindow());
    // Both files went to the Open Recent list, in the order they were opened.
    LMenu* recent = app->GetMenuBar()->FetchMenu(CPPTavrinApp::kOpenRecentMenu);
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->CountItems(), 2);
    EXPECT_EQ(recent->GetItemText(1), "a.tav");
    EXPECT_EQ(recent->GetItemText(2), "b.tav");
}

// The one named file does not exist, so an alert naming it is shown. Start-up then falls back to
// the untitled design and its rules dialog, just as with no files.
TEST_F(ApplicationTest, LaunchedWithFilesOfWhichNoneOpensItStartsAsWithout) {
    app->SetStartUpFiles({files.Path() / "missing.tav"});
    backend.AnswerDialog(kRulesDialog).Press(msg_OK);
    app->RunStartUp();
    EXPECT_EQ(app->runs, 1);
    ASSERT_EQ(LDocument::GetDocumentList().size(), 1U);
    EXPECT_FALSE(LDocument::GetDocumentList()[0]->IsSpecified());
    ASSERT_EQ(session.Alerts().Shown().size(), 1U);
    EXPECT_NE(session.Alerts().Shown()[0].message.find("missing.tav"), std::string::npos);
}

} // namespace
