// Tests of the records that put pins in nets and take them out: each done, undone and redone,
// comparing every pin's net, every pad's copper group and both nets' pins and groups in order.
#include "design/PartRecords.h"

#include "support/DesignTexts.h"
#include "support/NetFixture.h"
#include "support/OpenedDesign.h"
#include "support/ViewTestSupport.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/LayerPeg.h"
#include "geometry/SuperWeb.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nettest::NetBoard;

class NetRecordsTest : public pintest::PinTest {};

// A part on the board for the pins of a test, destroyed with it.
struct TestPart {
    explicit TestPart(const char* name) {
        part->Rename(name);
        part->SetDeferred(false);
    }
    ~TestPart() { part->Destroy(); }
    TestPart(const TestPart&) = delete;
    TestPart& operator=(const TestPart&) = delete;

    Part* part = new Part;
};

// The nets of a board as text: per net its pins in order (by index) with their explicit state and
// its groups in order; per pin its net; per pad its group, named by its net and place on the
// net's list, or "loose" for a group on no net (whose own net pointer is read, so a deleted
// group fails under the sanitizers), or "-" for none.
std::string NetState(NetBoard& board) {
    std::ostringstream out;
    const auto indexOf = [&board](const Pin* pin) {
        for (std::size_t index = 0; index < board.pins.size(); ++index) {
            if (board.pins[index].get() == pin) {
                return static_cast<int>(index);
            }
        }
        return -1;
    };
    const auto groupName = [&board](const SuperWeb* web) -> std::string {
        if (web == nullptr) {
            return "-";
        }
        for (const auto& net : board.nets) {
            const auto& webs = net->Webs();
            const auto found = std::find(webs.begin(), webs.end(), web);
            if (found != webs.end()) {
                return net->Name() + std::to_string(std::distance(webs.begin(), found));
            }
        }
        return web->GetSignal() == nullptr ? "loose" : "listed nowhere";
    };
    for (const auto& net : board.nets) {
        out << net->Name() << ":";
        for (const Pin* pin : net->Pins()) {
            out << ' ' << indexOf(pin) << (net->IsExplicitPin(*pin) ? "!" : "");
        }
        out << " |";
        for (const SuperWeb* web : net->Webs()) {
            out << ' ' << groupName(web);
        }
        out << '\n';
    }
    for (const auto& pin : board.pins) {
        out << indexOf(pin.get()) << ' ' << (pin->GetSignal() ? pin->GetSignal()->Name() : "-");
        for (int index = 0; index < pin->StackSize(); ++index) {
            out << ' ' << groupName(pin->PegOnLayerNumber(index)->GetSignalWeb());
        }
        out << " r" << groupName(pin->RatsPeg()->GetSignalWeb()) << '\n';
    }
    return out.str();
}

// Does, undoes and redoes an edit, comparing the nets each time; undoes it again at the end.
void RoundTrip(NetBoard& board, const std::function<void()>& edit) {
    DoOp::FlushAll();
    const std::string before = NetState(board);
    edit();
    const std::string after = NetState(board);
    EXPECT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DoOp::UndoAll();
        EXPECT_EQ(NetState(board), before);
        DoOp::RedoAll();
        EXPECT_EQ(NetState(board), after);
    }
    DoOp::UndoAll();
    DoOp::FlushAll();
    EXPECT_EQ(NetState(board), before);
}

TEST_F(NetRecordsTest, SettingANetIsUndoneToTheStateBefore) {
    struct Case {
        const char* name;
        // Builds the board's pins and nets; the edit sets pin 0 in net "N".
        std::function<void(NetBoard&, viewtest::TestView&)> build;
    };
    const Case cases[] = {
        {"a free pin",
         [](NetBoard& board, viewtest::TestView& view) {
             board.AddPin(0, 0);
             board.AddPin(300, 0).SetSignal(&board.AddNet("N"), view);
         }},
        {"a free pin joined by copper to another",
         [](NetBoard& board, viewtest::TestView& view) {
             Pin& pin = board.AddPin(0, 0);
             ASSERT_NE(NetBoard::Join(pin, board.AddPin(100, 0)), nullptr);
             board.AddPin(300, 0).SetSignal(&board.AddNet("N"), view);
         }},
        {"a group taken off its net, with its web",
         [](NetBoard& board, viewtest::TestView& view) {
             Signal& old = board.AddNet("O");
             Pin& pin = board.AddPin(0, 0);
             ASSERT_NE(NetBoard::Join(pin, board.AddPin(100, 0)), nullptr);
             pin.SetSignal(&old, view);
             old.ExtractWeb(*pin.GetSignalWeb());
             board.AddNet("N");
         }},
        {"a pin of another net, second of its groups",
         [](NetBoard& board, viewtest::TestView& view) {
             Signal& old = board.AddNet("O");
             Signal& net = board.AddNet("N");
             Pin& pin = board.AddPin(0, 0);
             board.AddPin(500, 0).SetSignal(&old, view);
             pin.SetSignal(&old, view);
             board.AddPin(900, 0).SetSignal(&old, view);
             board.AddPin(300, 0).SetNewSignal(&net);
         }},
        {"a pin already in the net, not assigned to it",
         [](NetBoard& board, viewtest::TestView& view) {
             Signal& net = board.AddNet("N");
             Pin& pin = board.AddPin(0, 0);
             board.AddPin(300, 0).SetSignal(&net, view);
             pin.SetNewSignal(&net);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::TestView view;
        NetBoard board;
        view.SetDesign(board.design());
        c.build(board, view);
        Signal* net = nullptr;
        for (const auto& held : board.nets) {
            if (held->Name() == "N") {
                net = held.get();
            }
        }
        ASSERT_NE(net, nullptr);
        RoundTrip(board, [&] { OpSetSignal::Do(board.pins[0].get(), net, view); });
        // A group left on no net goes with its pin.
        for (const auto& pin : board.pins) {
            if (pin->GetSignal() == nullptr && pin->GetSignalWeb() != nullptr) {
                pin->RemoveSignal();
            }
        }
    }
}

TEST_F(NetRecordsTest, SettingTheCurrentNetHighlightsThePinAndClearingItDoesNot) {
    viewtest::TestView view;
    NetBoard board;
    view.SetDesign(board.design());
    Signal& current = board.AddNet("C");
    Signal& other = board.AddNet("O");
    TestPart placed("R1");
    Pin& pin = board.AddPin(0, 0);
    Pin& elsewhere = board.AddPin(300, 0);
    pin.SetPartLink(placed.part);
    elsewhere.SetPartLink(placed.part);
    board.design().SetCurrentSignal(&current);
    const auto shown = [](const Pin& shownPin) {
        return shownPin.PegOnLayerNumber(0)->Flags() != 0;
    };
    OpSetSignal::Do(&pin, &current, view);
    OpSetSignal::Do(&elsewhere, &other, view);
    EXPECT_TRUE(shown(pin));
    EXPECT_FALSE(shown(elsewhere));
    OpClearSignal::Do(&pin, view);
    EXPECT_FALSE(shown(pin));
    DoOp::FlushAll();
    board.design().SetCurrentSignal(nullptr);
}

TEST_F(NetRecordsTest, ClearingANetIsUndoneToTheStateBefore) {
    struct Case {
        const char* name;
        bool joined;
        bool assigned;
    };
    const Case cases[] = {
        {"an assigned pin alone", false, true},
        {"a pin joined by copper, not assigned", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::TestView view;
        NetBoard board;
        view.SetDesign(board.design());
        Signal& net = board.AddNet("N");
        board.AddPin(500, 0).SetSignal(&net, view);
        Pin& other = board.AddPin(100, 0);
        Pin& pin = board.AddPin(0, 0);
        if (c.joined) {
            ASSERT_NE(NetBoard::Join(pin, other), nullptr);
            other.SetSignal(&net, view);
        } else {
            pin.SetSignal(&net, view);
        }
        board.AddPin(900, 0).SetSignal(&net, view);
        ASSERT_EQ(net.IsExplicitPin(pin), c.assigned);
        RoundTrip(board, [&] { OpClearSignal::Do(&pin, view); });
    }

    // A pin without a net: nothing, and no record.
    viewtest::TestView view;
    NetBoard board;
    Pin& pin = board.AddPin(0, 0);
    DoOp::FlushAll();
    OpClearSignal::Do(&pin, view);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(NetRecordsTest, SwapsOfPinsAndOfTheirNetsAreTheirOwnInverse) {
    struct Case {
        const char* name;
        bool wholeCopper;
    };
    const Case cases[] = {{"pin swap", true}, {"net swap", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::TestView view;
        NetBoard board;
        Pin& a = board.AddPin(0, 0);
        Pin& b = board.AddPin(300, 0);
        a.SetSignal(&board.AddNet("A"), view);
        b.SetSignal(&board.AddNet("B"), view);
        RoundTrip(board, [&] {
            if (c.wholeCopper) {
                OpSwapPins::Do(&a, &b);
            } else {
                OpSwapSignalOfPins::Do(&a, &b);
            }
        });
    }
}

TEST_F(NetRecordsTest, SwappingNetsTwiceGivesThePathsTheirRootsAndTheGroupsTheirStarts) {
    // Each path is written from its root, its far end from the pad.
    designtest::OpenedDesign board(std::string(designtext::kResistorAndViaTypes) +
                                   "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                   "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                                   "Signal N1 { R1-1 }\n"
                                   "Signal N2 { R2-1 }\n"
                                   "Path L 1 { W 10 500 800 700 1000 P R1-1 960 1000 }\n"
                                   "Path L 1 { W 10 1500 800 1700 1000 P R2-1 1960 1000 }\n");
    Pin* a = board.PartNamed("R1").Pins().front();
    Pin* b = board.PartNamed("R2").Pins().front();
    auto starts = [&board] {
        std::vector<const LayerPeg*> pegs;
        for (const auto& net : board.design.Signals()) {
            for (const SuperWeb* group : net->Webs()) {
                pegs.push_back(group->ThePeg());
            }
        }
        return pegs;
    };
    for (const bool wholeCopper : {false, true}) {
        SCOPED_TRACE(wholeCopper ? "pin swap" : "net swap");
        const std::string before = board.Written();
        const std::vector<const LayerPeg*> startsBefore = starts();
        if (wholeCopper) {
            OpSwapPins::Do(a, b);
        } else {
            OpSwapSignalOfPins::Do(a, b);
        }
        const std::string after = board.Written();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            DoOp::UndoAll();
            EXPECT_EQ(board.Written(), before);
            EXPECT_EQ(starts(), startsBefore);
            DoOp::RedoAll();
            EXPECT_EQ(board.Written(), after);
        }
        DoOp::UndoAll();
        DoOp::FlushAll();
    }
}

TEST_F(NetRecordsTest, APinThatLeftItsNetWithItsGroupIsForgottenWhenDeleted) {
    viewtest::TestView view;
    NetBoard board;
    Signal& net = board.AddNet("N");
    Pin& pin = board.AddPin(0, 0);
    board.AddPin(300, 0).SetSignal(&net, view);
    pin.SetSignal(&net, view);
    ASSERT_TRUE(net.IsExplicitPin(pin));
    // The group leaves the net with its pin, which stays one of the net's explicit pins.
    OpExtractWeb::Do(&net, pin.GetSignalWeb());
    DoOp::FlushAll();
    EXPECT_EQ(pin.GetSignal(), nullptr);
    // The group, out of every net, is no net's to free.
    SuperWeb* group = pin.GetSignalWeb();
    board.pins.erase(board.pins.begin());
    group->Forget();
    delete group;
    EXPECT_EQ(net.ExplicitPins().size(), 1U) << "the deleted pin is still an explicit pin";
}

TEST_F(NetRecordsTest, ANetsRatsNestLeavesTheSetAndItsUndoWhole) {
    // The rats nest is built and removed between the set and its undo, outside the log.
    viewtest::TestView view;
    NetBoard board;
    view.SetDesign(board.design());
    Signal& net = board.AddNet("N");
    board.AddPin(0, 0);
    board.AddPin(300, 0).SetSignal(&net, view);
    board.AddPin(600, 0).SetSignal(&net, view);
    DoOp::FlushAll();
    const std::string before = NetState(board);
    OpSetSignal::Do(board.pins[0].get(), &net, view);
    net.ConstructRatsNest();
    EXPECT_EQ(board.RatsLines().size(), 2U);
    net.DestroyRatsNest();
    DoOp::UndoAll();
    EXPECT_EQ(NetState(board), before);
    DoOp::RedoAll();
    // The nest split the groups anew: the same groups, listed in the order the cuts made them.
    EXPECT_EQ(net.Pins().size(), 3U);
    EXPECT_EQ(net.Webs().size(), 3U);
    DoOp::UndoAll();
    DoOp::FlushAll();
    EXPECT_EQ(net.Pins().size(), 2U);
}

// A net added is the design's; undone, it leaves the design (and stops being its current net)
// and is the record's, freed with it; redone, it is back under its name.
TEST_F(NetRecordsTest, ANetAddedIsTakenOutByItsUndoAndFreedWithTheRecord) {
    const int32_t netsAlive = Signal::Count();
    {
        Design design;
        DoOp::FlushAll();
        auto made = std::make_unique<Signal>("N");
        Signal* net = made.get();
        OpAddSignal::Do(&design, std::move(made));
        ASSERT_EQ(design.GetNamedSignal("N"), net);
        design.SetCurrentSignal(net);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            DoOp::UndoAll();
            EXPECT_EQ(design.GetNamedSignal("N"), nullptr);
            EXPECT_TRUE(design.Signals().empty());
            EXPECT_EQ(design.GetCurrentSignal(), nullptr);
            EXPECT_EQ(Signal::Count(), netsAlive + 1) << "the undone net is kept for the redo";
            DoOp::RedoAll();
            EXPECT_EQ(design.GetNamedSignal("N"), net);
            ASSERT_EQ(design.Signals().size(), 1U);
        }
        DoOp::UndoAll();
        DoOp::FlushAll();
        EXPECT_EQ(Signal::Count(), netsAlive) << "the flushed undo freed the net";

        OpAddSignal::Do(&design, std::make_unique<Signal>("M"));
        DoOp::FlushAll();
        EXPECT_NE(design.GetNamedSignal("M"), nullptr) << "a flushed add leaves the design the net";
        EXPECT_EQ(Signal::Count(), netsAlive + 1);
    }
    EXPECT_EQ(Signal::Count(), netsAlive);
}

} // namespace
