// Tests of the pad state of the pad and pin dialogs: its comparisons and shapes, and its keyword
// block written and read.
#include "view/PadState.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/PinPeg.h"

#include "support/PadFixture.h"
#include "support/ReadErrorCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Internal length units per mil, as the block's file form shows: the default width 127000 is
// written as "ConWidth 50", which is 50 × 2540.
constexpr int32_t kMil = 2540;

// Sets all eight shape fields in one call and leaves surroundKey at its default, so each case
// below can build its state in a single expression.
PadState State(char conType, int32_t conWidth, int32_t conHeight, int32_t conSpacing, char isoType,
               int32_t isoWidth, int32_t isoHeight, int32_t isoSpacing) {
    PadState state;
    state.conType = conType;
    state.conWidth = conWidth;
    state.conHeight = conHeight;
    state.conSpacing = conSpacing;
    state.isoType = isoType;
    state.isoWidth = isoWidth;
    state.isoHeight = isoHeight;
    state.isoSpacing = isoSpacing;
    return state;
}

// Returns only the keyword lines the state writes, with no braces around them, so tests can
// compare them byte for byte or wrap them for ReadFrom.
std::string Written(const PadState& state) {
    StringSave out;
    state.Write(out);
    return out.Text();
}

// Reads a block from a text that starts after its keyword.
PadState ReadFrom(const std::string& text, PadState state = PadState()) {
    CStringToken token(text.c_str());
    // Read starts from the state passed in, so any field the block does not name keeps the value
    // it held before.
    state.Read(token);
    return state;
}

class PadStateTest : public PadTest {};

TEST_F(PadStateTest, DefaultsCompareAndCircles) {
    // The defaults are two circles 127000 units (50 mil) across with no spacing and key 0; they
    // count as neither null nor dual.
    const PadState defaults;
    EXPECT_EQ(defaults.conWidth, 127000);
    EXPECT_EQ(defaults.conHeight, 127000);
    EXPECT_EQ(defaults.isoWidth, 127000);
    EXPECT_EQ(defaults.isoHeight, 127000);
    EXPECT_EQ(defaults.conSpacing, 0);
    EXPECT_EQ(defaults.isoSpacing, 0);
    EXPECT_EQ(defaults.conType, 'C');
    EXPECT_EQ(defaults.isoType, 'C');
    EXPECT_EQ(defaults.surroundKey, 0);
    EXPECT_FALSE(defaults.IsNull());
    EXPECT_FALSE(defaults.IsDualPad());

    // Each case makes one change to a default state and gives two expectations: whether the result
    // still equals the defaults, and whether its two pads then differ.
    struct Case {
        const char* name;
        std::function<void(PadState&)> change;
        bool equal;
        bool dual;
    };
    // Equality ignores surroundKey, so a changed key still compares equal. Any field that makes
    // the connected and isolated pads differ makes a dual pad. Changing both pads alike makes the
    // state unequal to the defaults but not dual. A null state is neither equal nor dual.
    const Case cases[] = {
        {"surround key alone", [](PadState& s) { s.surroundKey = 7; }, true, false},
        {"connected shape", [](PadState& s) { s.conType = 'R'; }, false, true},
        {"isolated width", [](PadState& s) { s.isoWidth = 1; }, false, true},
        {"isolated height", [](PadState& s) { s.isoHeight = 1; }, false, true},
        {"connected spacing", [](PadState& s) { s.conSpacing = 1; }, false, true},
        {"both pads alike",
         [](PadState& s) {
             s.conType = s.isoType = 'H';
             s.conSpacing = s.isoSpacing = 3;
         },
         false, false},
        {"made null", [](PadState& s) { s.MakeNull(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadState state;
        c.change(state);
        EXPECT_EQ(state == defaults, c.equal);
        EXPECT_EQ(state.IsDualPad(), c.dual);
    }

    // The key is set before MakeNull so the test can show that MakeNull zeroes the six lengths but
    // leaves surroundKey as it was.
    PadState null;
    null.surroundKey = 9;
    null.MakeNull();
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.surroundKey, 9) << "MakeNull keeps the key";
    EXPECT_EQ(null.conWidth + null.conHeight + null.conSpacing, 0);
    EXPECT_EQ(null.isoWidth + null.isoHeight + null.isoSpacing, 0);

    // CheckCircle turns an oval whose width equals its height into a circle: the 10×10 connected
    // oval becomes 'C', while the 10×20 isolated one stays 'O'.
    PadState ovals = State('O', 10, 10, 0, 'O', 10, 20, 0);
    ovals.CheckCircle();
    EXPECT_EQ(ovals.conType, 'C') << "a round oval is a circle";
    EXPECT_EQ(ovals.isoType, 'O') << "a long oval stays an oval";
    // Only ovals are changed: a square 10×10 rectangle stays 'R', while the 30×30 isolated oval
    // becomes 'C'.
    PadState roundRectangle = State('R', 10, 10, 0, 'O', 30, 30, 0);
    roundRectangle.CheckCircle();
    EXPECT_EQ(roundRectangle.conType, 'R');
    EXPECT_EQ(roundRectangle.isoType, 'C');
}

TEST_F(PadStateTest, ShapesFallBackToTheOtherPadAndTurnWithRotation) {
    struct Shape {
        // A letter of 0 stands for no PadType at all, meaning the getter is expected to return a
        // null pointer.
        char letter; // 0: no shape
        int32_t width;
        int32_t height;
        int32_t spacing;
    };
    struct Case {
        const char* name;
        PadState state;
        bool rotated;
        Shape connected;
        Shape isolated;
    };
    PadState null;
    null.MakeNull();
    // Rotation swaps width and height on both pads (40×20 becomes 20×40) and leaves spacing alone.
    // A pad with type ' ' and zero sizes falls back to the other pad's whole shape, spacing
    // included. A null state gives no shape for either pad.
    const Case cases[] = {
        {"as set",
         State('O', 40, 20, 5, 'R', 60, 30, 0),
         false,
         {'O', 40, 20, 5},
         {'R', 60, 30, 0}},
        {"rotated swaps width and height",
         State('O', 40, 20, 5, 'R', 60, 30, 0),
         true,
         {'O', 20, 40, 5},
         {'R', 30, 60, 0}},
        {"no connected pad gives the isolated one",
         State(' ', 0, 0, 0, 'R', 60, 30, 2),
         false,
         {'R', 60, 30, 2},
         {'R', 60, 30, 2}},
        {"no isolated pad gives the connected one",
         State('H', 50, 50, 0, ' ', 0, 0, 0),
         true,
         {'H', 50, 50, 0},
         {'H', 50, 50, 0}},
        {"null gives none", null, false, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both getters take the rotation flag. Their results are checked in the same order as
        // expected, connected first.
        const PadType* shapes[] = {c.state.ConPadType(c.rotated), c.state.IsoPadType(c.rotated)};
        const Shape expected[] = {c.connected, c.isolated};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "connected" : "isolated");
            if (expected[i].letter == 0) {
                EXPECT_EQ(shapes[i], nullptr);
                continue;
            }
            // ASSERT ends this case before a null result could be dereferenced below.
            ASSERT_NE(shapes[i], nullptr);
            EXPECT_EQ(shapes[i]->GetTypeDesignator(), expected[i].letter);
            EXPECT_EQ(shapes[i]->Width(), expected[i].width);
            EXPECT_EQ(shapes[i]->Height(), expected[i].height);
            EXPECT_EQ(shapes[i]->Spacing(), expected[i].spacing);
        }
    }
}

TEST_F(PadStateTest, TakenFromAPinPadKeepsWhatThePadLacksAndAlwaysTakesTheKey) {
    PinPeg pad;
    // The pin gets a connected 30×20 mil rectangle with 4 mil spacing; its isolated shape stays
    // unset for now.
    pad.SetConnectedPadType(PadType::BuildPad('R', 30 * kMil, 20 * kMil, 4 * kMil, 0.0));
    pad.SetSurround(5);
    PadState state = State('O', 1, 2, 3, 'H', 4, 5, 6);
    // Assigning a PinPeg overwrites the four fields of each pad the pin has a shape for, and
    // always takes the pin's surround key.
    state = pad;
    EXPECT_EQ(state.conType, 'R');
    EXPECT_EQ(state.conWidth, 30 * kMil);
    EXPECT_EQ(state.conHeight, 20 * kMil);
    EXPECT_EQ(state.conSpacing, 4 * kMil);
    EXPECT_EQ(state.isoType, 'H') << "no isolated shape: its fields stay";
    // The isolated width 4 and spacing 6 come from State above, so they survive because the pin
    // has no isolated shape.
    EXPECT_EQ(state.isoWidth, 4);
    EXPECT_EQ(state.isoSpacing, 6);
    EXPECT_EQ(state.surroundKey, 5);

    PinPeg bare;
    // A pin with no shapes changes no shape field, yet its key of 0 still replaces 5.
    state = bare;
    EXPECT_EQ(state.conType, 'R') << "a pad without shapes changes no shape";
    EXPECT_EQ(state.surroundKey, 0) << "but the key is taken";

    // Once the pin has an isolated 60 mil circle, it replaces the isolated fields that were left
    // over from State.
    pad.SetIsolatedPadType(PadType::BuildPad('C', 60 * kMil, 60 * kMil, 0, 0.0));
    state = pad;
    EXPECT_EQ(state.isoType, 'C');
    EXPECT_EQ(state.isoWidth, 60 * kMil);
    EXPECT_EQ(state.isoHeight, 60 * kMil);
    EXPECT_EQ(state.isoSpacing, 0);
}

// The default state's block has one keyword and value per line, each followed by a blank before
// the newline; the 127000-unit lengths appear as 50 mils.
constexpr const char* kDefaultBlock = "ConPadType Circle \n"
                                      "ConWidth 50 \n"
                                      "ConHeight 50 \n"
                                      "ConSpacing 0 \n"
                                      "IsoPadType Circle \n"
                                      "IsoWidth 50 \n"
                                      "IsoHeight 50 \n"
                                      "IsoSpacing 0 \n";

TEST_F(PadStateTest, WritesOneKeywordALineWithLengthsInTheirFileForm) {
    EXPECT_EQ(Written(PadState()), kDefaultBlock);

    StringSave framed;
    // Frames the block the way a caller would. The Delimiter pieces carry no trailing blank,
    // unlike the keyword lines.
    framed << "ChangePadTool" << Delimiter{"{\n"};
    PadState().Write(framed);
    framed << Delimiter{"}\n"};
    EXPECT_EQ(framed.Text(), std::string("ChangePadTool {\n") + kDefaultBlock + "}\n")
        << "no blank on the frame lines";

    PadState null;
    null.MakeNull();
    // A null state is written as circles with all lengths 0, since the block has no word for a
    // missing shape.
    EXPECT_EQ(Written(null), "ConPadType Circle \nConWidth 0 \nConHeight 0 \nConSpacing 0 \n"
                             "IsoPadType Circle \nIsoWidth 0 \nIsoHeight 0 \nIsoSpacing 0 \n");
    // ReadFrom needs the opening brace, so the written lines are wrapped in "{ " and "}". Reading
    // them back therefore gives real circles of size 0, not a null state.
    const PadState readBack = ReadFrom("{ " + Written(null) + "}");
    EXPECT_FALSE(readBack.IsNull()) << "a null state reads back as circles of size 0";
    EXPECT_EQ(readBack.conType, 'C');
    EXPECT_EQ(readBack.conWidth, 0);
    EXPECT_EQ(readBack.isoHeight, 0);

    // 12345 and 254 are not whole mils, yet they must read back exactly, so the written form keeps
    // enough precision.
    const PadState odd = State('H', 12345, 100000, 254, 'R', 35278, 1, 0);
    EXPECT_EQ(ReadFrom("{ " + Written(odd) + "}"), odd) << Written(odd);
    // These are the written forms of the values: 100000 units is "1m", 2540 is "1", 35278 is "1p",
    // 1270 is "0.5" and 1 unit is "0.00001m". The letters O and R are written as Oval and
    // Rectangle.
    EXPECT_EQ(Written(State('O', 100000, 2540, 35278, 'R', 1270, 1, 0)),
              "ConPadType Oval \nConWidth 1m \nConHeight 1 \nConSpacing 1p \n"
              "IsoPadType Rectangle \nIsoWidth 0.5 \nIsoHeight 0.00001m \nIsoSpacing 0 \n");
}

TEST_F(PadStateTest, ReadsKeywordsInAnyOrderAndCaseAndKeepsWhatItCannotTake) {
    // Every start field differs from the defaults, so a case that fails to keep a field shows up
    // as a mismatch.
    const PadState start =
        State('R', 10 * kMil, 20 * kMil, 1 * kMil, 'O', 30 * kMil, 40 * kMil, 2 * kMil);
    struct Case {
        const char* name;
        const char* text;
        std::function<void(PadState&)> expected; // applied to `start`
    };
    // Keywords and shape words match in any case and any order, and a bare number is in mils (7
    // reads as 7 × 2540). An unknown shape word keeps the old type and reading goes on with the
    // next keyword. Unknown words, and any nested block they carry, are skipped whole. A negative
    // length leaves its field alone, while 0 is taken.
    const Case cases[] = {
        {"empty block", "{ }", [](PadState&) {}},
        {"isolated width alone in millimetres", "{ IsoWidth 20m }",
         [](PadState& s) { s.isoWidth = 2000000; }},
        {"any case and order", "{ isospacing 3 CONPADTYPE hexagon conwidth 7 }",
         [](PadState& s) {
             s.isoSpacing = 3 * kMil;
             s.conType = 'H';
             s.conWidth = 7 * kMil;
         }},
        {"unknown shape word kept, next keyword read", "{ ConPadType Star ConHeight 9 }",
         [](PadState& s) { s.conHeight = 9 * kMil; }},
        {"shape word missing before the end", "{ IsoPadType }", [](PadState&) {}},
        {"unknown words skipped", "{ Colour red ConSpacing 0 }",
         [](PadState& s) { s.conSpacing = 0; }},
        {"unknown nested block skipped whole", "{ Extra { ConWidth 1 { } } ConWidth 2 }",
         [](PadState& s) { s.conWidth = 2 * kMil; }},
        {"negative length keeps its field", "{ ConWidth -5 IsoSpacing -1 IsoHeight 6 }",
         [](PadState& s) { s.isoHeight = 6 * kMil; }},
        {"zero taken as it stands", "{ ConSpacing 0 IsoWidth 0 }",
         [](PadState& s) {
             s.conSpacing = 0;
             s.isoWidth = 0;
         }},
        {"points and fractions", "{ ConWidth 2p IsoHeight 0.5 }",
         [](PadState& s) {
             // Worked units: 2p is 2 × 35278 = 70556, and 0.5 mil is 0.5 × 2540 = 1270.
             s.conWidth = 70556;
             s.isoHeight = 1270;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadState expected = start;
        c.expected(expected);
        CStringToken token(c.text);
        PadState state = start;
        state.Read(token);
        EXPECT_EQ(state, expected);
        // Read stops on the block's own closing brace and leaves it for the caller. One step past
        // it must reach the end of the text, so nothing was left unread.
        EXPECT_TRUE(token == "}") << "the block's own \"}\" is left current";
        ++token;
        EXPECT_FALSE(token.current()) << "nothing of the block left over: " << token();
    }
}

TEST_F(PadStateTest, RefusesABlockItCannotReadWithItsPosition) {
    using readerror::Kind;
    struct Case {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    };
    // A text that does not start with "{" gets a syntax refusal naming the word found. Running out
    // of text inside the block or inside a nested block, and a length that is not a number, get
    // read refusals.
    const Case cases[] = {
        {"no opening brace", "ConWidth 5 }", {Kind::syntax, 1, 0, "ConWidth"}},
        {"no closing brace", "{ ConWidth 5\nIsoWidth 6\n", {Kind::read, 0, 0, ""}},
        {"end inside a nested block", "{ Extra { ConWidth 5", {Kind::read, 0, 0, ""}},
        {"empty text", "", {Kind::read, 0, 0, ""}},
        {"a length that is not a number", "{ ConHeight wide }", {Kind::read, 1, 0, ""}},
        {"a length cut by the end", "{ IsoSpacing", {Kind::read, 0, 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ExpectRefused runs the read and checks the refusal it raises against the case's kind and
        // position.
        readerror::ExpectRefused([&] { ReadFrom(c.text); }, c.refusal);
    }

    // Every prefix of a whole block short of its "}" is refused.
    const std::string whole = std::string("{\n") + kDefaultBlock + "}";
    // Each cut of the whole block that stops before its closing brace must raise some refusal,
    // whatever its kind.
    for (std::size_t length = 0; length < whole.size() - 1; ++length) {
        SCOPED_TRACE(length);
        readerror::ExpectSomeRefusal([&] { ReadFrom(whole.substr(0, length)); });
    }
}

} // namespace
