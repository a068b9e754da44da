// The photoplot options: their defaults, the "GerberOptions" block read and written, and the
// options dialog answered from the headless script.
#include "design/GerberOptions.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Flag = GerberOptions::Flag;

// The twelve flags as a string of 0 and 1 in their stored order, for compact comparisons.
std::string Bits(const GerberOptions& options) {
    std::string bits;
    // Flag values run from 0 to kFlagCount - 1, so character i of the string is flag i. For
    // example, NormalLayersFlipOdd alone set reads 010000000000.
    for (std::size_t flag = 0; flag < GerberOptions::kFlagCount; ++flag) {
        bits += options.Get(static_cast<Flag>(flag)) ? '1' : '0';
    }
    return bits;
}

// Reads the options from a text whose first token is "GerberOptions"; the token after the block
// is handed back in `after`.
void ReadFrom(const char* text, GerberOptions& options, std::string* after = nullptr) {
    CStringToken token(text);
    // The first step moves the token onto "GerberOptions", where Read is called to start.
    ++token;
    options.Read(token);
    if (after != nullptr) {
        // Read stops on the block's own closing brace, so one more step reaches the token after
        // it. In the nested case this is "PlaneLayers", not a brace of an inner block.
        ++token;
        *after = token();
    }
}

// Writes into a StringSave and returns its text whole, including the trailing empty line that the
// write test checks.
std::string Written(const GerberOptions& options) {
    StringSave out;
    options.Write(out);
    return out.Text();
}

// Each layer kind takes three places in Key order: output, then FlipOdd, then FlipEven. Only the
// four outputs are on.
constexpr const char* kDefaultBits = "100100100100";

TEST(GerberOptionsTest, EveryOutputIsOnAndNothingMirroredByDefault) {
    const GerberOptions options;
    EXPECT_EQ(Bits(options), kDefaultBits);
    // Key gives the word each flag has in the block. This list also fixes the flag order that Bits
    // and every bit string below depend on.
    const std::vector<std::string> keys = {
        "NormalLayers",     "NormalLayersFlipOdd",     "NormalLayersFlipEven",
        "PlaneLayers",      "PlaneLayersFlipOdd",      "PlaneLayersFlipEven",
        "SilkLayers",       "SilkLayersFlipOdd",       "SilkLayersFlipEven",
        "SolderMaskLayers", "SolderMaskLayersFlipOdd", "SolderMaskLayersFlipEven",
    };
    for (std::size_t flag = 0; flag < keys.size(); ++flag) {
        EXPECT_EQ(GerberOptions::Key(static_cast<Flag>(flag)), keys[flag]);
    }
}

TEST(GerberOptionsTest, ReadingSetsOnlyTheKeysItMeets) {
    struct Case {
        const char* name;
        const char* text;
        const char* bits;
        // The token after the block's closing brace.
        const char* after = "End";
    };
    // Only yes, in any case, sets a flag; 1 and true read the same as no. So NormalLayersFlipOdd
    // YES sets place 1 (110100100100), and NormalLayers 1 with PlaneLayers true clears places 0
    // and 3 (000000100100). An unknown word is skipped alone, but a brace after it skips the whole
    // block, nested ones included. So only PlaneLayers no, outside the Paste block, clears place
    // 3.
    const Case cases[] = {
        {"an empty block keeps the defaults", "GerberOptions { } End", kDefaultBits},
        {"only silk off", "GerberOptions {\nSilkLayers no\n}\n End", "100100000100"},
        {"yes in capitals is yes", "GerberOptions { NormalLayersFlipOdd YES } End", "110100100100"},
        {"1 and true are no", "GerberOptions { PlaneLayersFlipEven 1 SilkLayersFlipOdd true } End",
         kDefaultBits},
        {"1 and true turn a flag off", "GerberOptions { NormalLayers 1 PlaneLayers true } End",
         "000000100100"},
        {"keys in any case", "GerberOptions { solderMASKlayers no silklayersflipeven Yes } End",
         "100100101000"},
        {"the last of a key twice wins", "GerberOptions { SilkLayers no SilkLayers yes } End",
         kDefaultBits},
        {"unknown words pass one at a time",
         "GerberOptions { DrillLayers yes PasteLayers SilkLayers no } End", "100100000100"},
        {"a block of a newer file passes whole, its brace no end",
         "GerberOptions { Paste { SilkLayers no } PlaneLayers no } End", "100000100100"},
        {"nested blocks pass whole",
         "GerberOptions { Paste { Inner { SilkLayers no } SilkLayers no } } PlaneLayers no",
         kDefaultBits, "PlaneLayers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GerberOptions options;
        std::string after;
        ReadFrom(c.text, options, &after);
        EXPECT_EQ(Bits(options), c.bits);
        EXPECT_EQ(after, c.after) << "the reader stops on its own closing brace";
    }
}

TEST(GerberOptionsTest, BadBlocksAreRefusedWithTheirPlace) {
    struct Case {
        const char* name;
        const char* text;
        bool syntax;
        int line;
        int column;
    };
    const Case cases[] = {
        {"no opening brace", "GerberOptions\n  NormalLayers yes }", true, 2, 3},
        {"a key at the closing brace", "GerberOptions {\nSilkLayers }", true, 2, 12},
        {"a key before a block", "GerberOptions { SilkLayers { no } }", true, 1, 28},
        {"the text ends after a key", "GerberOptions { SilkLayers", false, 1, 17},
        {"the text ends after a word", "GerberOptions { SilkLayers no", false, 1, 30},
        {"the text ends inside a newer block", "GerberOptions { Paste { x", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GerberOptions options;
        std::optional<ReadError> caught;
        bool syntax = false;
        try {
            ReadFrom(c.text, options);
        } catch (const SyntaxError& error) {
            // The SyntaxError is stored as a ReadError, so both kinds are checked through the same
            // Line, Column and Message; syntax records which handler ran.
            caught = error;
            syntax = true;
        } catch (const ReadError& error) {
            caught = error;
        }
        ASSERT_TRUE(caught.has_value()) << "read without an error";
        EXPECT_EQ(syntax, c.syntax) << caught->Message();
        if (c.line != 0) {
            EXPECT_EQ(caught->Line(), c.line) << caught->Message();
            EXPECT_EQ(caught->Column(), c.column) << caught->Message();
        } else {
            EXPECT_GT(caught->Line(), 0) << caught->Message();
        }
    }
}

TEST(GerberOptionsTest, EveryTruncationOfAWrittenBlockIsAnError) {
    GerberOptions options;
    options.Set(GerberOptions::SilkLayers, false);
    const std::string text = Written(options);
    // The block is whole only once its closing brace has been read.
    const std::size_t whole = text.rfind('}');
    // Lengths run from the empty text up to the one ending just before the closing brace, since
    // substr(0, whole) leaves the brace out. Each prefix must throw, wherever the cut falls: in a
    // word, between tokens or after a value.
    for (std::size_t length = 0; length <= whole; ++length) {
        SCOPED_TRACE(length);
        const std::string prefix = text.substr(0, length);
        GerberOptions read;
        CStringToken token(prefix.c_str());
        ++token;
        EXPECT_THROW(read.Read(token), ReadError);
    }
}

TEST(GerberOptionsTest, TheBlockIsWrittenKeyByKeyAndReadsBack) {
    GerberOptions options;
    options.Set(GerberOptions::NormalLayers, false);
    options.Set(GerberOptions::SolderMaskLayersFlipEven, true);
    // The block is "GerberOptions {", then one "Key yes|no" line per flag in Key order, then "}"
    // and an empty line. Here place 0 is off and place 11 is on.
    EXPECT_EQ(Written(options), "GerberOptions {\n"
                                "NormalLayers no\n"
                                "NormalLayersFlipOdd no\n"
                                "NormalLayersFlipEven no\n"
                                "PlaneLayers yes\n"
                                "PlaneLayersFlipOdd no\n"
                                "PlaneLayersFlipEven no\n"
                                "SilkLayers yes\n"
                                "SilkLayersFlipOdd no\n"
                                "SilkLayersFlipEven no\n"
                                "SolderMaskLayers yes\n"
                                "SolderMaskLayersFlipOdd no\n"
                                "SolderMaskLayersFlipEven yes\n"
                                "}\n"
                                "\n");

    // Each flag turned over alone, and all of them, survive a write and a read.
    std::vector<GerberOptions> variants;
    // all gathers every flip, while each one turns over a single flag. This gives twelve one-flag
    // variants plus the all-flipped one.
    GerberOptions all;
    for (std::size_t flag = 0; flag < GerberOptions::kFlagCount; ++flag) {
        GerberOptions one;
        const auto which = static_cast<Flag>(flag);
        one.Set(which, !one.Get(which));
        all.Set(which, !all.Get(which));
        variants.push_back(one);
    }
    variants.push_back(all);
    for (const GerberOptions& variant : variants) {
        SCOPED_TRACE(Bits(variant));
        const std::string text = Written(variant);
        GerberOptions read;
        ReadFrom(text.c_str(), read);
        // Comparing the options and then the rewritten text shows that a write and read loses
        // nothing and writes the same text again.
        EXPECT_EQ(read, variant);
        EXPECT_EQ(Written(read), text);
    }
}

// session is declared before backend, so it is built first and the reference taken from it is
// bound to a live object. app is the application handed to DialogOK.
class GerberOptionsDialogTest : public ::testing::Test {
protected:
    // DialogPaneIDs is indexed by flag and gives the pane showing that flag, so answers can be
    // scripted per flag.
    static int32_t PaneOf(Flag flag) { return GerberOptions::DialogPaneIDs()[flag]; }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

TEST_F(GerberOptionsDialogTest, OkStoresTheChoicesAndCancelKeepsTheOldOnes) {
    struct Case {
        const char* name;
        MessageT button;
        bool accepted;
        const char* bits;
    };
    // Starting from silk mirrored on odd layers: the dialog shows it, and OK keeps it unless
    // changed.
    const Case cases[] = {
        {"OK", msg_OK, true, "101000110100"},
        {"Cancel", msg_Cancel, false, "100100110100"},
    };
    // The start is 100100110100 (place 7 on). The answer clears place 3 and sets place 2, so OK
    // stores 101000110100 and Cancel keeps the start. Either way the one queued answer is used up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GerberOptions options;
        options.Set(GerberOptions::SilkLayersFlipOdd, true);
        // The answer is queued before DialogOK runs, and the dialog with layout kDialogLayoutID
        // takes it.
        backend.AnswerDialog(GerberOptions::kDialogLayoutID)
            .SetValue(PaneOf(GerberOptions::PlaneLayers), 0)
            .SetValue(PaneOf(GerberOptions::NormalLayersFlipEven), 1)
            .Press(c.button);
        EXPECT_EQ(options.DialogOK(&app), c.accepted);
        EXPECT_EQ(Bits(options), c.bits);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
    }
}

TEST_F(GerberOptionsDialogTest, TheDialogShowsEveryFlagAsItStands) {
    GerberOptions options;
    // Every flag is turned from its default, so a pane loaded or read back wrongly would show up
    // as a changed flag after OK.
    for (std::size_t flag = 0; flag < GerberOptions::kFlagCount; ++flag) {
        const auto which = static_cast<Flag>(flag);
        options.Set(which, !options.Get(which));
    }
    const GerberOptions before = options;
    backend.AnswerDialog(GerberOptions::kDialogLayoutID).Press(msg_OK);
    EXPECT_TRUE(options.DialogOK(&app));
    EXPECT_EQ(options, before);
}

} // namespace
