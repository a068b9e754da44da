// The commander chain: dispatch of commands, status and keys, target switching with duty,
// re-parenting at run time, and teardown of sub-commanders.
#include "platform/framework/LCommander.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records what reaches it, in one log shared by all of a test's commanders.
class Recorder : public LCommander {
public:
    // Handles arguments: the one command this recorder obeys and marks; the default cmd_Nothing
    // leaves every real command to the base class and so to the super commander.
    Recorder(std::string name, LCommander* super, std::vector<std::string>& log,
             CommandT handles = cmd_Nothing)
        : LCommander(super), mName(std::move(name)), mLog(log), mHandles(handles) {}
    // Logging deletions lets tests check that heap-allocated subs are destroyed along with their
    // super.
    ~Recorder() override { mLog.push_back(mName + " deleted"); }

    // Every command that reaches this recorder is logged before it is either taken or passed on,
    // so the log shows the exact path up the chain.
    bool ObeyCommand(CommandT command, void* ioParam) override {
        mLog.push_back(mName + " obey " + std::to_string(command));
        if (command == mHandles) {
            return true;
        }
        return LCommander::ObeyCommand(command, ioParam);
    }
    // Answers with its own name and kCheck, so a test can tell which commander in the chain
    // supplied the status.
    void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, uint16_t& mark,
                           std::string& name) override {
        if (command == mHandles) {
            enabled = true;
            usesMark = true;
            mark = kCheck;
            name = mName;
            return;
        }
        LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
    }
    // Logs the key and consumes it only when it equals mKey, which is zero by default.
    bool HandleKeyPress(const EventRecord& event) override {
        mLog.push_back(mName + " key " + std::string(1, static_cast<char>(event.CharCode())));
        if (event.CharCode() == mKey) {
            return true;
        }
        return LCommander::HandleKeyPress(event);
    }
    // Refuses removal only of mKeep; every other sub may go.
    bool AllowSubRemoval(LCommander* sub) override {
        mLog.push_back(mName + " allow removal");
        return sub != mKeep;
    }

    char mKey = 0;
    LCommander* mKeep = nullptr;
    // Compared against in the status test to prove the answer came from a Recorder.
    static constexpr uint16_t kCheck = 18;

protected:
    // The duty and target hooks only log, so tests can assert the exact order in which the chain
    // changes.
    void PutOnDuty(LCommander*) override { mLog.push_back(mName + " on duty"); }
    void TakeOffDuty() override { mLog.push_back(mName + " off duty"); }
    void BeTarget() override { mLog.push_back(mName + " be target"); }
    void DontBeTarget() override { mLog.push_back(mName + " dont be target"); }

private:
    std::string mName;
    // Held by reference: the log must outlive every recorder, since destructors still write to it.
    std::vector<std::string>& mLog;
    CommandT mHandles;
};

// Builds a keyDown event that carries only the character code.
EventRecord Key(char c) {
    EventRecord event;
    event.what = keyDown;
    event.message = MakeKeyMessage(static_cast<uint8_t>(c), 0);
    return event;
}

class CommanderTest : public ::testing::Test {
protected:
    // The target is static and shared by all tests, so it is cleared to keep a finished test's
    // commanders from staying the target.
    void TearDown() override { LCommander::SwitchTarget(nullptr); }
    std::vector<std::string> log;
};

TEST_F(CommanderTest, CommandTravelsFromTargetUpToTheFirstCommanderThatObeysIt) {
    // app obeys 100, doc obeys 200, and view obeys nothing, so each case stops at a different
    // level.
    Recorder app("app", nullptr, log, 100);
    auto* doc = new Recorder("doc", &app, log, 200);
    auto* view = new Recorder("view", doc, log);
    LCommander::SwitchTarget(view);
    // Drops the duty and target entries that SwitchTarget has just logged.
    log.clear();

    struct Case {
        const char* name;
        CommandT command;
        bool handled;
        std::vector<std::string> path;
    };
    const Case cases[] = {
        {"document's command stops there", 200, true, {"view obey 200", "doc obey 200"}},
        {"application's command climbs to the top",
         100,
         true,
         {"view obey 100", "doc obey 100", "app obey 100"}},
        {"nobody's command is refused",
         300,
         false,
         {"view obey 300", "doc obey 300", "app obey 300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(LCommander::GetTarget()->ProcessCommand(c.command), c.handled);
        EXPECT_EQ(log, c.path);
    }
}

TEST_F(CommanderTest, StatusComesFromTheCommanderThatKnowsTheCommandElseDisabled) {
    Recorder app("app", nullptr, log);
    // view knows nothing of 200 and defers; doc answers with "doc" and kCheck.
    auto* doc = new Recorder("doc", &app, log, 200);
    auto* view = new Recorder("view", doc, log);
    LCommander::SwitchTarget(view);

    bool enabled = true;
    bool usesMark = false;
    uint16_t mark = 0;
    std::string name;
    view->ProcessCommandStatus(200, enabled, usesMark, mark, name);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(usesMark);
    EXPECT_EQ(mark, Recorder::kCheck);
    EXPECT_EQ(name, "doc");

    // enabled is set true first, so the unknown 999 shows that the chain itself must clear it when
    // no commander knows the command.
    enabled = true;
    view->ProcessCommandStatus(999, enabled, usesMark, mark, name);
    EXPECT_FALSE(enabled);
}

TEST_F(CommanderTest, KeysClimbTheChainUntilOneIsUsed) {
    Recorder app("app", nullptr, log);
    auto* doc = new Recorder("doc", &app, log);
    auto* view = new Recorder("view", doc, log);
    doc->mKey = 'd';
    // Only doc consumes 'd'; 'x' climbs to app and is refused.
    LCommander::SwitchTarget(view);
    log.clear();

    EXPECT_TRUE(view->ProcessKeyPress(Key('d')));
    EXPECT_EQ(log, (std::vector<std::string>{"view key d", "doc key d"}));
    log.clear();
    EXPECT_FALSE(view->ProcessKeyPress(Key('x')));
    EXPECT_EQ(log, (std::vector<std::string>{"view key x", "doc key x", "app key x"}));
}

TEST_F(CommanderTest, SwitchingTargetChangesDutyOnlyBelowTheCommonSuper) {
    Recorder app("app", nullptr, log);
    auto* docA = new Recorder("docA", &app, log);
    auto* viewA = new Recorder("viewA", docA, log);
    auto* docB = new Recorder("docB", &app, log);
    auto* viewB = new Recorder("viewB", docB, log);

    // Duty is given from the top down, and only then does the bottom commander become target.
    LCommander::SwitchTarget(viewA);
    EXPECT_EQ(log, (std::vector<std::string>{"app on duty", "docA on duty", "viewA on duty",
                                             "viewA be target"}));
    log.clear();

    // app is the common super, so it stays on duty and is not logged; viewA gives up the target
    // first, then duty is taken bottom-up to docA and given top-down from docB.
    LCommander::SwitchTarget(viewB);
    EXPECT_EQ(log,
              (std::vector<std::string>{"viewA dont be target", "viewA off duty", "docA off duty",
                                        "docB on duty", "viewB on duty", "viewB be target"}));
    EXPECT_TRUE(app.IsOnDuty());
    EXPECT_FALSE(docA->IsOnDuty());
    EXPECT_TRUE(viewB->IsTarget());
    // The way back remembers where the keyboard was.
    EXPECT_EQ(docA->GetLatentSub(), viewA);
    docA->RestoreTarget();
    EXPECT_TRUE(viewA->IsTarget());
}

// Moving the target to docB is expected to move duty with it and leave docA off duty and without
// subs.
TEST_F(CommanderTest, ReparentingMovesTheDutyChainWithTheTarget) {
    Recorder app("app", nullptr, log);
    auto* docA = new Recorder("docA", &app, log);
    auto* docB = new Recorder("docB", &app, log);
    auto* library = new Recorder("library", docA, log);
    LCommander::SwitchTarget(library);
    ASSERT_TRUE(docA->IsOnDuty());

    library->SetSuperCommander(docB);

    EXPECT_EQ(library->GetSuperCommander(), docB);
    EXPECT_TRUE(library->IsTarget());
    EXPECT_TRUE(docB->IsOnDuty());
    EXPECT_FALSE(docA->IsOnDuty());
    EXPECT_TRUE(docA->GetSubCommanders().empty());
    ASSERT_EQ(docB->GetSubCommanders().size(), 1U);
    // Commands now reach the new super commander.
    log.clear();
    library->ProcessCommand(42);
    EXPECT_EQ(log, (std::vector<std::string>{"library obey 42", "docB obey 42", "app obey 42"}));
}

TEST_F(CommanderTest, DeletingACommanderDeletesItsSubsFirstAndHandsTheTargetUp) {
    Recorder app("app", nullptr, log);
    auto* doc = new Recorder("doc", &app, log);
    auto* window = new Recorder("window", doc, log);
    // field is not kept in a variable; it is expected to be deleted with window.
    new Recorder("field", window, log);
    auto* view = new Recorder("view", window, log);
    LCommander::SwitchTarget(view);
    log.clear();

    delete doc;

    // Only deletion entries are kept and then sorted, because the order in which siblings are
    // deleted is not asserted.
    std::vector<std::string> deletions;
    for (const std::string& entry : log) {
        if (entry.ends_with("deleted")) {
            deletions.push_back(entry);
        }
    }
    std::sort(deletions.begin(), deletions.end());
    EXPECT_EQ(deletions, (std::vector<std::string>{"doc deleted", "field deleted", "view deleted",
                                                   "window deleted"}));
    // The target is expected to pass to app, the nearest commander that survives.
    EXPECT_TRUE(app.IsTarget());
    EXPECT_TRUE(app.IsOnDuty());
    EXPECT_EQ(LCommander::GetTarget(), &app);
    EXPECT_TRUE(app.GetSubCommanders().empty());
}

TEST_F(CommanderTest, AllowSubRemovalIsAskedOfTheSuper) {
    Recorder app("app", nullptr, log);
    auto* keep = new Recorder("keep", &app, log);
    auto* go = new Recorder("go", &app, log);
    app.mKeep = keep;
    EXPECT_FALSE(app.AllowSubRemoval(keep));
    EXPECT_TRUE(app.AllowSubRemoval(go));
}

TEST_F(CommanderTest, AttachmentsRunBeforeTheHostAndMayStopIt) {
    // Acts only on message 77: it counts the call and tells the host not to run.
    class Swallow : public LAttachment {
    public:
        explicit Swallow(int& count) : LAttachment(77), mCount(count) {}

    protected:
        void ExecuteSelf(MessageT, void*) override {
            ++mCount;
            SetExecuteHost(false);
        }

    private:
        int& mCount;
    };
    Recorder app("app", nullptr, log, 77);
    int count = 0;
    app.AddAttachment(new Swallow(count));
    log.clear();

    // The attachment swallows 77, so Recorder's ObeyCommand never runs and the log stays empty,
    // yet the command still counts as handled.
    EXPECT_TRUE(app.ProcessCommand(77));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(log.empty());
    // Other messages pass the attachment by.
    EXPECT_FALSE(app.ProcessCommand(78));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"app obey 78"}));
}

} // namespace
