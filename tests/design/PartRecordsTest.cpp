// Tests of the edit records of pins and their pads: the pad change done, undone and redone in both
// of its modes, a null plane pad given back, and no record freeing a pin's pad.
#include "support/PadFixture.h"
#include "support/RecordFixture.h"

#include "design/CopperRecords.h"
#include "design/PartRecords.h"
#include "geometry/SaveStream.h"
#include "parts/PadType.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace recordtest;

class PartRecordsTest : public RecordTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(PadType::padTypeList.empty()) << "shapes left over";
        RecordTest::SetUp();
        Path("{ 0 0 100 0 100 100 }");
    }
    void TearDown() override {
        DoOp::FlushAll();
        pads.reset();
        freePads_.clear();
        RecordTest::TearDown();
        PadType::DumpPads();
    }

    // A free pad in no web: the board's snapshot writes its webs, and a pad in one would need a
    // pin to write.
    PinPeg* FreePad(const PadType* isolated, const PadType* connected) {
        freePads_.push_back(std::make_unique<PinPeg>());
        PinPeg* pad = freePads_.back().get();
        pad->SetPosition(300 * kMil, 300 * kMil);
        pad->SetIsolatedPadType(isolated);
        pad->SetConnectedPadType(connected);
        return pad;
    }

    static const PadType* Circle(int mils) {
        return PadType::BuildPad('C', mils * kMil, mils * kMil, 0, 0.0);
    }

    // What the pad change touches, beside the board's own state.
    static std::string PadState(const PinPeg& pad) {
        std::ostringstream out;
        out << "isolated " << pad.IsolatedPadType() << " connected " << pad.ConnectedPadType()
            << " plane " << pad.PlanePadType() << " key " << pad.SurroundKey() << " changed "
            << pad.Changed();
        return out.str();
    }
    std::string State(const PinPeg& pad) { return PadState(pad) + "\n" + RecordTest::State(); }

    std::unique_ptr<BoardPads> pads = std::make_unique<BoardPads>(*board);
    std::vector<std::unique_ptr<PinPeg>> freePads_;
};

TEST_F(PartRecordsTest, ChangingAPadIsUndoneAndRedoneInBothModes) {
    const PadType* isolated = Circle(60);
    const PadType* connected = Circle(50);
    const PadType* plane = Circle(90);
    const PadType* other = Circle(40);
    struct Case {
        const char* name;
        const PadType* isolated;
        const PadType* connected;
        const PadType* plane;
        int key;
        // The pad after the change.
        const PadType* wantIsolated;
        const PadType* wantConnected;
        const PadType* wantPlane;
        int wantKey;
    };
    const Case cases[] = {
        {"a plane type with null shapes changes only plane and key", nullptr, nullptr, plane, 375,
         isolated, connected, plane, 375},
        {"a plane type with shapes sets them too", other, other, plane, 511, other, other, plane,
         511},
        {"without a plane type a null isolated type is cleared", nullptr, other, nullptr, 999,
         nullptr, other, nullptr, 0},
        {"without a plane type both shapes are set as given", other, nullptr, nullptr, 0, other,
         nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoOp::FlushAll();
        // A pad with no plane pad, as pins add them: undo must give the null plane pad back.
        PinPeg* pad = FreePad(isolated, connected);
        const std::string before = State(*pad);

        OpChangePinPeg::Do(pad, c.isolated, c.connected, c.plane, c.key, true);
        EXPECT_EQ(pad->IsolatedPadType(), c.wantIsolated);
        EXPECT_EQ(pad->ConnectedPadType(), c.wantConnected);
        EXPECT_EQ(pad->PlanePadType(), c.wantPlane);
        EXPECT_EQ(pad->SurroundKey(), c.wantKey);
        EXPECT_TRUE(pad->Changed());
        ASSERT_EQ(DoOp::UndoList().size(), 1U);
        const std::string after = State(*pad);

        for (int round = 0; round < 2; ++round) {
            DoOp::UndoAll();
            EXPECT_EQ(State(*pad), before) << "after undo";
            DoOp::RedoAll();
            EXPECT_EQ(State(*pad), after) << "after redo";
        }
    }
}

TEST_F(PartRecordsTest, AChangeThatChangesNothingFilesNothing) {
    const PadType* shape = Circle(60);
    PinPeg* pad = FreePad(shape, shape);
    pad->SetPlanePadType(Circle(90));
    pad->SetSurround(375);
    struct Case {
        const char* name;
        const PadType* isolated;
        const PadType* connected;
        const PadType* plane;
        int key;
    };
    const Case cases[] = {
        {"the same values", shape, shape, Circle(90), 375},
        {"null shapes beside the same plane pad and key", nullptr, nullptr, Circle(90), 375},
        {"the same shapes without a plane type, whatever the key", shape, shape, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpChangePinPeg::Do(pad, c.isolated, c.connected, c.plane, c.key, true);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_FALSE(pad->Changed()) << "the changed flag is set only with a change";
    }
    OpChangePinPeg::Do(nullptr, shape, shape, nullptr, 0, true);
    EXPECT_FALSE(DoOp::HasStuff());
}

TEST_F(PartRecordsTest, UndoGivesBackTheChangedFlagAndTheKeyEvenWhereDoWouldNot) {
    PinPeg* pad = FreePad(Circle(60), Circle(60));
    pad->SetPlanePadType(Circle(90));
    pad->SetSurround(375);
    pad->SetChanged(true);
    // The change clears the changed flag; the undo sets it again.
    OpChangePinPeg::Do(pad, nullptr, nullptr, Circle(80), 0, false);
    EXPECT_FALSE(pad->Changed());
    EXPECT_EQ(pad->SurroundKey(), 0);
    DoOp::UndoAll();
    EXPECT_TRUE(pad->Changed());
    EXPECT_EQ(pad->SurroundKey(), 375);
    EXPECT_EQ(pad->PlanePadType(), Circle(90));
}

// A pin's pad belongs to its pin: the records that free the pegs they took out of the model let a
// pad go without deleting it.
TEST_F(PartRecordsTest, NoRecordFreesAPinsPad) {
    PinPeg* discarded = pads->Add(0, 300, 300, Circle(60), Circle(60));
    const int32_t pegs = LayerPeg::Count();
    OpDiscardPeg::Do(discarded, Layer(0), TheDesign());
    DoOp::FlushAll();
    EXPECT_EQ(LayerPeg::Count(), pegs);
    EXPECT_EQ(discarded->IsolatedPadType(), Circle(60));
    EXPECT_FALSE(Layer(0).IsPlanted(*discarded));

    // A pad whose making was undone is owned by the record until flushed, and not freed then.
    auto unmade = std::make_unique<PinPeg>();
    OpDeleteLayerPeg::Do(unmade.get());
    DoOp::FlushAll();
    EXPECT_EQ(LayerPeg::Count(), pegs + 1);
    EXPECT_EQ(unmade->MyPinPeg(), unmade.get());
}

TEST_F(PartRecordsTest, DebugInfoNamesTheRecord) {
    PinPeg* pad = FreePad(Circle(60), Circle(60));
    OpChangePinPeg::Do(pad, Circle(50), nullptr, nullptr, 0, true);
    ASSERT_EQ(DoOp::UndoList().size(), 1U);
    testing::internal::CaptureStdout();
    DoOp::UndoList().back()->DebugInfo();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Change PinPeg\n");
}

} // namespace
