// The Open Recent menu: the list of design files opened lately, its file and its menu.
#include "app/CPPTavrinApp.h"
#include "app/CTavrinDocument.h"
#include "app/CopenRecentAttach.h"

#include "support/ConfigFolder.h"
#include "support/DesignTexts.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include "design/DoOp.h"
#include "parts/PadType.h"
#include "tools/CToolBox.h"

#include "platform/framework/LDocument.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The Open Recent menu's ID in the menu bar; MenuTitles fetches it and the choosing test picks
// items from it by index.
constexpr ResIDT kRecentMenu = 147;
// The first command number: Record hands it to the attachments as the opened-file notice, and item
// n of the menu must carry kBase + n, so the third entry runs 1120.
constexpr CommandT kBase = 1117;
// Name of the list's file, inside the config folder's tavrin-pcb folder (see ListFile).
constexpr const char* kListName = "recent-files";

const std::string& kDesign = designtext::kRulesOnly;

// Each test gets a headless session, its own config and file folders, and a fresh application.
// Members are built in declaration order, so the session and folders exist before the application
// is made.
class OpenRecentTest : public ::testing::Test {
protected:
    OpenRecentTest() {
        // The application registers the design window's classes and makes the menu bar.
    }
    // The application goes first, while the session and folders still stand; the static calls that
    // follow act on state that outlives any one application.
    ~OpenRecentTest() override {
        app.reset();
        DoOp::FlushAll();
        PadType::DumpPads();
        CToolBox::TerminateFICL();
    }

    // A new Open Recent menu attached to the application, reading the list in.
    CopenRecentAttach* Attach() {
        // The 10 is the list's largest count: an eleventh file pushes the oldest out.
        auto* recent = new CopenRecentAttach(kRecentMenu, 10, kListName, kBase,
                                             CPPTavrinApp::cmd_OpenLastFile, app.get());
        app->AddAttachment(recent);
        return recent;
    }
    // A design file in the test's folder.
    std::filesystem::path Design(const std::string& name) { return files.Write(name, kDesign); }
    // What the application does after it opened a file: tells its attachments.
    void Record(const std::filesystem::path& file) {
        // Copied so that a non-const address can be passed to ExecuteAttachments.
        std::filesystem::path opened = file;
        app->ExecuteAttachments(kBase, &opened);
    }
    std::vector<std::string> MenuTitles() {
        LMenu* menu = app->GetMenuBar()->FetchMenu(kRecentMenu);
        std::vector<std::string> titles;
        // Menu items are numbered from 1; with no menu the loop yields no titles.
        for (int16_t item = 1; menu != nullptr && item <= menu->CountItems(); ++item) {
            titles.push_back(menu->GetItemText(item));
            EXPECT_EQ(menu->CommandFromIndex(item), kBase + item);
        }
        return titles;
    }
    std::filesystem::path ListFile() { return config.Path() / "tavrin-pcb" / kListName; }
    // ProcessCommandStatus fills four outputs; only enabled is wanted, the rest are scratch.
    bool Enabled(CommandT command) {
        bool enabled = false;
        bool usesMark = false;
        uint16_t mark = 0;
        std::string name;
        app->ProcessCommandStatus(command, enabled, usesMark, mark, name);
        return enabled;
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    ConfigFolder config;
    TemporaryFolder files;
    std::unique_ptr<CPPTavrinApp> app = std::make_unique<CPPTavrinApp>();
};

TEST_F(OpenRecentTest, TheListKeepsTheLastTenFilesOldestFirstAndSurvivesTheApplication) {
    struct Step {
        const char* name;
        int file; // file number recorded
        std::vector<std::string> titles;
    };
    CopenRecentAttach* recent = Attach();
    EXPECT_TRUE(MenuTitles().empty());
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i <= 11; ++i) {
        paths.push_back(Design("f" + std::to_string(i) + ".tav"));
    }
    const std::vector<std::string> firstTen{"f1.tav", "f2.tav", "f3.tav", "f4.tav", "f5.tav",
                                            "f6.tav", "f7.tav", "f8.tav", "f9.tav", "f10.tav"};
    // f2 to f11: the eleventh file drops f1 from the front and goes on the end.
    std::vector<std::string> lastTen(firstTen.begin() + 1, firstTen.end());
    lastTen.push_back("f11.tav");
    const Step steps[] = {
        {"the first file", 1, {"f1.tav"}},
        {"a second file comes last", 2, {"f1.tav", "f2.tav"}},
        {"reopening a listed file does not move it", 1, {"f1.tav", "f2.tav"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Step file numbers count from 1, so file 1 is paths[0].
        Record(paths[static_cast<std::size_t>(step.file - 1)]);
        EXPECT_EQ(MenuTitles(), step.titles);
    }
    // Files 3 to 10 fill the list to its ten.
    for (int i = 3; i <= 10; ++i) {
        Record(paths[static_cast<std::size_t>(i - 1)]);
    }
    EXPECT_EQ(MenuTitles(), firstTen);
    // The same file named another way is the same entry.
    Record(files.Path() / "." / "f5.tav");
    EXPECT_EQ(MenuTitles(), firstTen);
    Record(paths[10]);
    EXPECT_EQ(MenuTitles(), lastTen);
    // Entries hold full paths, not titles: the front is f2's, paths[1].
    EXPECT_EQ(recent->Entries().front(), paths[1]);
    // The file holds the absolute paths, oldest first.
    std::string expected;
    // From index 1, because f1 has dropped out: f2 to f11, each on its own line.
    for (std::size_t i = 1; i < paths.size(); ++i) {
        expected += paths[i].string() + "\n";
    }
    EXPECT_EQ(ReadWholeFile(ListFile()), expected);
    // A new application reads the same list back.
    app = std::make_unique<CPPTavrinApp>();
    Attach();
    EXPECT_EQ(MenuTitles(), lastTen);
}

TEST_F(OpenRecentTest, AListedFileThatWasDeletedDisappearsAtTheNextReadIn) {
    CopenRecentAttach* recent = Attach();
    const std::filesystem::path a = Design("a.tav");
    const std::filesystem::path b = Design("b.tav");
    const std::filesystem::path c = Design("c.tav");
    Record(a);
    Record(b);
    Record(c);
    // Deleted only on disk; the list still names b until DoPrefsReadIn runs.
    std::filesystem::remove(b);
    recent->DoPrefsReadIn();
    // The read-in drops b from both the menu and the file it rewrites.
    EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"a.tav", "c.tav"}));
    EXPECT_EQ(ReadWholeFile(ListFile()), a.string() + "\n" + c.string() + "\n");
}

TEST_F(OpenRecentTest, AMalformedOrUnreadableListReadsAsEmpty) {
    const std::filesystem::path a = Design("a.tav");
    struct Case {
        const char* name;
        std::string text;
        bool folder;
    };
    // Every case must read as an empty list and show no alert.
    const Case cases[] = {
        {"a relative path", a.string() + "\nrelative/b.tav\n", false},
        {"a control character", a.string() + "\n/tmp/x\x01y.tav\n", false},
        {"binary bytes", std::string("\0\x7f\xff\x10", 4), false},
        {"a folder where the list should be", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each time, because the case before may have left a file or a folder at the
        // list's path.
        std::filesystem::remove_all(ListFile());
        std::filesystem::create_directories(ListFile().parent_path());
        if (c.folder) {
            std::filesystem::create_directory(ListFile());
        } else {
            // Binary, so the bytes, NUL included, land as given.
            std::ofstream(ListFile(), std::ios::binary) << c.text;
        }
        // Built directly, not attached to the application.
        CopenRecentAttach recent(kRecentMenu, 10, kListName, kBase, CPPTavrinApp::cmd_OpenLastFile,
                                 app.get());
        EXPECT_TRUE(recent.Entries().empty());
        EXPECT_TRUE(MenuTitles().empty());
        EXPECT_TRUE(session.Alerts().Shown().empty());
        if (!c.folder) {
            // A list the program did not write is left as it is until a file is recorded.
            EXPECT_EQ(ReadWholeFile(ListFile()), c.text);
            // Recording a file replaces the unreadable text with just a's path.
            recent.DoPrefsStuff(a);
            EXPECT_EQ(ReadWholeFile(ListFile()), a.string() + "\n");
        }
    }
}

TEST_F(OpenRecentTest, ChoosingAnEntryOpensItOrBringsItsWindowToTheFront) {
    Attach();
    const std::filesystem::path a = Design("a.tav");
    const std::filesystem::path b = Design("b.tav");
    // Opened through the application, each file is recorded.
    app->OpenDocument(a);
    app->OpenDocument(b);
    ASSERT_EQ(LDocument::GetDocumentList().size(), 2U);
    EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"a.tav", "b.tav"}));
    // a.tav is open: choosing it brings its window to the front, and opens nothing.
    auto* first = dynamic_cast<LSingleDoc*>(LDocument::FindByFileSpec(a));
    ASSERT_NE(first, nullptr);
    // Item 1 is a.tav, since the list runs oldest first.
    EXPECT_TRUE(UEventDispatcher::ChooseMenuItem(kRecentMenu, 1));
    EXPECT_EQ(LDocument::GetDocumentList().size(), 2U);
    EXPECT_EQ(UDesktop::GetActiveWindow(), first->GetWindow());
    // Closed, it opens again.
    first->Close();
    ASSERT_EQ(LDocument::GetDocumentList().size(), 1U);
    EXPECT_TRUE(UEventDispatcher::ChooseMenuItem(kRecentMenu, 1));
    ASSERT_EQ(LDocument::GetDocumentList().size(), 2U);
    EXPECT_NE(LDocument::FindByFileSpec(a), nullptr);
    // Reopening records a again, yet the titles keep their order.
    EXPECT_EQ(CPPTavrinApp::LastOpenedFile(), a);
    EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"a.tav", "b.tav"}));
    // A listed file that is gone opens nothing and says nothing.
    dynamic_cast<LSingleDoc*>(LDocument::FindByFileSpec(b))->Close();
    std::filesystem::remove(b);
    // Item 2 is b.tav; the call's result is not checked, only that no document opened and no alert
    // showed.
    UEventDispatcher::ChooseMenuItem(kRecentMenu, 2);
    EXPECT_EQ(LDocument::GetDocumentList().size(), 1U);
    EXPECT_TRUE(session.Alerts().Shown().empty());
}

TEST_F(OpenRecentTest, TheSubmenuIsEnabledWhileTheListHoldsAFile) {
    Attach();
    // With the list empty, even the first command is disabled.
    EXPECT_FALSE(Enabled(kBase));
    Record(Design("a.tav"));
    EXPECT_TRUE(Enabled(kBase));
    EXPECT_TRUE(Enabled(kBase + 1));
    // All ten commands are enabled once the list holds any file, even though only one entry
    // exists.
    EXPECT_TRUE(Enabled(kBase + 10));
    // Past the largest count the commands are not the menu's.
    EXPECT_FALSE(Enabled(kBase + 11));
}

} // namespace
