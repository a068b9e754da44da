// The EPS set of a design: the options dialog in front of it, the layers it chooses, the set
// written twice and under a decimal comma, the files of an earlier set that this one does not
// write, and a set that fails part-way.
#include "support/CopperFixture.h"
#include "support/DecimalCommaLocale.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/GerberOptions.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/TextPart.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/UCursor.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

// A board of `layers` copper layers: a through-hole part, a surface part on the back, a via and a
// trace on the front; names shown.
std::string Board(int layers) {
    // Only the layer count varies between boards, so the four- and two-layer sets below differ
    // only in their LAYERn.EPS files, while masks and silk stay at two files each.
    return "Setup { Layers " + std::to_string(layers) +
           " }\n"
           "View { Width 2 Height 1.5 }\n"
           "Type DIP2 { Pad S { Rectangle 60 60 } Pad A { Circle 60 }\n"
           "  Pin 1 { S S S 0 0 32 P } Pin 2 { A A A 100 0 32 P } }\n"
           "Type R0805 { Pad A { Rectangle 50 60 }\n"
           "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U } }\n"
           "Type VIA { Pad V { Circle 40 } Pin 1 { V V V 0 0 20 P } }\n"
           "Part DIP2 { Name U1 Loc { 500 500 } }\n"
           "Part R0805 { Name R1 Loc { 1200 1000 Back 90 } }\n"
           "Part VIA { Name V1 Loc { 900 900 } }\n"
           "Signal N1 { U1-1 R1-1 V1-1 }\n"
           "Path L 1 { W 10 S 10 P U1-1 500 500 800 500 900 900 }\n";
}

// Passed to WritePostScriptSet as the clock, so every file carries the same creation date on each
// write, and two writes can be compared byte for byte.
std::tm FixedTime() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 15;
    time.tm_wday = 2;
    return time;
}

// Joins the entry names with single spaces, in the order FolderContents yields them; an empty
// folder gives an empty string, which the Cancel case expects.
std::string Listing(const std::filesystem::path& folder) {
    std::string listing;
    for (const auto& [name, bytes] : FolderContents(folder)) {
        listing += (listing.empty() ? "" : " ") + name;
    }
    return listing;
}

class PostScriptSetTest : public CopperTest {
protected:
    // Flushes pending operations and resets the cursor so that nothing from an earlier test
    // reaches the design read here; reportNotInLib is off before any part is read.
    void SetUp() override {
        DoOp::FlushAll();
        TextPart::reportNotInLib = false;
        UCursor::Reset();
    }
    void TearDown() override {
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    HeadlessSession session;
    // Initialised from session, so session must stay declared above it: members are initialised in
    // declaration order.
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

// A design read from text, shown in a headless board view.
struct ReadBoard {
    // The view gets the design before Read, because Read is handed that view; the flush after
    // reading settles the design before anything is written from it.
    explicit ReadBoard(const std::string& text) {
        view.SetDesign(design);
        CStringToken token(text.c_str());
        design.Read(token, view);
        DoOp::FlushAll();
    }
    // Writes with the fixed clock and returns how many files were written, which is 8 for the
    // four-layer board.
    std::size_t WriteSet(const std::filesystem::path& folder) {
        return design.WritePostScriptSet(folder, true, false, FixedTime);
    }

    Design design;
    viewtest::TestView view;
};

// Four copper layers, then a mask and a silk file for each side, in the order the listing gives.
constexpr const char* kFourLayerSet = "LAYER1.EPS LAYER2.EPS LAYER3.EPS LAYER4.EPS MASK1.EPS "
                                      "MASK2.EPS SILK1.EPS SILK2.EPS";

TEST_F(PostScriptSetTest, TheSetHoldsCopperMaskAndSilkAndTwoWritesAreTheSame) {
    ReadBoard board(Board(4));
    TemporaryFolder folder;
    EXPECT_EQ(board.WriteSet(folder.Path()), 8U);
    EXPECT_EQ(Listing(folder.Path()), kFourLayerSet);
    // Snapshot of names and bytes after the first write; the second write into the same folder
    // must leave identical files.
    const auto first = FolderContents(folder.Path());
    board.WriteSet(folder.Path());
    EXPECT_EQ(FolderContents(folder.Path()), first);
    // Under a decimal comma the numbers stay PostScript's.
    TemporaryFolder locales;
    // Switches the process locale for this scope; when no comma locale can be made the test is
    // skipped, but only after the two-write check has already passed.
    ScopedDecimalCommaLocale comma(locales.Path());
    if (!comma.Active()) {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    TemporaryFolder underComma;
    board.WriteSet(underComma.Path());
    // A fresh folder compared with the first snapshot: any number written with a comma would show
    // up as a byte difference.
    EXPECT_EQ(FolderContents(underComma.Path()), first);
}

TEST_F(PostScriptSetTest, TheOptionsDialogChoosesTheLayersOrEndsTheCommand) {
    struct Case {
        const char* name;
        GerberOptions::Flag off;
        MessageT button;
        const char* files;
    };
    const Case cases[] = {
        {"Cancel writes nothing", GerberOptions::NormalLayers, msg_Cancel, ""},
        {"OK without silk", GerberOptions::SilkLayers, msg_OK,
         "LAYER1.EPS LAYER2.EPS LAYER3.EPS LAYER4.EPS MASK1.EPS MASK2.EPS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadBoard board(Board(4));
        // Queues an answer for the options dialog that clears the given layer group and presses
        // the button; RemainingAnswers of 0 then proves the dialog was shown and answered.
        backend.AnswerDialog(GerberOptions::kDialogLayoutID)
            .SetValue(GerberOptions::DialogPaneIDs()[c.off], 0)
            .Press(c.button);
        TemporaryFolder folder;
        // Unlike WriteSet, this goes through the dialog; with Cancel nothing is written, so the
        // listing is empty.
        board.design.WritePostScript(folder.Path(), true, false, &app);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(Listing(folder.Path()), c.files);
    }
}

TEST_F(PostScriptSetTest, ALaterSetOfFewerLayersRemovesTheStaleFilesOnly) {
    TemporaryFolder folder;
    {
        ReadBoard four(Board(4));
        four.WriteSet(folder.Path());
    }
    // A foreign file and a layer-named file of another extension are planted; both must survive,
    // while LAYER3.EPS and LAYER4.EPS from the four-layer set must be removed.
    folder.Write("notes.txt", "mine");
    folder.Write("LAYER4.GBR", "a plot");
    ReadBoard two(Board(2));
    two.WriteSet(folder.Path());
    EXPECT_EQ(Listing(folder.Path()), "LAYER1.EPS LAYER2.EPS LAYER4.GBR MASK1.EPS MASK2.EPS "
                                      "SILK1.EPS SILK2.EPS notes.txt");
}

TEST_F(PostScriptSetTest, ASetThatFailsPartWayLeavesThePreviousSetWhole) {
    TemporaryFolder folder;
    {
        ReadBoard two(Board(2));
        two.WriteSet(folder.Path());
    }
    // A folder named like a file the four-layer set needs makes that write fail part-way; the
    // later comparison requires that none of the two-layer files was replaced before the throw.
    std::filesystem::create_directory(folder.Path() / "LAYER3.EPS");
    const auto before = FolderContents(folder.Path());
    ReadBoard four(Board(4));
    EXPECT_THROW(four.WriteSet(folder.Path()), WriteError);
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

} // namespace
