// Documents and the document application: the modified flag, finding a document by its file,
// closing with the ask-to-save dialog, Quit closing every document, and the application's event
// loop.
#include "platform/framework/LApplication.h"
#include "platform/framework/LDocument.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// A document of one window that saves by recording.
class TestDoc : public LSingleDoc {
public:
    // The window has the document as its super commander and is shown at once, so it becomes the
    // place that commands such as close come from.
    TestDoc(LCommander* super, std::vector<std::string>& log) : LSingleDoc(super), mLog(log) {
        mWindow = new LWindow({100, 100, 300, 300}, "Board", this);
        mWindow->Show();
    }
    ~TestDoc() override { mLog.push_back("closed"); }
    // The modified flag is left equal to failSaves. A failed save therefore leaves the document
    // modified, and the close path then keeps it open.
    void DoSave() override {
        mLog.push_back("saved");
        SetModified(failSaves);
    }
    // Used for an untitled document. The path comes from the scripted save-file answer and becomes
    // the document's file.
    void DoAESave(const std::filesystem::path& file) override {
        mLog.push_back("saved as " + file.string());
        SetFilePath(file);
        SetModified(false);
    }
    bool failSaves = false;

private:
    std::vector<std::string>& mLog;
};

class DocumentTest : public ::testing::Test {
protected:
    // The log outlives the application, which closes the documents left open.
    std::vector<std::string> log;
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

TEST_F(DocumentTest, ADocumentIsFoundByItsFile) {
    auto* doc = new TestDoc(&app, log);
    // The file is never created; lookup works on the path alone.
    std::filesystem::path file = std::filesystem::temp_directory_path() / "board.tav";
    EXPECT_EQ(LDocument::FindByFileSpec(file), nullptr);
    doc->SetFilePath(file);
    EXPECT_EQ(LDocument::FindByFileSpec(file), doc);
    // A path with a "." component still finds the same document.
    EXPECT_EQ(LDocument::FindByFileSpec(file.parent_path() / "." / "board.tav"), doc);
    EXPECT_EQ(LDocument::FindByFileSpec(file.parent_path() / "other.tav"), nullptr);
    delete doc;
    // Deleting the document removes it from the lookup.
    EXPECT_EQ(LDocument::FindByFileSpec(file), nullptr);
}

TEST_F(DocumentTest, ClosingAModifiedDocumentAsksToSaveFirst) {
    struct Case {
        const char* name;
        MessageT answer;
        bool specified;
        bool failSave;
        std::vector<std::string> log;
        bool stillOpen;
    };
    // Each case gives the button pressed in the save-changes dialog, whether the document already
    // has a file, whether saving fails, the expected log, and whether the document stays open.
    const Case cases[] = {
        {"Cancel keeps it open", msg_Cancel, true, false, {}, true},
        {"Don't Save closes without saving", msg_DontSave, true, false, {"closed"}, false},
        {"Save saves, then closes", msg_OK, true, false, {"saved", "closed"}, false},
        {"a failed save keeps it open", msg_OK, true, true, {"saved"}, true},
        {"an untitled one is saved as a new file",
         msg_OK,
         false,
         false,
         {"saved as /tmp/new.tav", "closed"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto* doc = new TestDoc(&app, log);
        backend.AnswerDialog(kSaveChangesLayoutID).Press(c.answer);
        if (c.specified) {
            doc->SetFilePath("/tmp/board.tav");
        } else {
            // An untitled document needs a scripted save-file answer, which supplies /tmp/new.tav.
            backend.AnswerSaveFile("/tmp/new.tav");
        }
        doc->failSaves = c.failSave;
        doc->SetModified(true);
        // The window's close box: the window asks its document.
        doc->GetWindow()->ClickInCloseBox();
        EXPECT_EQ(log, c.log);
        // Only one document exists per case, so an empty document list means it was closed.
        bool open = !LDocument::GetDocumentList().empty();
        EXPECT_EQ(open, c.stillOpen);
        if (open) {
            EXPECT_NE(doc->GetWindow(), nullptr);
            // A document still open is deleted here so that the next case starts with an empty
            // list. Its "closed" entry is logged after the comparison above.
            delete doc;
        }
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
    }
}

TEST_F(DocumentTest, AnUnmodifiedDocumentClosesWithoutAsking) {
    auto* doc = new TestDoc(&app, log);
    // The shown window is the target, and cmd_Close sent from it reaches the document. Nothing is
    // modified, so no dialog is scripted and none is needed.
    LCommander::GetTarget()->ProcessCommand(cmd_Close);
    EXPECT_EQ(log, std::vector<std::string>{"closed"});
    EXPECT_TRUE(app.GetSubCommanders().empty());
    EXPECT_TRUE(UDesktop::GetWindows().empty());
    (void)doc;
}

TEST_F(DocumentTest, QuitClosesEveryDocumentAndStopsWhenOneIsKept) {
    auto* first = new TestDoc(&app, log);
    auto* second = new TestDoc(&app, log);
    first->SetModified(true);
    second->SetModified(true);
    // The answers are used in the order the documents are asked. One is closed without saving, and
    // the Cancel for the other stops the quit, so the state stays Starting with one document left.
    backend.AnswerDialog(kSaveChangesLayoutID).Press(msg_DontSave);
    backend.AnswerDialog(kSaveChangesLayoutID).Press(msg_Cancel);
    app.ProcessCommand(cmd_Quit);
    EXPECT_EQ(app.GetState(), ApplicationState::Starting);
    EXPECT_EQ(LDocument::GetDocumentList().size(), 1U);

    // The second Quit asks only the remaining document. Don't Save lets the quit finish and
    // empties the list.
    backend.AnswerDialog(kSaveChangesLayoutID).Press(msg_DontSave);
    app.ProcessCommand(cmd_Quit);
    EXPECT_EQ(app.GetState(), ApplicationState::Quitting);
    EXPECT_TRUE(LDocument::GetDocumentList().empty());
}

TEST_F(DocumentTest, TheEventLoopRunsUntilQuitAndFailsWhenStarved) {
    // Cmd-Q is queued before Run, which processes it and returns once the state is Quitting.
    backend.KeyDown('q', cmdKey);
    app.Run();
    EXPECT_EQ(app.GetState(), ApplicationState::Quitting);

    // A second application with nothing queued makes Run throw HeadlessStarvation instead of
    // waiting forever.
    LDocApplication starved{"Starved"};
    EXPECT_THROW(starved.Run(), HeadlessStarvation);
}

TEST_F(DocumentTest, RevertAsksForConfirmation) {
    class RevertDoc : public TestDoc {
    public:
        using TestDoc::TestDoc;
        void DoRevert() override { ++reverts; }
        int reverts = 0;
    };
    auto* doc = new RevertDoc(&app, log);
    doc->SetFilePath("/tmp/board.tav");
    doc->SetModified(true);
    // Cancel in the confirmation alert leaves the document unreverted; OK reverts it once. Both
    // alerts are recorded, and the first is a caution alert with OK and Cancel.
    session.Alerts().QueueAnswer(platform::kAlertCancel);
    doc->ProcessCommand(cmd_Revert);
    EXPECT_EQ(doc->reverts, 0);
    session.Alerts().QueueAnswer(platform::kAlertOk);
    doc->ProcessCommand(cmd_Revert);
    EXPECT_EQ(doc->reverts, 1);
    ASSERT_EQ(session.Alerts().Shown().size(), 2U);
    EXPECT_EQ(session.Alerts().Shown()[0].kind, platform::AlertKind::CautionOkCancel);
    delete doc;
}

} // namespace
