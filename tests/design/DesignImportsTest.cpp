// The partial design texts and imports: part lists merged by name (with the replacement question
// answered from the headless script), net lists, sub-designs, setup files, libraries, DXF
// drawings, the part-list and net-list comparisons, and malformed or cut-off input to every
// reader, which must be refused with a line and column and leave the undo log empty.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/DXF_Token.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "parts/TestNetList.h"
#include "parts/TestPartList.h"
#include "parts/TextPart.h"

#include "support/CopperFixture.h"
#include "support/ModalDialogPeek.h"
#include "support/PlacedHandles.h"
#include "support/PlacedParts.h"
#include "support/ReadErrorCheck.h"
#include "support/TemporaryFolder.h"
#include "support/ViewTestSupport.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/core/StringLists.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LDocument.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using readerror::ExpectRefused;
using readerror::Kind;
using viewtest::TestView;

// Lengths here are in the design's own units: a mil is 2540 of them and an inch is 1000 mils.
// Tests multiply the mil values of a text record by kMil before comparing them with stored sizes,
// so a hole of 30 in a PinChange is expected as 30 * kMil.
constexpr int32_t kMil = 2540;
constexpr int32_t kInch = 2'540'000;

// The resource ID that scripted answers are keyed to. ReadParts and ReadPartsAndNets raise this
// question when a list names an existing part or text under another type.
constexpr ResIDT kReplacementDialog = 2022;
// These are the panes ModalDialogPeek reads from each replacement dialog, in this order. The
// refusal test shows what they hold: the part name, its old value, its old type and the type the
// list asks for.
const std::vector<PaneIDT> kReplacementCaptions = {FourCCId("Name"), FourCCId("Valu"),
                                                   FourCCId("Typo"), FourCCId("Type")};

// Every test: no copper, pin, net, part, tie or undo record may be left once its designs are
// gone; the placeholder part types and the shapes go after each test. Dialogs are answered from
// the headless script, which must be used up.
class DesignImportsTest : public CopperTest {
protected:
    // Clears global state that an earlier test may have changed. It empties the undo log, clears
    // the fake-template flag, stops text parts reporting names missing from the library, and makes
    // new designs non-metric.
    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
        TextPart::reportNotInLib = false;
        Design::defaultMetric = false;
    }
    // The two checks must run before FlushAll, because flushing empties the very log they inspect.
    // A failure names whichever leftover it found: undo records, or dialog answers the test queued
    // but no import used.
    void TearDown() override {
        EXPECT_FALSE(DoOp::HasStuff()) << "the undo log kept records";
        EXPECT_EQ(backend.RemainingAnswers(), 0U) << "dialog answers left unused";
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        Design::defaultMetric = false;
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    // The backend of this session holds the dialog answers queued with AnswerDialog. TearDown
    // requires that every queued answer has been consumed.
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    // Collects alerts instead of showing them. Tests read alerts->Shown() to check how many
    // messages an import raised and what they said.
    platform::ScopedHeadlessAlerts alerts;
};

// A design of a document, shown in a headless board view.
struct Opened {
    // Members are built in declaration order. The document therefore exists before the design
    // takes its address, and the view exists before the constructor hands it the design.
    Opened() { view.SetDesign(design); }

    LDocument document{nullptr};
    Design design{&document};
    TestView view;
};

// ---- Texts ----

const char* const kResistorType = "Type R0805 {\n"
                                  "Pad A { Rectangle 50 60 }\n"
                                  "Pin 1 { A 0 0 -40 0 0 U }\n"
                                  "Pin 2 { A 0 0 40 0 0 U }\n"
                                  "}\n";
// Same pin layout as R0805 but with a round pad. Lists that rename an R0805 part as C0805 use it
// to force the replacement question.
const char* const kCapacitorType = "Type C0805 {\n"
                                   "Pad B { Circle 40 }\n"
                                   "Pin 1 { B 0 0 -40 0 0 U }\n"
                                   "Pin 2 { B 0 0 40 0 0 U }\n"
                                   "}\n";
// Its pin record carries the hole size of 20 and pad circle of 50. The deferred-part test expects
// these, as 20 and 50 mils, on any via no PinChange or PadChange touched.
const char* const kViaType = "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n";
// Two glyph types named by a quoted character, each a silk path. They count among the five library
// types the whole-design test expects.
const char* const kGlyphs = "Type 'A' { Path Silk { 0 0 6 14 12 0 } }\n"
                            "Type 'B' { Path Silk { 0 0 0 14 8 14 8 0 0 0 } }\n";

// Every design text in this file starts with these type records, so its parts can name R0805,
// C0805 or VIA. The four texts hold five types in all.
std::string Types() {
    return std::string(kResistorType) + kCapacitorType + kViaType + kGlyphs;
}

// A design with a bit of everything, "MaskPadChange" and "SyncIndex" records included.
std::string RichDesign() {
    // R3 has no Loc record, so reading leaves it deferred, as the deferred-exchange test shows for
    // a part without a location. The others are placed, with R2 on the back and turned 90. The pin
    // and pad change records follow the parts and paths they refer to.
    return Types() + "SyncIndex { 0 }\n"
                     "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
                     "Part R0805 { Name R2 Loc { 2000 1000 Back 90 } }\n"
                     "Part R0805 { Name R3 }\n"
                     "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                     "TextPart { Name AB Lay { S 1 1.0 } Size { 70 } Loc { 100 200 } }\n"
                     "Layer 2 { Plane Inner AnnularRing 12 VoidRing 14 SurroundWidth 16 }\n"
                     "Path L 1 { W 10 P R1-2 1040 1000 1500 1000 { 1500 1200 } 1800 1000 }\n"
                     "Path S 1 { W 8 0 0 0 300 }\n"
                     "Signal \"net one\" { R1-1 VIA1-1 }\n"
                     "Signal N2 { R2-1 R3-1 }\n"
                     "PinChange { 0 1500 2000 Hole { 30 U } NoMask }\n"
                     "PadChange { 1 0 960 1000 Pad { Circle 70 } }\n"
                     "MaskPadChange { 1 1040 1000 Pad { Circle 90 } }\n"
                     "End\n";
}

// Reads a whole design, then empties the undo log and clears the modified flag. Any undo record or
// modification seen afterwards therefore comes from the import under test, not from the setup.
void ReadInto(Opened& opened, const std::string& text) {
    CStringToken token(text.c_str());
    opened.design.Read(token, opened.view);
    DoOp::FlushAll();
    opened.document.SetModified(false);
}

using Writer = void (Design::*)(SaveStream&);

// Calls the given writer through a member pointer into a string stream. Write gives the whole
// design; WriteParts, WriteNets, WriteSeparateSetup and WriteLibrary give the partial texts that
// the readers take back.
std::string Written(Design& design, Writer writer = &Design::Write) {
    StringSave out;
    (design.*writer)(out);
    return out.Text();
}

// The importing readers, by name, each run on a text.
using Reader = std::function<void(Opened&, Token&)>;
// The name serves both as the trace label and as the key the malformed-input cases use to look a
// reader up.
struct NamedReader {
    const char* name;
    Reader read;
};

// Built once, on first use. Each lambda adapts a reader with its own parameters to the common
// (Opened&, Token&) call, so one loop can run every reader on the same text.
const std::vector<NamedReader>& Readers() {
    static const std::vector<NamedReader> readers = {
        {"ReadLibrary", [](Opened& o, Token& t) { o.design.ReadLibrary(t); }},
        {"ReadParts", [](Opened& o, Token& t) { o.design.ReadParts(t, o.view); }},
        {"ReadNets", [](Opened& o, Token& t) { o.design.ReadNets(t, o.view); }},
        {"ReadPartsAndNets", [](Opened& o, Token& t) { o.design.ReadPartsAndNets(t, o.view); }},
        {"ReadSeparateSetup", [](Opened& o, Token& t) { o.design.ReadSeparateSetup(t, o.view); }},
        {"ReadSubDesign", [](Opened& o, Token& t) { o.design.ReadSubDesign(t, o.view); }},
        {"CompareParts",
         [](Opened& o, Token& t) {
             // Both lists are thrown away. Callers of this entry only look at whether reading
             // throws and what it leaves in the design and the undo log.
             TestPartList designList;
             TestPartList fileList;
             o.design.CompareParts(t, designList, fileList);
         }},
        {"CompareNets",
         [](Opened& o, Token& t) {
             TestNetList designList;
             TestNetList fileList;
             o.design.CompareNets(t, designList, fileList);
         }},
    };
    return readers;
}

// The token reads from the buffer of `text`, which outlives the call because the caller owns it.
void Import(Opened& opened, const Reader& reader, const std::string& text) {
    CStringToken token(text.c_str());
    reader(opened, token);
}

// Unlike ReadInto, this leaves the modified flag as the import set it, so tests can check whether
// the merge counted as a change.
void ReadParts(Opened& opened, const std::string& text) {
    CStringToken token(text.c_str());
    opened.design.ReadParts(token, opened.view);
}

void ReadNets(Opened& opened, const std::string& text) {
    CStringToken token(text.c_str());
    opened.design.ReadNets(token, opened.view);
}

// Linear search of the placed parts that returns the first part with that name. Handles whose part
// is gone are skipped, and nullptr means no placed part has the name.
Part* Placed(Design& design, const std::string& name) {
    for (const PartPtr& held : design.AllParts()) {
        if (held.Ptr() != nullptr && held->Name() == name) {
            return held.Ptr();
        }
    }
    return nullptr;
}

// Same search as Placed, but over the deferred parts. A part with no location is found here and
// not by Placed.
Part* Deferred(Design& design, const std::string& name) {
    for (const PartPtr& held : design.DeferredParts()) {
        if (held.Ptr() != nullptr && held->Name() == name) {
            return held.Ptr();
        }
    }
    return nullptr;
}

// Gives "(none)" for a part with no template, so comparing with a type name fails readably instead
// of dereferencing null.
std::string TypeOf(const Part& part) {
    return part.PartTemplate() != nullptr ? std::string(part.PartTemplate()->Name()) : "(none)";
}

// The complete names of a net's pins, sorted; "(no net)" when the design has none of that name.
std::vector<std::string> NetPins(const Design& design, const std::string& name) {
    // The lookup is by exact name. A sub-design's net is found only under its prefixed name, such
    // as "[3]N1".
    const Signal* signal = design.GetNamedSignal(name);
    if (signal == nullptr) {
        return {"(no net)"};
    }
    std::vector<std::string> pins;
    for (const Pin* pin : signal->Pins()) {
        pins.push_back(pin->CompleteName());
    }
    // Sorting makes the result independent of the order in which the signal holds its pins. In
    // byte order '[' follows 'R', so "[1]R5-1" sorts after "R2-2".
    std::sort(pins.begin(), pins.end());
    return pins;
}

// ---- Part lists ----

TEST_F(DesignImportsTest, APartOfTheSameTypeChangesOnlyTheValue) {
    // Checks that a list naming an existing part with the same type only changes its value,
    // leaving its location, its nets and the part count as they were.
    Opened opened;
    ReadInto(opened, Types() + "Part R0805 { Name R1 Value 10k Loc { 1000 1000 Back 90 } }\n"
                               "Part R0805 { Name R2 Loc { 3000 1000 } }\n"
                               "Signal N1 { R1-1 R2-1 }\n");
    Part* r1 = Placed(opened.design, "R1");
    ASSERT_NE(r1, nullptr);
    // Snapshot of the part's placement and shape. The Loc of 5000 5000 in the list must not move
    // it.
    const parttest::PartShape before(*r1);
    // The live part count must not change: the merge updates R1 in place and builds no new part.
    const int32_t parts = Part::Count();
    // No dialog is scripted: the same type asks nothing.
    ReadParts(opened, "Part R0805 { Name R1 Value 22k Loc { 5000 5000 } }\nEnd\n");
    EXPECT_EQ(Placed(opened.design, "R1"), r1);
    EXPECT_EQ(r1->Value(), "22k");
    EXPECT_EQ(parttest::PartShape(*r1), before);
    EXPECT_EQ(NetPins(opened.design, "N1"), (std::vector<std::string>{"R1-1", "R2-1"}));
    EXPECT_EQ(Part::Count(), parts);
    // The value change alone marks the document modified.
    EXPECT_TRUE(opened.document.IsModified());
}

// Checks that a list giving two existing parts a new type asks once per part, and that refusing
// keeps the old part, its copper and its net.
TEST_F(DesignImportsTest, AnotherTypeAsksOncePerPartAndRefusingKeepsTheOldPart) {
    Opened opened;
    ReadInto(opened, Types() + "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
                               "Part R0805 { Name R2 Loc { 3000 1000 } }\n"
                               "Path L 1 { W 10 P R1-2 1040 1000 P R2-1 2960 1000 }\n"
                               "Signal N1 { R1-2 R2-1 }\n");
    // The written whole design, used at the end to check that the refusals changed nothing at all.
    const std::string before = Written(opened.design);
    Part* r1 = Placed(opened.design, "R1");
    Part* r2 = Placed(opened.design, "R2");
    // Created before the import, so it records the panes of each replacement dialog as it is
    // shown.
    ModalDialogPeek peek(kReplacementCaptions);
    for (int part = 0; part < 2; ++part) {
        // One answer per asked part, two in all. TearDown fails if the import asked fewer times,
        // since an answer would be left over.
        backend.AnswerDialog(kReplacementDialog).SetValue(FourCCId("Name"), 0).Press(msg_Cancel);
    }
    ReadParts(opened, "Part C0805 { Name R1 Value 1u }\nPart C0805 { Name R2 }\nEnd\n");
    // The value pane shows the old value, 10k, not the list's 1u, and it is empty for R2, which
    // has none.
    EXPECT_EQ(peek.Seen(), (std::vector<std::vector<std::string>>{{"R1", "10k", "R0805", "C0805"},
                                                                  {"R2", "", "R0805", "C0805"}}));
    EXPECT_EQ(Placed(opened.design, "R1"), r1);
    EXPECT_EQ(Placed(opened.design, "R2"), r2);
    EXPECT_EQ(Written(opened.design), before);
}

// Checks that accepting the replacement puts the new-type part at the old one's location, side and
// rotation, keeps its pins in the net, and clears the selection.
TEST_F(DesignImportsTest, AcceptingPutsTheNewPartWhereTheOldOneStoodWithItsNets) {
    struct Case {
        const char* name;
        const char* location;
        const char* copper;
    };
    // One case with a front part joined by a trace, one with a turned part on the back side and no
    // copper.
    const Case cases[] = {
        {"front, with a trace to a pad", "Loc { 1000 1000 }",
         "Path L 1 { W 10 P R1-2 1040 1000 P R2-1 2960 1000 }\n"},
        {"back side, turned", "Loc { 1000 1000 Back 90 }", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Opened opened;
            ReadInto(opened, Types() + "Part R0805 { Name R1 Value 10k " + c.location + " }\n" +
                                 "Part R0805 { Name R2 Loc { 3000 1000 } }\n" + c.copper +
                                 "Signal N1 { R1-2 R2-1 }\n");
            Part* old = Placed(opened.design, "R1");
            // The old placement is captured before the import, because the old part is destroyed
            // once the replacement is accepted.
            const Peg origin = old->Origin();
            const bool front = old->FrontSide();
            const double rotation = old->Rotation();
            // The old part is selected so that the test can check the replacement leaves nothing
            // selected.
            opened.design.SelectPart(old);
            // A handle that does not keep the part alive. Its Ptr() turns null once the old part
            // is destroyed, which the check below relies on.
            const PartPtr oldHeld(old);
            backend.AnswerDialog(kReplacementDialog).Press(msg_OK);
            ReadParts(opened, "Part C0805 { Name R1 Value 1u }\nEnd\n");
            EXPECT_EQ(oldHeld.Ptr(), nullptr) << "the old part lives on";
            Part* made = Placed(opened.design, "R1");
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(TypeOf(*made), "C0805");
            EXPECT_EQ(made->Value(), "1u");
            EXPECT_EQ(made->Origin(), origin);
            EXPECT_EQ(made->FrontSide(), front);
            EXPECT_EQ(made->Rotation(), rotation);
            EXPECT_EQ(NetPins(opened.design, "N1"), (std::vector<std::string>{"R1-2", "R2-1"}));
            // Exactly two parts: the replacement took the old part's place rather than being added
            // beside it.
            EXPECT_EQ(opened.design.AllParts().size(), 2U);
            EXPECT_TRUE(opened.design.SelectedParts().empty());
            // The design written reads back.
            Opened again;
            // Reading the written design into a fresh one checks that the replacement wrote valid
            // text. A refusal would throw out of the test.
            ReadInto(again, Written(opened.design));
        }
        // Templates are dumped only after the inner block, so both designs of the case are gone
        // before their types are.
        Part::DumpFakeTemplates();
    }
}

// Checks that a deferred part given a new type is exchanged without a dialog. No answer is queued,
// and new names in the list are placed or deferred as their records say.
TEST_F(DesignImportsTest, ADeferredPartIsExchangedWithoutAsking) {
    Opened opened;
    ReadInto(opened, Types() + "Part R0805 { Name R4 Value 1k }\n"
                               "Part R0805 { Name R5 Loc { 1000 1000 } }\n"
                               "Signal N1 { R4-1 R5-1 }\n");
    // Found among the deferred parts because R4 has no Loc record.
    const PartPtr old(Deferred(opened.design, "R4"));
    ReadParts(opened, "Part C0805 { Name R4 Value 2u2 }\n"
                      "Part C0805 { Name C9 Loc { 2000 2000 } }\n"
                      "Part C0805 { Name C10 }\n"
                      "End\n");
    EXPECT_EQ(old.Ptr(), nullptr);
    Part* made = Deferred(opened.design, "R4");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TypeOf(*made), "C0805");
    EXPECT_EQ(made->Value(), "2u2");
    // New names are placed or deferred as the records say.
    EXPECT_NE(Placed(opened.design, "C9"), nullptr);
    EXPECT_NE(Deferred(opened.design, "C10"), nullptr);
    // R4 and C10 are deferred; C9 has a location and is placed.
    EXPECT_EQ(opened.design.DeferredParts().size(), 2U);
}

TEST_F(DesignImportsTest, OnlyThePartAndNetListMergesIntoPlacedText) {
    // A part named as a placed text part: the part list leaves the text alone and places the
    // part beside it; the part-and-net list asks to replace the text.
    const std::string design = Types() + "TextPart { Name AB Lay { S 1 1.0 } Size { 70 } "
                                         "Loc { 100 200 } }\n";
    // The Loc is what the part list uses to place the part beside the text.
    const std::string list = "Part R0805 { Name AB Loc { 2000 2000 } }\nEnd\n";
    {
        Opened opened;
        ReadInto(opened, design);
        ReadParts(opened, list);
        // The text part and the new R0805 named AB both stand, so the part list did not touch the
        // text.
        EXPECT_EQ(opened.design.AllParts().size(), 2U);
    }
    {
        Opened opened;
        ReadInto(opened, design);
        // The part-and-net list asks about the text. Cancel keeps the text and adds nothing.
        backend.AnswerDialog(kReplacementDialog).Press(msg_Cancel);
        CStringToken token(list.c_str());
        opened.design.ReadPartsAndNets(token, opened.view);
        ASSERT_EQ(opened.design.AllParts().size(), 1U);
        EXPECT_NE(dynamic_cast<TextPart*>(opened.design.AllParts().front().Ptr()), nullptr);
    }
}

// Checks that a part list written from a full design reads back into a design with only its types,
// and gives the same part list again apart from the text part.
TEST_F(DesignImportsTest, APartListWrittenReadsBackIntoAnEmptyDesign) {
    std::string list;
    {
        Opened opened;
        ReadInto(opened, RichDesign());
        list = Written(opened.design, &Design::WriteParts);
        // The part list carries its own End, so ReadParts stops there.
        EXPECT_NE(list.find("\nEnd\n"), std::string::npos);
    }
    // A part list leaves board text alone: its text part is not read back.
    const std::size_t text = list.find("TextPart");
    ASSERT_NE(text, std::string::npos);
    const std::string withoutText = list.substr(0, text) + list.substr(list.find('\n', text) + 1);
    Opened opened;
    // Types only: every part in the list is new to this design.
    ReadInto(opened, Types());
    ReadParts(opened, list);
    EXPECT_EQ(Written(opened.design, &Design::WriteParts), withoutText);
}

// ---- Net lists ----

const std::string kNetBoard = Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                        "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                                        "Part R0805 { Name R5 SubDesign 1 Loc { 3000 1000 } }\n"
                                        "Signal OLD { R1-1 R1-2 }\n";

// Checks that a net list replaces every net, whatever shape its pin references take, clears the
// current signal and marks the document modified.
TEST_F(DesignImportsTest, ANetListReplacesEveryNet) {
    struct Case {
        const char* name;
        const char* list;
        const char* net;
        std::vector<std::string> pins;
    };
    // R5 sits in sub-design 1 on this board, so its pins are named with the [1] prefix. A
    // reference split after its dash, even across a line, is joined into a single pin name.
    const Case cases[] = {
        {"plain references", "Signal N1 { R1-1 R2-1 }", "N1", {"R1-1", "R2-1"}},
        {"a reference split after its dash", "Signal N1 { R1-\n 2 R2- 1 }", "N1", {"R1-2", "R2-1"}},
        {"a sub-design prefix", "Signal N1 { [1]R5-1 R2-2 }", "N1", {"R2-2", "[1]R5-1"}},
        {"the old nets go", "Signal N1 { R2-2 }", "OLD", {"(no net)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened;
        ReadInto(opened, kNetBoard);
        ReadNets(opened, std::string(c.list) + "\nEnd\n");
        EXPECT_EQ(NetPins(opened.design, c.net), c.pins);
        // No current signal is left after the nets are replaced.
        EXPECT_EQ(opened.design.GetCurrentSignal(), nullptr);
        EXPECT_TRUE(opened.document.IsModified());
    }
}

// Checks that an unknown pin stops the net list with its place, and that the nets read before it
// remain.
TEST_F(DesignImportsTest, AMissingPinStopsTheNetListAndTheNetsBeforeItRemain) {
    Opened opened;
    ReadInto(opened, kNetBoard);
    ExpectRefused([&] { ReadNets(opened, "Signal N1 { R1-1 R2-1 }\nSignal N2 { R1-2 X9-1 }\n"); },
                  {Kind::read, 2, 18, std::string(GetIndString(710, 9)) + "X9-1"});
    EXPECT_EQ(NetPins(opened.design, "N1"), (std::vector<std::string>{"R1-1", "R2-1"}));
    // N2 keeps R1-2, the pin read before the unknown one, so the net is cut short rather than
    // removed.
    EXPECT_EQ(NetPins(opened.design, "N2"), (std::vector<std::string>{"R1-2"}));
}

// Checks the longest net name the reader takes: 79 bytes are read, while 80 are a syntax error.
TEST_F(DesignImportsTest, ANetNameOfEightyBytesIsASyntaxError) {
    Opened opened;
    ReadInto(opened, kNetBoard);
    // A 79-byte name is taken. One byte more is refused at column 8, where the name starts right
    // after "Signal ".
    const std::string longest(79, 'n');
    ReadNets(opened, "Signal " + longest + " { R1-1 }\nEnd\n");
    EXPECT_EQ(NetPins(opened.design, longest), (std::vector<std::string>{"R1-1"}));
    ExpectRefused([&] { ReadNets(opened, "Signal " + longest + "n { R1-1 }\n"); },
                  {Kind::syntax, 1, 8, ""});
}

// Checks that a net list written from a design reads back into it and is written out the same.
TEST_F(DesignImportsTest, ANetListWrittenReadsBackTheSame) {
    Opened opened;
    ReadInto(opened, RichDesign());
    const std::string nets = Written(opened.design, &Design::WriteNets);
    ReadNets(opened, nets);
    EXPECT_EQ(Written(opened.design, &Design::WriteNets), nets);
    // A net name holding a space is written in quotes, so it reads back as one name.
    EXPECT_NE(nets.find("Signal \"net one\""), std::string::npos) << nets;
}

// ---- Sub-designs ----

// The peg IDs of the parts of a sub-design.
class OpPegIDs : public PegOperation {
public:
    // Pegs the writers number (pin pads on copper, webs); the others keep 0.
    void Op(LayerPeg& peg, Trace*) override {
        // Only pegs with a nonzero ID are collected, which are the ones the writers number. The
        // set keeps them sorted, so begin() is the smallest and rbegin() the largest.
        if (peg.ID() != 0) {
            ids.insert(peg.ID());
        }
    }
    std::set<int32_t> ids;
};

// Walks the placed and the deferred parts and gathers the peg IDs of those whose top sub-design
// index matches. The placed list is a copy of the handles, which the loop reaches by pointer like
// the deferred list.
std::set<int32_t> PegIDs(Design& design, int subDesign) {
    OpPegIDs op;
    const std::list<PartPtr> placed = testsupport::PlacedHandles(design);
    for (const std::list<PartPtr>* parts : {&placed, &design.DeferredParts()}) {
        for (const PartPtr& held : *parts) {
            if (held.Ptr() != nullptr && held->TopSubDesignIndex() == subDesign) {
                held->ForAllDeepPegs(op);
            }
        }
    }
    return op.ids;
}

// Checks that merging the same design twice makes two sub-designs, each with its own prefixed net
// and numbers above the design's own, while the design keeps its own net and layer count.
TEST_F(DesignImportsTest, TheSameDesignMergedTwiceGivesTwoSubDesigns) {
    const std::string merged = Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                         "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                                         "Part R0805 { Name R3 Locked Loc { 3000 1000 } }\n"
                                         "Path L 1 { W 10 P R1-2 1040 1000 P R2-1 1960 1000 }\n"
                                         "Signal N1 { R1-2 R2-1 }\n"
                                         "Setup { Layers 6 }\n"
                                         "View { }\n"
                                         "End\n";
    Opened opened;
    ReadInto(opened, Types() + "Part R0805 { Name R1 SubDesign 2 Loc { 1000 3000 } }\n"
                               "Signal N1 { [2]R1-1 }\n");
    // Every peg ID a merge brings in must stay above this number, so merged items never share IDs
    // with the design.
    const int32_t ownLargest = opened.design.MaximumID();
    // The design already holds sub-design 2, so the merges must take 3 and then 4.
    const int first = opened.design.MaximumSubDesignIndex() + 1;
    ASSERT_EQ(first, 3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CStringToken token(merged.c_str());
        opened.design.ReadSubDesign(token, opened.view);
        const int index = first + round;
        const std::string prefix = "[" + std::to_string(index) + "]";
        EXPECT_EQ(NetPins(opened.design, prefix + "N1"),
                  (std::vector<std::string>{prefix + "R1-2", prefix + "R2-1"}));
        const std::set<int32_t> ids = PegIDs(opened.design, index);
        ASSERT_FALSE(ids.empty());
        // The smallest ID of this merge is above the design's largest, so the merged pegs were
        // renumbered.
        EXPECT_GT(*ids.begin(), ownLargest);
        // The merged items are the selection, their parts unlocked.
        ASSERT_EQ(opened.design.SelectedParts().size(), 3U);
        for (const PartPtr& held : opened.design.SelectedParts()) {
            EXPECT_EQ(held->TopSubDesignIndex(), index);
            EXPECT_FALSE(held->IsLocked());
        }
        // The merged text holds a single path, and it is the one selected web.
        EXPECT_EQ(opened.design.NumberOfSelectedWebs(), 1);
    }
    // The two merges did not share IDs.
    const std::set<int32_t> third = PegIDs(opened.design, first);
    const std::set<int32_t> fourth = PegIDs(opened.design, first + 1);
    // The third's largest ID is below the fourth's smallest, so the second merge was numbered
    // above the first.
    EXPECT_LT(*third.rbegin(), *fourth.begin());
    // The design's own net and layers stay.
    EXPECT_EQ(NetPins(opened.design, "N1"), (std::vector<std::string>{"[2]R1-1"}));
    // The merged text's "Setup { Layers 6 }" leaves the design's layer count as it was.
    EXPECT_EQ(opened.design.NormalLayerGroup().size(), 4);
}

// A merged design's deferred part keeps the pin and pad changes its records follow with: they
// name its pins by the merged text's peg numbers, which the merge shifts above the design's.
TEST_F(DesignImportsTest, AMergedDeferredPartKeepsItsChangedPinsAndPads) {
    std::string merged;
    {
        // The source's VIA9 gets a 30-mil hole and a 90-mil pad on layer 0 through change records
        // that name its pin by the peg numbers of the source design.
        Opened source;
        ReadInto(source, Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                   "Part VIA { Name VIA9 Loc { 100 100 } }\n"
                                   "PinChange { 0 100 100 Hole { 30 U } }\n"
                                   "PadChange { 1 0 100 100 Pad { Circle 90 } }\n");
        // Deferring VIA9 and flushing the log before writing makes the merged text carry a
        // deferred part followed by its change records.
        source.design.SelectPart(source.design.GetNamedPart("VIA9"));
        source.design.DeferSelected(source.view);
        DoOp::FlushAll();
        merged = Written(source.design);
    }
    Opened opened;
    // VIA2 has no Loc and is deferred, so it is the design's own deferred via that the merges must
    // leave alone.
    ReadInto(opened, Types() + "Part VIA { Name VIA1 Loc { 500 500 } }\n"
                               "Part VIA { Name VIA2 }\n");
    for (int round = 0; round < 2; ++round) {
        CStringToken token(merged.c_str());
        opened.design.ReadSubDesign(token, opened.view);
    }
    DoOp::FlushAll();
    // VIA2 plus one VIA9 from each of the two merges.
    ASSERT_EQ(opened.design.DeferredParts().size(), 3u);
    for (const PartPtr& part : opened.design.DeferredParts()) {
        SCOPED_TRACE(std::string(part->Name()) + " of sub-design " +
                     std::to_string(part->TopSubDesignIndex()));
        const Pin* pin = part->Pins().front();
        const bool fromMerge = part->Name() == "VIA9";
        // The merged VIA9 keeps its changed 30-mil hole, and VIA2 keeps the type's 20 mils. So the
        // shifted peg numbers in the change records found the merged part and nothing else.
        EXPECT_EQ(pin->HoleSize(), (fromMerge ? 30 : 20) * kMil);
        EXPECT_EQ(pin->PegOnLayerNumber(0)->IsolatedPadType()->Width(),
                  (fromMerge ? 90 : 50) * kMil);
    }
    // The design's placed via is untouched.
    EXPECT_EQ(opened.design.GetNamedPart("VIA1")->Pins().front()->HoleSize(), 20 * kMil);
}

// ---- Setup files ----

TEST_F(DesignImportsTest, ASetupFileWrittenReadsBackTheSame) {
    // Checks that a setup file written from a design reads back and is written out the same, marks
    // the design modified, and raises no alert.
    std::string setup;
    {
        Opened opened;
        // Only setup records, with no types or parts, so the layer setup is free to change.
        ReadInto(opened, "Setup { Layers 6 InnerTraceWidth 8 OuterTraceWidth 12 Spacing 9 "
                         "SolderMaskRing 3 }\n"
                         "Layer 2 { Plane Inner AnnularRing 12 VoidRing 14 SurroundWidth 16 "
                         "PathColor 1 2 3 }\n"
                         "SilkLayer 1 { Outer PathColor 65535 0 0 Invisible }\n");
        setup = Written(opened.design, &Design::WriteSeparateSetup);
    }
    EXPECT_NE(setup.find("Layers 6"), std::string::npos) << setup;
    Opened opened;
    // A leading View record must be taken or passed over by the setup reader without changing the
    // written setup.
    const std::string withView = "View { }\n" + setup;
    CStringToken token(withView.c_str());
    opened.design.ReadSeparateSetup(token, opened.view);
    EXPECT_EQ(Written(opened.design, &Design::WriteSeparateSetup), setup);
    EXPECT_TRUE(opened.document.IsModified());
    EXPECT_TRUE(alerts->Shown().empty());
}

// Checks that a setup file read into a design that already holds parts keeps its layer count but
// takes the trace width, with one alert.
TEST_F(DesignImportsTest, LayersInASetupFileLeaveAPopulatedDesignItsLayers) {
    Opened opened;
    ReadInto(opened, Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n");
    const std::string setup = "Setup { Layers 2 TraceWidth 12 }\nEnd\n";
    CStringToken token(setup.c_str());
    opened.design.ReadSeparateSetup(token, opened.view);
    // The file asks for 2 layers, yet the layer count is unchanged. The one alert checked below is
    // the reader's message for this.
    EXPECT_EQ(opened.design.NormalLayerGroup().size(), 4);
    // The trace width from the same file is still taken, as 12 mils.
    EXPECT_EQ(opened.design.OuterTraceWidth(), 12 * kMil);
    ASSERT_EQ(alerts->Shown().size(), 1U);
    EXPECT_EQ(alerts->Shown()[0].message, GetIndString(710, 35));
}

// ---- Libraries ----

TEST_F(DesignImportsTest, ALibraryIsMarkedChangedOnlyWhenReadToItsEnd) {
    // Checks that reading a library marks the document changed only when the library reaches its
    // End or adds new types, and that the design's library is written out the same in every case.
    std::string library;
    {
        Opened opened;
        ReadInto(opened, Types());
        library = Written(opened.design, &Design::WriteLibrary);
    }
    struct Case {
        const char* name;
        bool typesHeld; // the design holds the library's types already
        std::string text;
        bool changed;
    };
    // Everything before the last "End", so the text stops after its final type.
    const std::string withoutEnd = library.substr(0, library.rfind("End"));
    const Case cases[] = {
        {"with End", true, library, true},
        {"without End", true, withoutEnd, false},
        {"a top-level } before End", true, withoutEnd + "}\nType X { }\nEnd\n", false},
        // Types the library did not hold change the design however the text ends.
        {"new types without End", false, withoutEnd, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened;
        // When the types are already held, the library adds nothing, so only reaching End can mark
        // the document changed.
        if (c.typesHeld) {
            ReadInto(opened, Types());
        }
        // Cleared again here because the case without types skips ReadInto, which would otherwise
        // have cleared the flag.
        opened.document.SetModified(false);
        CStringToken token(c.text.c_str());
        opened.design.ReadLibrary(token);
        EXPECT_EQ(opened.document.IsModified(), c.changed);
        // In every case the design ends up holding just the five types, so its library is written
        // out the same.
        EXPECT_EQ(Written(opened.design, &Design::WriteLibrary), library);
    }
}

// Checks that every reader can take a whole design as its source without leaving undo records, and
// keeps the design's library at its five types.
TEST_F(DesignImportsTest, AWholeDesignServesEveryReaderAsASource) {
    // Its "MaskPadChange" and "SyncIndex" records are passed over (or taken) like the others.
    for (const NamedReader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        {
            Opened opened;
            ReadInto(opened, Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                       "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                       "Part R0805 { Name R2 Loc { 2000 1000 Back 90 } }\n"
                                       "Part R0805 { Name R3 }\n");
            Import(opened, reader.read, RichDesign());
            EXPECT_FALSE(DoOp::HasStuff());
            // R0805, C0805, VIA, 'A' and 'B': the rich design's types are all held already, so no
            // reader adds one.
            EXPECT_EQ(opened.design.LibraryParts().size(), 5U);
        }
        // Run after the design of the round is gone, so the next reader starts without its
        // templates.
        Part::DumpFakeTemplates();
    }
}

// ---- DXF drawings ----

// A DXF drawing whose ENTITIES section holds the given group lines (code and value, one a line).
std::string Drawing(const std::vector<std::string>& entities) {
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n";
    for (const std::string& line : entities) {
        text += line + "\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// The line of a drawing's group lines at which entity line `index` (from 0) stands.
constexpr int kFirstEntityLine = 15;

// DXF_Token reads a file, so the text is first written to a temporary folder. The folder lives
// until the read is done.
void ReadDrawing(Opened& opened, const std::string& text) {
    TemporaryFolder folder;
    DXF_Token token(folder.Write("drawing.dxf", text));
    opened.design.ReadDXF(token, opened.view);
}

// The pegs of a path as (x, y) pairs, from its first peg.
std::vector<Peg> PathPegs(PegWeb& web) {
    struct Collect : PegOperation {
        // Each LayerPeg is stored as a plain Peg, so comparisons see only its coordinates.
        void Op(LayerPeg& peg, Trace*) override { pegs.push_back(peg); }
        std::vector<Peg> pegs;
    } collect;
    web.ForAllPegs(collect);
    return collect.pegs;
}

// Checks that a DXF line from (0, 0) to (1, 0.5) inches becomes one path at (0, 0) and (2,540,000,
// 1,270,000), with the current layer's default width and no undo record.
TEST_F(DesignImportsTest, ADXFLineBecomesATraceInDots) {
    Opened opened;
    ReadDrawing(opened, Drawing({"0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "1",
                                 "21", "0.5", "31", "0"}));
    ASSERT_EQ(opened.design.AllPaths().size(), 1U);
    PegWeb* path = opened.design.AllPaths().front();
    EXPECT_EQ(PathPegs(*path), (std::vector<Peg>{Peg(0, 0), Peg(kInch, kInch / 2)}));
    EXPECT_EQ(path->FirstPeg()->FirstTrace()->GetWidth(),
              opened.design.CurrentLayerReference().DefaultWidth());
    EXPECT_EQ(path->MyLayerReference().LayerID(), 0);
    EXPECT_FALSE(DoOp::HasStuff());
}

// Checks that DXF text becomes a text part at its insertion point on the current layer, sized by
// its height alone, whatever the width factor, oblique angle or rotation say.
TEST_F(DesignImportsTest, ADXFTextBecomesATextPartOnTheCurrentLayer) {
    struct Case {
        const char* name;
        std::vector<std::string> groups;
        int32_t size;
    };
    // A height of 0.25 inch gives 635,000 dots whatever else the record holds. With no height the
    // size is 508,000, which is 200 mils.
    const Case cases[] = {
        {"height alone", {"40", "0.25"}, kInch / 4},
        {"width factor after the height", {"40", "0.25", "41", "0.8"}, kInch / 4},
        {"width factor before the height", {"41", "0.8", "40", "0.25"}, kInch / 4},
        {"an oblique angle and a rotation after it",
         {"40", "0.25", "50", "30", "51", "15"},
         kInch / 4},
        {"no height", {"41", "0.8"}, 508'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened;
        ReadInto(opened, Types());
        // The text must land on layer 1 because it is the current layer, even though the record's
        // layer group says 0.
        opened.design.SetCurrentLayer(1);
        std::vector<std::string> groups = {"0", "TEXT", "8", "0", "10", "1", "20", "2", "30", "0"};
        groups.insert(groups.end(), c.groups.begin(), c.groups.end());
        groups.insert(groups.end(), {"1", "AB"});
        ReadDrawing(opened, Drawing(groups));
        ASSERT_EQ(opened.design.AllParts().size(), 1U);
        auto* text = dynamic_cast<TextPart*>(opened.design.AllParts().front().Ptr());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Size(), c.size);
        // Insertion point (1, 2) inches.
        EXPECT_EQ(text->Origin(), Peg(kInch, 2 * kInch));
        EXPECT_EQ(text->LayerType(), 'L');
        EXPECT_EQ(text->Layer(), 1);
        EXPECT_FALSE(DoOp::HasStuff());
    }
}

TEST_F(DesignImportsTest, ADXFTextStandsWhereItsJustificationPutsIt) {
    // "AB" 0.14 inch high: each letter advances 0.12 inch, so the text is 0.24 inch long. Its first
    // alignment point is (1, 1), its second (3, 2).
    struct Case {
        const char* name;
        std::vector<std::string> justification;
        double x;
        double y;
    };
    // Left, aligned and fitted use the first point (1, 1). The others hang the 0.24-inch text on
    // the second point (3, 2): centred gives 3 - 0.12 = 2.88, right gives 3 - 0.24 = 2.76, middle
    // also drops half the 0.14 height to 1.93, and top drops the whole height to 1.86.
    const Case cases[] = {
        {"left on the baseline", {}, 1.0, 1.0},
        {"aligned", {"72", "3"}, 1.0, 1.0},
        {"fitted", {"72", "5"}, 1.0, 1.0},
        {"centred", {"72", "1"}, 2.88, 2.0},
        {"right", {"72", "2"}, 2.76, 2.0},
        {"middle", {"72", "4"}, 2.88, 1.93},
        {"bottom left", {"100", "AcDbText", "73", "1"}, 3.0, 2.0},
        {"middle left", {"100", "AcDbText", "73", "2"}, 3.0, 1.93},
        {"top right", {"72", "2", "100", "AcDbText", "73", "3"}, 2.76, 1.86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened;
        ReadInto(opened, Types());
        std::vector<std::string> groups = {"0",  "TEXT", "8",  "0", "100", "AcDbText", "10", "1",
                                           "20", "1",    "30", "0", "40",  "0.14",     "1",  "AB",
                                           "11", "3",    "21", "2", "31",  "0"};
        groups.insert(groups.end(), c.justification.begin(), c.justification.end());
        ReadDrawing(opened, Drawing(groups));
        ASSERT_EQ(opened.design.AllParts().size(), 1U);
        auto* text = dynamic_cast<TextPart*>(opened.design.AllParts().front().Ptr());
        ASSERT_NE(text, nullptr);
        // 0.14 inch is 355,600 dots.
        EXPECT_EQ(text->Size(), 355'600);
        // Expected points are rounded to the nearest dot, since 2.88 inches and the like are not
        // whole numbers of dots before rounding.
        EXPECT_EQ(text->Origin(), Peg(static_cast<int32_t>(std::lround(c.x * kInch)),
                                      static_cast<int32_t>(std::lround(c.y * kInch))));
    }
}

// Checks that a comment group, a CIRCLE, the extra groups inside a LINE and a lowercase "line"
// entity are all passed over. Only the one LINE from (0, 0) to (0.5, 0) becomes a path.
TEST_F(DesignImportsTest, UnknownGroupsAndEntitiesArePassedOver) {
    Opened opened;
    ReadDrawing(
        opened,
        Drawing({"999", "a comment", "0",   "CIRCLE",   "8",    "0",   "10", "5",   "20",
                 "5",   "40",        "2",   "0",        "LINE", "5",   "1F", "100", "AcDbLine",
                 "370", "25",        "420", "16711680", "1071", "7",   "10", "0",   "20",
                 "0",   "11",        "0.5", "21",       "0",    "210", "0",  "220", "0",
                 "230", "1",         "0",   "line",     "10",   "9",   "20", "9"}));
    ASSERT_EQ(opened.design.AllPaths().size(), 1U);
    EXPECT_EQ(PathPegs(*opened.design.AllPaths().front()),
              (std::vector<Peg>{Peg(0, 0), Peg(kInch / 2, 0)}));
}

// Checks that DXF coordinates or text heights out of range, or not finite, are refused at the line
// of their value, and that nothing is added to the design.
TEST_F(DesignImportsTest, DXFValuesOutOfRangeAreRefusedAtTheirLine) {
    struct Case {
        const char* name;
        std::vector<std::string> groups;
        int line;
    };
    // Entity group lines count from kFirstEntityLine; the value of group pair k stands at
    // kFirstEntityLine + 2k + 1.
    const Case cases[] = {
        {"a start x of 1,000 inches",
         {"0", "LINE", "10", "1000", "20", "0", "11", "1", "21", "1"},
         kFirstEntityLine + 3},
        {"an end y of -1,000 inches",
         {"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "-1000"},
         kFirstEntityLine + 9},
        {"a text height of 900 inches",
         {"0", "TEXT", "10", "0", "20", "0", "40", "900", "1", "A"},
         kFirstEntityLine + 7},
        {"a coordinate that is not finite",
         {"0", "LINE", "10", "1e999", "20", "0"},
         kFirstEntityLine + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened;
        ReadInto(opened, Types());
        // Every such refusal is reported at column 1 of the value's line with the message "Read
        // Error".
        ExpectRefused([&] { ReadDrawing(opened, Drawing(c.groups)); },
                      {Kind::read, c.line, 1, "Read Error"});
        EXPECT_TRUE(opened.design.AllPaths().empty());
        EXPECT_TRUE(opened.design.AllParts().empty());
    }
}

TEST_F(DesignImportsTest, ADXFLineJustInsideTheRangeIsTaken) {
    Opened opened;
    ReadDrawing(opened, Drawing({"0", "LINE", "10", "845", "20", "-845", "11", "0", "21", "0"}));
    ASSERT_EQ(opened.design.AllPaths().size(), 1U);
    EXPECT_EQ(PathPegs(*opened.design.AllPaths().front()).front(), Peg(845 * kInch, -845 * kInch));
}

// ---- Comparisons ----

std::string ListText(const TestPartList& list) {
    // Writes the list through its own Write, so a test can compare it as text or search it.
    StringSave out;
    list.Write(out);
    return out.Text();
}

std::string ListText(const TestNetList& list) {
    StringSave out;
    list.Write(out);
    return out.Text();
}

// R4 is deferred and AB is a text part. VIA1 is on N1 so the net comparison can show that vias are
// left out.
const std::string kComparedBoard = Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                             "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                                             "Part R0805 { Name R4 }\n"
                                             "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                             "TextPart { Name AB Lay { S 1 1.0 } Size { 70 } "
                                             "Loc { 100 200 } }\n"
                                             "Signal N1 { R1-1 R2-1 VIA1-1 }\n"
                                             "Signal N2 { R1-2 R4-1 }\n";

// Checks that comparing parts lists only the parts that differ between the design and the file, on
// each side, and leaves the design unchanged.
TEST_F(DesignImportsTest, ComparingPartsLeavesOnlyTheDifferences) {
    Opened opened;
    ReadInto(opened, kComparedBoard);
    const std::string before = Written(opened.design);
    const std::string file = "Part R0805 { Name R1 }\nPart C0805 { Name R2 Value 1u }\n"
                             "Part R0805 { Name R4 }\nPart R0805 { Name R7 }\nEnd\n";
    TestPartList designList;
    TestPartList fileList;
    CStringToken token(file.c_str());
    // R1 and R4 match and drop out. R2 differs in type and appears on both sides, and R7 is only
    // in the file. VIA1 and AB, which the file lacks, are not listed on the design side either.
    opened.design.CompareParts(token, designList, fileList);
    EXPECT_EQ(ListText(designList), "Part R0805 { Name R2 ... }\n");
    EXPECT_EQ(ListText(fileList), "Part C0805 { Name R2 ... }\nPart R0805 { Name R7 ... }\n");
    // Comparing does not change the design.
    EXPECT_EQ(Written(opened.design), before);
}

// Checks that comparing nets lists only the pins that differ and leaves vias out.
TEST_F(DesignImportsTest, ComparingNetsLeavesOnlyTheDifferencesWithoutVias) {
    Opened opened;
    ReadInto(opened, kComparedBoard);
    const std::string file = "Signal N1 { R1-1 R2-2 VIA1-1 }\nSignal OTHER { R1-2 R4-1 }\nEnd\n";
    TestNetList designList;
    TestNetList fileList;
    CStringToken token(file.c_str());
    // N1 differs only at R2-1 against R2-2, so only those pins show. OTHER holds the same pins as
    // the design's N2, so neither name is listed although they differ. VIA1 is never listed.
    opened.design.CompareNets(token, designList, fileList);
    const std::string designSide = ListText(designList);
    const std::string fileSide = ListText(fileList);
    EXPECT_NE(designSide.find("R2-1"), std::string::npos) << designSide;
    EXPECT_EQ(designSide.find("R1-1"), std::string::npos) << designSide;
    EXPECT_EQ(designSide.find("N2"), std::string::npos) << designSide;
    EXPECT_EQ(designSide.find("VIA1"), std::string::npos) << designSide;
    EXPECT_NE(fileSide.find("R2-2"), std::string::npos) << fileSide;
    EXPECT_EQ(fileSide.find("OTHER"), std::string::npos) << fileSide;
}

// Checks that a design compared with the part and net lists it wrote itself shows no difference on
// either side.
TEST_F(DesignImportsTest, ADesignComparedWithItsOwnListsShowsNoDifference) {
    Opened opened;
    ReadInto(opened, RichDesign());
    const std::string parts = Written(opened.design, &Design::WriteParts);
    const std::string nets = Written(opened.design, &Design::WriteNets);
    TestPartList designParts;
    TestPartList fileParts;
    CStringToken partToken(parts.c_str());
    opened.design.CompareParts(partToken, designParts, fileParts);
    EXPECT_TRUE(designParts.Empty()) << ListText(designParts);
    EXPECT_TRUE(fileParts.Empty()) << ListText(fileParts);
    TestNetList designNets;
    TestNetList fileNets;
    CStringToken netToken(nets.c_str());
    opened.design.CompareNets(netToken, designNets, fileNets);
    EXPECT_TRUE(designNets.Empty()) << ListText(designNets);
    EXPECT_TRUE(fileNets.Empty()) << ListText(fileNets);
}

// ---- Malformed and cut-off input ----

TEST_F(DesignImportsTest, MalformedInputIsRefusedWithItsPlace) {
    struct Case {
        const char* reader;
        const char* text;
        readerror::Refusal refusal;
    };
    // Each case gives a reader, a text and the refusal ExpectRefused must see. For example, "Part
    // { Name R1 }" fails at column 6 on the "{" where a type should stand, and "Signal N1 R1-1 }"
    // fails at column 11 on the pin where a "{" should stand. A repeated net name in CompareNets
    // is refused on the line of its second record.
    const Case cases[] = {
        {"ReadLibrary", "Type R0805 { Pin 1 { A } }\n", {Kind::read, 0, 0, ""}},
        {"ReadLibrary", "Bogus { }\n", {Kind::read, 1, 1, "Read Error"}},
        {"ReadParts", "Part R0805 { Name R1 Loc { x 0 } }\n", {Kind::read, 1, 28, ""}},
        {"ReadParts", "Part { Name R1 }\n", {Kind::syntax, 1, 6, ""}},
        {"ReadNets", "Signal { R1-1 }\n", {Kind::syntax, 1, 8, ""}},
        {"ReadNets", "Signal N1 R1-1 }\n", {Kind::syntax, 1, 11, ""}},
        {"ReadNets", "Signal N1 { R1-1\n", {Kind::read, 0, 0, ""}},
        {"ReadPartsAndNets", "Signal N1 { R9-1 }\n", {Kind::read, 1, 13, "R9-1"}},
        {"ReadSeparateSetup", "Setup { Layers 99 }\n", {Kind::read, 1, 16, ""}},
        {"ReadSeparateSetup", "Layer 9 { Inner }\n", {Kind::read, 0, 0, ""}},
        {"ReadSubDesign", "Path L 1 { W 10 0 0 100 }\n", {Kind::read, 0, 0, ""}},
        {"ReadSubDesign", "SyncIndex { 5 }\n", {Kind::read, 1, 0, "Read Error"}},
        {"CompareParts", "Part { Name R1 }\n", {Kind::syntax, 1, 6, ""}},
        {"CompareNets",
         "Signal N1 { R1-1 }\nSignal N1 { R2-1 }\n",
         {Kind::read, 2, 8, std::string(GetIndString(710, 10)) + "N1"}},
        {"CompareNets", "Signal {\n", {Kind::syntax, 1, 8, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + ": " + c.text);
        // The reader is found by its name in the table, and a misspelt name stops at the assertion
        // below instead of dereferencing end().
        const auto reader =
            std::find_if(Readers().begin(), Readers().end(),
                         [&](const NamedReader& r) { return std::string(r.name) == c.reader; });
        ASSERT_NE(reader, Readers().end());
        {
            Opened opened;
            ReadInto(opened, kNetBoard);
            // Whatever a reader did before refusing, the undo log must be left empty.
            ExpectRefused([&] { Import(opened, reader->read, c.text); }, c.refusal);
            EXPECT_FALSE(DoOp::HasStuff());
        }
        // Run after the design of the case is gone, as in the other loops.
        Part::DumpFakeTemplates();
    }
}

// Checks that every reader, given the whole design cut short at every seventh byte, either reads
// it or refuses it with a line and column of at least 1, and never leaves an undo record.
TEST_F(DesignImportsTest, EveryReaderTakesAnyCutOfItsFileOrRefusesItWithItsPlace) {
    std::string whole;
    {
        Opened opened;
        ReadInto(opened, RichDesign());
        whole = Written(opened.design);
    }
    for (const NamedReader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        // Cuts run from the empty text up to the full length, which is included when it is a
        // multiple of 7, in steps of 7 bytes.
        for (std::size_t cut = 0; cut <= whole.size(); cut += 7) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            {
                // A fresh alert collector for each cut, so the alerts that cut text raises end
                // with the iteration.
                platform::ScopedHeadlessAlerts quiet;
                Opened opened;
                ReadInto(opened, Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                           "Part R0805 { Name R3 }\n");
                try {
                    Import(opened, reader.read, whole.substr(0, cut));
                } catch (const ReadError& error) {
                    EXPECT_GE(error.Line(), 1) << error.Message();
                    EXPECT_GE(error.Column(), 1) << error.Message();
                }
                EXPECT_FALSE(DoOp::HasStuff());
            }
            Part::DumpFakeTemplates();
            // The test stops at the first cut that fails, so one fault does not repeat across
            // every later cut and reader.
            if (HasFailure()) {
                return;
            }
        }
    }
}

} // namespace
