// Tests of the undo log itself, with a record that only writes down what is done to it: where
// records are filed, the order of undo and redo, flushing, special mode, the count, an Undo that
// throws, and taking back a failed step.
#include "design/DoOp.h"
#include "design/RecordShape.h"
#include "design/StFinalChange.h"
#include "design/StUndoableAction.h"
#include "platform/framework/LCommander.h"

#include "support/CapturedDiagnostics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What happened to the notes, and which are alive.
struct Journal {
    // Each entry is "do name" or "undo name", with an optional tag; tests compare the whole
    // vector, so the order of entries is part of what they check.
    std::vector<std::string> lines;
    // A multiset, because the destructor removes one entry per record, so a name alive twice is
    // still counted right; TearDown expects it to be empty.
    std::multiset<std::string> alive;
    // A note of this name refuses its undo.
    std::string refusing;
};

// Shared by every Note and reset by SetUp and at the start of some cases, so each check sees only
// its own entries.
Journal journal;

// A record whose change is a line in the journal. The inverse of "A" is "A'" and back.
class Note : public DoOp {
public:
    // Builds the record, whose constructor adds its name to alive, and hands ownership to Save. It
    // then logs the step with " (freed)" when no record of that name is still alive once Save has
    // returned.
    static void Do(const std::string& name) {
        Save(std::unique_ptr<Note>(new Note(name)));
        // The record must outlive its own Do, even when it is to be freed at once.
        journal.lines.push_back("do " + name + (journal.alive.contains(name) ? "" : " (freed)"));
    }
    // Takes out only one copy of the name, so another live record of the same name keeps its
    // entry.
    ~Note() override { journal.alive.erase(journal.alive.find(name_)); }

    // Logs the undo, tagged " undoing" while DoOp reports an undo in progress. It throws if this
    // note is the refusing one; otherwise it files the inverse through Do, so DoOp's current flags
    // decide where that inverse goes. For example, undoing "C" during UndoAll files "C'", which
    // lands on the redo list.
    void Undo() override {
        journal.lines.push_back("undo " + name_ + (IsUndoing() ? " undoing" : ""));
        if (name_ == journal.refusing) {
            throw std::runtime_error("refused");
        }
        Do(Inverse(name_));
    }
    void DebugInfo() const override {}

    // Read by Names to turn a list of records into strings the tests can compare.
    const std::string& Name() const { return name_; }

private:
    // Private, so every Note goes through Do and is handed to Save.
    explicit Note(std::string name) : name_(std::move(name)) { journal.alive.insert(name_); }

    // "A" gives "A'" and "A'" gives "A", so an undo followed by a redo files a note of the
    // original name.
    static std::string Inverse(const std::string& name) {
        return name.ends_with('\'') ? name.substr(0, name.size() - 1) : name + "'";
    }

    std::string name_;
};

// Keeps the order of the list. The reference dynamic_cast throws std::bad_cast for a record that
// is not a Note, so only lists that hold Notes alone are passed in.
std::vector<std::string> Names(const std::list<DoOp*>& records) {
    std::vector<std::string> names;
    for (const DoOp* record : records) {
        names.push_back(dynamic_cast<const Note&>(*record).Name());
    }
    return names;
}

using Lines = std::vector<std::string>;

class DoOpTest : public ::testing::Test {
protected:
    // Special mode is turned off before flushing, and the journal is reset last, so destructors of
    // leftover records still find their names in the old alive set.
    void SetUp() override {
        DoOp::SetSpecial(false);
        DoOp::FlushAll();
        DoOp::FlushSpecial();
        journal = Journal{};
    }
    // Flushes both lists outside special mode; any name still in alive afterwards belongs to a
    // record that no flush freed.
    void TearDown() override {
        DoOp::SetSpecial(false);
        DoOp::FlushAll();
        DoOp::FlushSpecial();
        EXPECT_TRUE(journal.alive.empty()) << "records left alive";
    }

    // Files the notes in the order given, one Save each.
    static void Do(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            Note::Do(name);
        }
    }
};

TEST_F(DoOpTest, UndoRunsNewestFirstAndRedoRunsInTheOrderOfTheAction) {
    Do({"A", "B", "C"});
    // The undo list holds records oldest first, in filing order.
    EXPECT_EQ(Names(DoOp::UndoList()), (Lines{"A", "B", "C"}));

    journal.lines.clear();
    DoOp::UndoAll();
    // UndoAll takes records from the newest end; each undo files its inverse straight away, before
    // the next record is undone.
    EXPECT_EQ(journal.lines, (Lines{"undo C undoing", "do C'", "undo B undoing", "do B'",
                                    "undo A undoing", "do A'"}));
    EXPECT_TRUE(DoOp::UndoList().empty());
    // Inverses sit in the order they were filed, so C', the first filed, is at the front.
    EXPECT_EQ(Names(DoOp::RedoList()), (Lines{"C'", "B'", "A'"}));

    // A second undo finds nothing to undo.
    journal.lines.clear();
    DoOp::UndoAll();
    EXPECT_TRUE(journal.lines.empty());

    // RedoAll also works from the newest end, so A' runs first. Its entry carries no " undoing"
    // tag, and its inverse A goes back to the undo list.
    DoOp::RedoAll();
    EXPECT_EQ(journal.lines, (Lines{"undo A'", "do A", "undo B'", "do B", "undo C'", "do C"}));
    EXPECT_EQ(Names(DoOp::UndoList()), (Lines{"A", "B", "C"}));
    EXPECT_TRUE(DoOp::RedoList().empty());

    // Undone again, newest first again.
    journal.lines.clear();
    DoOp::UndoAll();
    EXPECT_EQ(journal.lines.front(), "undo C undoing");
    // The undoing flag is only set while UndoAll runs.
    EXPECT_FALSE(DoOp::IsUndoing());
}

TEST_F(DoOpTest, SaveFilesByTheUndoingAndSpecialFlags) {
    struct Case {
        const char* name;
        bool special;
        bool whileUndoing;
        // A reference to the list the case expects its note on, checked after the undo, if any.
        const std::list<DoOp*>& list;
        Lines names;
    };
    // A note "X" is undone to file its inverse "X'" while the flags are as the case says.
    const Case cases[] = {
        {"plain", false, false, DoOp::UndoList(), {"X"}},
        {"special", true, false, DoOp::SpecialList(), {"X"}},
        {"undoing", false, true, DoOp::RedoList(), {"X'"}},
        {"undoing in special mode: freed at once", true, true, DoOp::SpecialList(), {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DoOp::FlushAll();
        DoOp::FlushSpecial();
        // Set after the flushes, so each case starts with empty lists under its own flag.
        DoOp::SetSpecial(testCase.special);
        Note::Do("X");
        EXPECT_EQ(DoOp::UndoCount(), 1u);
        if (testCase.whileUndoing) {
            if (testCase.special) {
                // In special mode the special list is the one undone, so its inverse is filed
                // while both flags are set.
                DoOp::UndoSpecial();
            } else {
                DoOp::UndoAll();
            }
            // UndoCount counts X and its inverse, even in the last case, where the inverse is not
            // kept on any list.
            EXPECT_EQ(DoOp::UndoCount(), 2u) << "a record freed at once counts too";
        }
        EXPECT_EQ(Names(testCase.list), testCase.names);
        DoOp::SetSpecial(false);
    }
    EXPECT_EQ(journal.lines.back(), "do X'") << "freed only once its Do was over";
    EXPECT_EQ(journal.alive.count("X'"), 0u);
}

TEST_F(DoOpTest, TheCountTellsWhetherAnythingWasFiledSinceTheLastFlush) {
    EXPECT_FALSE(DoOp::HasStuff());
    DoOp::SetSpecial(true);
    Do({"S1", "S2"});
    DoOp::SetSpecial(false);
    EXPECT_TRUE(DoOp::HasStuff()) << "records of the special list count";
    Do({"A"});
    // Counts filings on both lists: S1, S2 and A.
    EXPECT_EQ(DoOp::UndoCount(), 3u);

    // Nothing but a FlushAll lowers it.
    DoOp::UndoAll();
    DoOp::RedoAll();
    DoOp::SetSpecial(true);
    DoOp::UndoSpecial();
    DoOp::SetSpecial(false);
    DoOp::FlushSpecial();
    // 3 filed before, plus A' from UndoAll, A from RedoAll and S2', S1' from UndoSpecial, gives 7;
    // neither FlushSpecial nor the undos lower it.
    EXPECT_EQ(DoOp::UndoCount(), 7u);
    DoOp::FlushAll();
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(DoOp::UndoCount(), 0u);

    // Passing null files nothing and leaves the count at zero.
    DoOp::Save(nullptr);
    EXPECT_FALSE(DoOp::HasStuff()) << "a null record is no record";
}

TEST_F(DoOpTest, TheEditCountMovesWithEveryRecordAndFinalChangeAndNeverGoesBack) {
    struct Step {
        const char* name;
        std::function<void()> step;
        uint64_t moves;
    };
    // Each step expects a fixed rise in EditCount, measured from the count just before it.
    const Step steps[] = {
        {"two records",
         [] {
             // Two notes filed, so two moves.
             Do({"A", "B"});
         },
         2},
        {"an undo files the inverses", [] { DoOp::UndoAll(); }, 2},
        {"a redo files them back", [] { DoOp::RedoAll(); }, 2},
        {"a flush files nothing", [] { DoOp::FlushAll(); }, 0},
        {"a null record is no record", [] { DoOp::Save(nullptr); }, 0},
        {"a change without records", [] { const StFinalChange change; }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const uint64_t before = DoOp::EditCount();
        step.step();
        // Steps run in order on one log, so a step that lowered the count would fail here.
        EXPECT_EQ(DoOp::EditCount(), before + step.moves);
    }
}

TEST_F(DoOpTest, UndoingAnEmptyLogChangesNothing) {
    DoOp::UndoAll();
    DoOp::RedoAll();
    DoOp::UndoSpecial();
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_FALSE(DoOp::IsUndoing());
}

TEST_F(DoOpTest, FlushingDeletesWithoutUndoing) {
    // After this, B' and A' wait on the redo list, C is on the undo list and S is on the special
    // list.
    Do({"A", "B"});
    DoOp::UndoAll();
    Do({"C"});
    DoOp::SetSpecial(true);
    Do({"S"});
    DoOp::SetSpecial(false);
    journal.lines.clear();

    // Frees S without undoing it; the undo list and HasStuff stay as they were.
    DoOp::FlushSpecial();
    EXPECT_TRUE(DoOp::SpecialList().empty());
    EXPECT_EQ(journal.alive.count("S"), 0u);
    EXPECT_EQ(Names(DoOp::UndoList()), (Lines{"C"}));
    EXPECT_TRUE(DoOp::HasStuff());

    DoOp::SetSpecial(true);
    Do({"T"});
    DoOp::SetSpecial(false);
    journal.lines.clear();
    // Frees C and the redo list without undoing anything; T stays on the special list.
    DoOp::FlushAll();
    EXPECT_TRUE(journal.lines.empty()) << "nothing undone";
    EXPECT_TRUE(DoOp::UndoList().empty());
    EXPECT_TRUE(DoOp::RedoList().empty());
    EXPECT_EQ(Names(DoOp::SpecialList()), (Lines{"T"})) << "the special list is not touched";
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(DoOpTest, TakeBackUndoesThenFlushesAndReportsARefusalWithoutThrowing) {
    // TakeBack must not throw; a refusal only shows up in the diagnostics.
    static_assert(noexcept(DoOp::TakeBack()));
    struct Case {
        const char* name;
        const char* refusing;
        Lines lines;
        const char* report;
    };
    // The second case refuses B: C is undone, B throws, and A is never reached, yet every record
    // must still be freed.
    const Case cases[] = {
        {"every record undone",
         "",
         {"undo C undoing", "do C'", "undo B undoing", "do B'", "undo A undoing", "do A'"},
         ""},
        // A stays done, as B does; both are freed unreplayed.
        {"a record refusing its undo",
         "B",
         {"undo C undoing", "do C'", "undo B undoing"},
         "A failed edit could not be taken back whole: refused\n"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        journal = Journal{};
        journal.refusing = testCase.refusing;
        // The redo list of an earlier undo goes too.
        Do({"Z"});
        DoOp::UndoAll();
        Do({"A", "B", "C"});
        journal.lines.clear();
        // Captures whatever TakeBack reports, so it can be compared with the expected text.
        CapturedDiagnostics diagnostics;

        DoOp::TakeBack();
        EXPECT_EQ(journal.lines, testCase.lines) << "nothing is redone";
        EXPECT_EQ(diagnostics.Text(), testCase.report);
        EXPECT_TRUE(DoOp::UndoList().empty());
        EXPECT_TRUE(DoOp::RedoList().empty());
        EXPECT_FALSE(DoOp::HasStuff());
        // Covers A, B, C, their inverses and Z': none survives a TakeBack, even one that stopped
        // at a refusal.
        EXPECT_TRUE(journal.alive.empty()) << "every record is freed";
    }
}

TEST_F(DoOpTest, TakingBackASpecialEditInSpecialModeLeavesNothingToRedo) {
    // A' is left on the redo list, so it can be checked that UndoSpecial leaves it there.
    Do({"A"});
    DoOp::UndoAll();
    DoOp::SetSpecial(true);
    Do({"R1", "R2"});
    journal.lines.clear();

    // Undone in special mode, so R2' and R1' are filed while special and undoing are both set, and
    // are not kept.
    DoOp::UndoSpecial();
    EXPECT_EQ(journal.lines, (Lines{"undo R2 undoing", "do R2'", "undo R1 undoing", "do R1'"}));
    EXPECT_TRUE(DoOp::SpecialList().empty());
    EXPECT_EQ(Names(DoOp::RedoList()), (Lines{"A'"})) << "the redo list is unchanged";
    // Only A' remains alive, so both special inverses were freed.
    EXPECT_EQ(journal.alive, (std::multiset<std::string>{"A'"}));
    DoOp::SetSpecial(false);

    // Out of special mode first, the inverse records would land on the redo list.
    DoOp::SetSpecial(true);
    // R3 goes to the special list, and it is undone only after special mode ends.
    Do({"R3"});
    DoOp::SetSpecial(false);
    DoOp::UndoSpecial();
    // Outside special mode the inverse R3' goes after A' on the redo list.
    EXPECT_EQ(Names(DoOp::RedoList()), (Lines{"A'", "R3'"}));
}

TEST_F(DoOpTest, TakingBackAStepInSpecialModeUndoesTheSpecialListToo) {
    Do({"A"});
    DoOp::SetSpecial(true);
    Do({"R1", "R2"});
    journal.lines.clear();

    // The special list is undone first, newest first, then the undo list.
    DoOp::TakeBack();
    EXPECT_EQ(journal.lines, (Lines{"undo R2 undoing", "do R2'", "undo R1 undoing", "do R1'",
                                    "undo A undoing", "do A'"}));
    EXPECT_TRUE(DoOp::SpecialList().empty());
    EXPECT_TRUE(DoOp::UndoList().empty());
    // The inverses are not kept on any list.
    EXPECT_TRUE(DoOp::RedoList().empty()) << "nothing of the step is left to redo";
    EXPECT_TRUE(journal.alive.empty());
}

// A record in the shape of the edit records: its change adds one to a count and, when told to,
// throws after; its undo takes one off.
struct KeptCount {
    // A counter owned by the test, raised by the change and lowered by Undo.
    int* count;
    bool fail;

    // True only when no counter is set.
    bool Empty() const { return count == nullptr; }
    // Lists no objects.
    std::vector<const void*> Objects() const { return {}; }
};

// Files its KeptCount with the change given to File; the test below expects File to run that
// change and, when it throws, to undo it and keep no record.
class AddOne : public CopperRecord<AddOne, KeptCount> {
public:
    static void Do(int* count, bool fail) {
        File({count, fail}, [](KeptCount& kept) {
            // Raises the count first, so the failing case throws with the count already raised.
            ++*kept.count;
            if (kept.fail) {
                throw std::runtime_error("the change failed");
            }
        });
    }
    // Reaches the counter through kept_.
    void Undo() override { --*kept_.count; }
    void DebugInfo() const override {}

private:
    // Lets CopperRecord reach the private inherited constructor.
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

TEST_F(DoOpTest, AChangeThatThrowsIsTakenBackAndLeavesNoRecord) {
    int count = 0;
    AddOne::Do(&count, false);
    // The failed change raised the count to 2 before throwing; the checks below expect it back at
    // 1, with only the first record filed and counted.
    EXPECT_THROW(AddOne::Do(&count, true), std::runtime_error);
    EXPECT_EQ(count, 1) << "what the failed change made was taken back";
    EXPECT_EQ(DoOp::UndoList().size(), 1U);
    EXPECT_EQ(DoOp::UndoCount(), 1U);
    // Undoing the surviving record takes the count back to 0.
    DoOp::UndoAll();
    EXPECT_EQ(count, 0);
}

// AddOne owning nothing, as the records that make copper (a new peg, a join).
class AddOneOwningNothing : public CopperRecord<AddOneOwningNothing, KeptCount> {
public:
    // Marks this record as owning nothing; under Filing::OwnersOnly it is left off the list.
    static constexpr bool kOwnsNothing = true;

    static void Do(int* count) {
        File({count, false}, [](KeptCount& kept) { ++*kept.count; });
    }
    void Undo() override { --*kept_.count; }
    void DebugInfo() const override {}

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// Each case runs the same two changes under different brackets. A filed count of 1 means the
// record owning nothing was left out, and 2 means both were filed.
TEST_F(DoOpTest, AChangeFinalAsAWholeLeavesOutTheRecordsThatOwnNothing) {
    using Filing = StFinalChange::Filing;
    LCommander commander;
    struct Case {
        const char* name;
        // Runs `file` (one record owning nothing, then one that may own) inside brackets.
        std::function<void(const std::function<void()>& file)> around;
        // Records filed by `file`, and the list they went to.
        std::size_t filed;
        const std::list<DoOp*>& list;
    };
    const Case cases[] = {
        {"a whole read",
         [](const auto& file) {
             // A whole read alone: only AddOne is filed.
             const StFinalChange change(Filing::OwnersOnly);
             file();
         },
         1, DoOp::UndoList()},
        {"a change that may take a step back",
         [](const auto& file) {
             // A default StFinalChange files both records.
             const StFinalChange change;
             file();
         },
         2, DoOp::UndoList()},
        {"a change nested in a whole read",
         [](const auto& file) {
             const StFinalChange read(Filing::OwnersOnly);
             // An inner plain change overrides the outer OwnersOnly while it lasts.
             const StFinalChange change;
             file();
         },
         2, DoOp::UndoList()},
        {"a whole read again after a change nested in it",
         [](const auto& file) {
             // The inner change has ended before file runs, so OwnersOnly applies again.
             const StFinalChange read(Filing::OwnersOnly);
             { const StFinalChange change; }
             file();
         },
         1, DoOp::UndoList()},
        {"an undoable edit nested in a whole read",
         [&commander](const auto& file) {
             const StFinalChange read(Filing::OwnersOnly);
             // Inside an open undoable action, both records are filed even under OwnersOnly.
             StUndoableAction action(commander, 1);
             file();
             action.Commit();
         },
         2, DoOp::UndoList()},
        {"special mode in a whole read",
         [](const auto& file) {
             const StFinalChange read(Filing::OwnersOnly);
             // Special mode in a whole read sends both records to the special list.
             DoOp::SetSpecial(true);
             file();
         },
         2, DoOp::SpecialList()},
        {"after a whole read",
         [](const auto& file) {
             { const StFinalChange read(Filing::OwnersOnly); }
             // The read has ended, so both records are filed.
             file();
         },
         2, DoOp::UndoList()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Resets the special mode a previous case may have left on, and empties both lists.
        DoOp::SetSpecial(false);
        DoOp::FlushAll();
        DoOp::FlushSpecial();
        int count = 0;
        std::size_t filed = 0;
        uint64_t edits = 0;
        test.around([&] {
            // Measured inside the brackets, so filings made by the brackets themselves are not
            // counted.
            const std::size_t before = test.list.size();
            const uint64_t editsBefore = DoOp::EditCount();
            AddOneOwningNothing::Do(&count);
            AddOne::Do(&count, false);
            filed = test.list.size() - before;
            edits = DoOp::EditCount() - editsBefore;
        });
        EXPECT_EQ(count, 2) << "both changes are made";
        EXPECT_EQ(filed, test.filed);
        // Both changes raise EditCount, even when a record is left off its list.
        EXPECT_EQ(edits, 2U) << "a change made without its record counts as an edit";
    }
}

TEST_F(DoOpTest, AnUndoThatThrowsLeavesTheLogWholeAndRetryable) {
    struct Case {
        const char* name;
        bool special;
        // The redo list after the throw, and after undoing again.
        Lines redoAfterThrow;
        Lines redoAfterRetry;
    };
    const Case cases[] = {
        {"undo", false, {"C'"}, {"C'", "D'", "B'", "A'"}},
        {"taking back the special list in special mode", true, {}, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DoOp::FlushAll();
        DoOp::FlushSpecial();
        // The list the case files to and undoes from, chosen once per case.
        const std::list<DoOp*>& list = testCase.special ? DoOp::SpecialList() : DoOp::UndoList();
        auto undo = [&] { testCase.special ? DoOp::UndoSpecial() : DoOp::UndoAll(); };
        DoOp::SetSpecial(testCase.special);
        Do({"A", "B", "C"});
        journal.refusing = "B";

        // C is undone and C' filed, then B refuses; the log must come out of the throw with no
        // undo in progress.
        EXPECT_THROW(undo(), std::runtime_error);
        EXPECT_FALSE(DoOp::IsUndoing());
        // B is back at the end of its list behind A, which was not reached; C is undone.
        EXPECT_EQ(Names(list), (Lines{"A", "B"}));
        // In special mode the C' inverse is not kept, so the redo list stays empty.
        EXPECT_EQ(Names(DoOp::RedoList()), testCase.redoAfterThrow);

        // A later record goes where it belongs, not to the redo list.
        Do({"D"});
        // D is filed after B on the same list, since the failed undo has ended.
        EXPECT_EQ(Names(list), (Lines{"A", "B", "D"}));

        // Once B can be undone, undoing again carries on from where the undo stopped.
        journal.refusing.clear();
        undo();
        EXPECT_TRUE(list.empty());
        // The retry undoes D, then B, then A; C' stays at the front of the redo list.
        EXPECT_EQ(Names(DoOp::RedoList()), testCase.redoAfterRetry);
        DoOp::SetSpecial(false);
    }
}

TEST_F(DoOpTest, ARedoThatThrowsPutsItsRecordBackOnTheRedoList) {
    Do({"A", "B"});
    DoOp::UndoAll();
    journal.refusing = "B'";
    // A' is redone, which files A, then B' refuses.
    EXPECT_THROW(DoOp::RedoAll(), std::runtime_error);
    // B' is back on the redo list, so a later RedoAll can retry it.
    EXPECT_EQ(Names(DoOp::RedoList()), (Lines{"B'"}));
    EXPECT_EQ(Names(DoOp::UndoList()), (Lines{"A"}));
    journal.refusing.clear();
    // Redoes B' and files B after A.
    DoOp::RedoAll();
    EXPECT_EQ(Names(DoOp::UndoList()), (Lines{"A", "B"}));
}

TEST_F(DoOpTest, OnlyRecordsOfTheUndoListAreWorthAnUndo) {
    DoOp::SetSpecial(true);
    Do({"S"});
    DoOp::SetSpecial(false);
    EXPECT_TRUE(DoOp::HasStuff());
    // HasStuff counts the special record, but HasUndoable does not.
    EXPECT_FALSE(DoOp::HasUndoable()) << "a special record alone";

    Do({"A"});
    EXPECT_TRUE(DoOp::HasUndoable());
    DoOp::UndoAll();
    EXPECT_TRUE(DoOp::HasUndoable()) << "as HasStuff, only a flush lowers it";
    DoOp::FlushAll();
    // The flush lowers it, and it stays down until a record is filed to the undo list again.
    EXPECT_FALSE(DoOp::HasUndoable());

    // Redone records land on the undo list again.
    Do({"B"});
    DoOp::FlushAll();
    DoOp::UndoAll();
    // With the log flushed, UndoAll finds nothing to undo, so nothing is filed.
    EXPECT_FALSE(DoOp::HasUndoable());
}

// An owner of special mode that takes its notes back as a tool abandons its edit, and claims the
// clicks of one view.
class NoteOwner : public SpecialModeOwner {
public:
    explicit NoteOwner(const LCommander& view) : view_(view) {}
    // Counts the call, undoes the special list while still in special mode, so the inverses are
    // not kept, then ends special mode.
    void AbandonSpecial() override {
        ++abandons;
        DoOp::UndoSpecial();
        DoOp::SetSpecial(false);
    }
    // Compares addresses, so only the view object given to the constructor counts as the owner's.
    bool OwnsClick(const LCommander& view) const override { return &view == &view_; }

    int abandons = 0;

private:
    const LCommander& view_;
};

TEST_F(DoOpTest, AFlushNotTheOwnersAbandonsItsEditFirst) {
    LCommander ownersView;
    LCommander otherView;
    struct Case {
        const char* what;
        const LCommander* click;
        bool abandoned;
    };
    const Case cases[] = {
        {"a flush outside any click", nullptr, true},
        {"a click in another view", &otherView, true},
        {"the owner's own click", &ownersView, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        NoteOwner owner(ownersView);
        Do({"A"});
        // From here S1 and S2 go to the special list, since the checks below expect them there.
        DoOp::BeginSpecial(owner);
        Do({"S1", "S2"});
        journal.lines.clear();
        {
            // The optional click lives only inside this block, so it has ended before the checks
            // below run.
            std::optional<DoOp::StClick> click;
            if (testCase.click != nullptr) {
                click.emplace(*testCase.click);
            }
            // This flush decides whether the owner abandons. It does so unless a click in the
            // owner's own view is in progress.
            DoOp::FlushAll();
        }
        EXPECT_EQ(owner.abandons, testCase.abandoned ? 1 : 0);
        EXPECT_EQ(DoOp::IsSpecial(), !testCase.abandoned);
        if (testCase.abandoned) {
            EXPECT_EQ(DoOp::SpecialOwner(), nullptr);
            EXPECT_TRUE(DoOp::SpecialList().empty());
            // The abandon undid S2 and then S1, and their inverses were not kept.
            EXPECT_EQ(journal.lines,
                      (Lines{"undo S2 undoing", "do S2'", "undo S1 undoing", "do S1'"}));
        } else {
            EXPECT_EQ(Names(DoOp::SpecialList()), (Lines{"S1", "S2"}));
            // Even with no abandon, the undo list is flushed and A is freed.
            EXPECT_EQ(journal.alive.count("A"), 0u) << "the undo list is flushed all the same";
            // Ends special mode and frees S1 and S2 by hand, so the next case starts clean.
            DoOp::SetSpecial(false);
            DoOp::FlushSpecial();
        }
        // Edits after an abandon are the undo list's again.
        Do({"B"});
        // B goes to the undo list in every case, since special mode is off by now.
        EXPECT_EQ(Names(DoOp::UndoList()), (Lines{"B"}));
        DoOp::FlushAll();
    }
}

TEST_F(DoOpTest, AnOwnerThatDoesNotEndSpecialModeLeavesNothingOfItsEditAllTheSame) {
    class CarelessOwner : public SpecialModeOwner {
    public:
        // Does nothing: special mode stays on and the special list is untouched when the flush
        // calls it.
        void AbandonSpecial() override {}
        bool OwnsClick(const LCommander&) const override { return false; }
    } owner;
    DoOp::BeginSpecial(owner);
    Do({"S"});
    // Even so, the flush is expected to end special mode, clear the owner and leave no special
    // record alive.
    DoOp::FlushAll();
    EXPECT_FALSE(DoOp::IsSpecial());
    EXPECT_EQ(DoOp::SpecialOwner(), nullptr);
    EXPECT_TRUE(DoOp::SpecialList().empty());
    EXPECT_EQ(journal.alive.count("S"), 0u);
}

} // namespace
