// Tests of the palette's "Tools" section of the design file: the section as written, the tools'
// blocks handed to their tools, and what the reader passes over.
#include "PaletteTestSupport.h"

#include "support/ReadErrorCheck.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "tools/CToolBox.h"
#include "tools/ChooseDrawTools.h"
#include "tools/PadPinSurroundTools.h"
#include "tools/Tools.h"
#include "tools/WidthCheckTools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace palettetest;

// A tool with a settings block: it writes "<keyword> { Value n }" and reads the words of its
// block back, noting the commander it was given.
class BlockTool : public Tools {
public:
    BlockTool(CToolBox& palette, int16_t buttonID, const char* keyword)
        : Tools(palette), buttonID_(buttonID), keyword_(keyword) {}

    void Apply(CTavrinView&, const SMouseDownEvent&) override {}
    int16_t ButtonID() const override { return buttonID_; }
    void Write(SaveStream& out) override {
        out << keyword_ << Delimiter{"{\n"} << "Value" << value << Delimiter{"}\n"};
    }
    void Read(Token& token, LCommander* commander) override {
        readCommander = commander;
        ++reads;
        token.Expect("{");
        for (++token; token.current(); ++token) {
            if (token == "Value") {
                value = token.NextInt();
            }
        }
    }

    int value = 0;
    int reads = 0;
    LCommander* readCommander = nullptr;

private:
    int16_t buttonID_;
    const char* keyword_;
};

class ToolsSectionTest : public PaletteTest {
protected:
    BlockTool& GiveBlock(int16_t buttonID, const char* keyword) {
        auto tool = std::make_unique<BlockTool>(*palette, buttonID, keyword);
        BlockTool& block = *tool;
        palette->ReplaceTool(buttonID, std::move(tool));
        return block;
    }
    std::string Written() {
        StringSave out;
        palette->Write(out);
        return out.Text();
    }
    // Reads the section at the start of `text`; the reader must return on its "}" and leave the
    // word after it to come next.
    void Read(const std::string& text) {
        CStringToken token(text.c_str());
        ++token;
        palette->Read(token);
        EXPECT_STREQ(token(), "}");
        ++token;
        EXPECT_STREQ(token(), "After");
    }
};

TEST_F(ToolsSectionTest, WithoutSettingsTheSectionStillHasItsBracesAndEmptyLine) {
    // The palette's tools with settings give way to tools without any.
    Record(3010);
    Record(3015);
    EXPECT_EQ(Written(), "Tools {\n}\n\n");
}

TEST_F(ToolsSectionTest, ToolsWriteTheirBlocksInButtonOrderAndReadThemBack) {
    BlockTool& draw = GiveBlock(3015, "DrawTool");
    BlockTool& width = GiveBlock(3010, "WidthTool");
    width.value = 12;
    draw.value = 34;
    const std::string text = Written();
    EXPECT_EQ(text, "Tools {\nWidthTool {\nValue 12 }\nDrawTool {\nValue 34 }\n}\n\n");
    width.value = draw.value = 0;
    Read(text + "After");
    EXPECT_EQ(width.value, 12);
    EXPECT_EQ(draw.value, 34);
    // The tools read under the palette's view.
    EXPECT_EQ(width.readCommander, view);
}

TEST_F(ToolsSectionTest, AnEmptySectionIsAcceptedAndChangesNoTool) {
    BlockTool& width = GiveBlock(3010, "WidthTool");
    width.value = 5;
    Read("Tools { } After");
    EXPECT_EQ(width.reads, 0);
    EXPECT_EQ(width.value, 5);
}

TEST_F(ToolsSectionTest, UnknownWordsBlocksAndUnreadToolBlocksArePassedOverAndLaterBlocksRead) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"an unknown word", "Tools { Ruler 5 WidthTool { Value 7 } } After"},
        {"an unknown block", "Tools { Ruler { WidthTool { Value 1 } } WidthTool { Value 7 } } "
                             "After"},
        {"a block where a word is due", "Tools { { Value 1 } WidthTool { Value 7 } } After"},
        // The pad and pin tools pass over words they do not know, blocks after them whole.
        {"the pad and pin tools' unknown words",
         "Tools { ChangePadTool { Pad { Circle 50 } Value 1 } NewPinTool { } "
         "WidthTool { Value 7 } } After"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockTool& width = GiveBlock(3010, "WidthTool");
        Read(c.text);
        EXPECT_EQ(width.reads, 1);
        EXPECT_EQ(width.value, 7);
    }
}

// The palette's own tools, fresh, in place of those that have read a section.
void FreshTools(CToolBox& palette) {
    palette.ReplaceTool(3010, std::make_unique<WidthTool>(palette));
    palette.ReplaceTool(3015, std::make_unique<DrawTool>(palette));
    palette.ReplaceTool(3016, std::make_unique<ChangePadTool>(palette));
    palette.ReplaceTool(3018, std::make_unique<NewPinTool>(palette));
}

// What the width and draw tools hold, in dots.
std::string Settings(CToolBox& palette) {
    const auto* width = dynamic_cast<const WidthTool*>(palette.ToolAt(3010));
    const auto* draw = dynamic_cast<const DrawTool*>(palette.ToolAt(3015));
    return "width " + std::to_string(width->IntWidth()) + " " +
           std::to_string(width->IntSpacing()) + (width->SingleSegment() ? " single" : "") +
           ", draw " + std::to_string(draw->IntWidth()) + " " + std::to_string(draw->IntSpacing()) +
           " shape " + std::to_string(draw->Shape());
}

// Every block a section holds is written back: the width and draw tools' settings by those tools,
// the blocks of tools that do not read theirs yet and the words and blocks of no tool as they
// were read. Read, written, read by fresh tools and written again: the same text and settings.
TEST_F(ToolsSectionTest, EveryBlockReadIsWrittenBack) {
    struct Case {
        const char* name;
        std::string text;
        std::string settings;
        std::string written;
    };
    const Case cases[] = {
        {"the width and draw tools' settings",
         "Tools { WidthTool { Width 12 Spacing 10 } DrawTool { Width 10 Spacing 10 Line } }",
         "width 30480 25400, draw 25400 25400 shape 0",
         "Tools {\nWidthTool {\nWidth 12 \nSpacing 10 \n}\n"
         "DrawTool {\nWidth 10 \nSpacing 10 \nLine \n}\n}\n\n"},
        {"single segment, lengths in millimetres and points, each shape word",
         "Tools { widthtool { SingleSegment Width 0.3m Spacing 2p Future 1 { Width 1 } } "
         "DrawTool { CenteredOval Width 0.25m } }",
         "width 30000 70556 single, draw 25000 25400 shape 3",
         "Tools {\nWidthTool {\nWidth 0.30m \nSpacing 2p \nSingleSegment \n}\n"
         "DrawTool {\nWidth 0.25m \nSpacing 10 \nCenteredOval \n}\n}\n\n"},
        {"the change-pad and new-pin tools' blocks, and words and blocks of no tool",
         "Tools {\nChangePadTool {\nConPadType Circle\nConWidth 60 { \"a b\" }\n}\n"
         "Ruler 5\nGrid { \"\" \\{ }\nNewPinTool { HoleSize 20 NonPlated NoMask }\n}",
         "width 25400 25400, draw 25400 25400 shape 0",
         "Tools {\nWidthTool {\nWidth 10 \nSpacing 10 \n}\n"
         "DrawTool {\nWidth 10 \nSpacing 10 \nLine \n}\n"
         "ChangePadTool {\nConPadType Circle \nConWidth 60 \nConHeight 50 \nConSpacing 0 \n"
         "IsoPadType Circle \nIsoWidth 50 \nIsoHeight 50 \nIsoSpacing 0 \n}\n"
         "NewPinTool {\nFrontPad {\n"
         "ConPadType Circle \nConWidth 50 \nConHeight 50 \nConSpacing 0 \nIsoPadType Circle \n"
         "IsoWidth 50 \nIsoHeight 50 \nIsoSpacing 0 \n}\n"
         "InnerPad {\n"
         "ConPadType Circle \nConWidth 50 \nConHeight 50 \nConSpacing 0 \nIsoPadType Circle \n"
         "IsoWidth 50 \nIsoHeight 50 \nIsoSpacing 0 \n}\n"
         "BackPad {\n"
         "ConPadType Circle \nConWidth 50 \nConHeight 50 \nConSpacing 0 \nIsoPadType Circle \n"
         "IsoWidth 50 \nIsoHeight 50 \nIsoSpacing 0 \n}\n"
         "HoleSize 20 \nNonPlated NoMask \n}\n"
         "Ruler 5 \nGrid { \"\" \\{ }\n}\n\n"},
        {"the draw tool's words in any case, a word it does not know, a spacing of 0",
         "Tools { drawtool { wIDTH 8 SPACING 12 Pattern oval } "
         "DrawTool { Spacing 0 } }",
         "width 25400 25400, draw 20320 0 shape 2",
         "Tools {\nWidthTool {\nWidth 10 \nSpacing 10 \n}\n"
         "DrawTool {\nWidth 8 \nSpacing 0 \nOval \n}\n}\n\n"},
        {"a width, a spacing and a shape", "Tools { DrawTool { Width 8 Spacing 12 Oval } }",
         "width 25400 25400, draw 20320 30480 shape 2",
         "Tools {\nWidthTool {\nWidth 10 \nSpacing 10 \n}\n"
         "DrawTool {\nWidth 8 \nSpacing 12 \nOval \n}\n}\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshTools(*palette);
        Read(c.text + " After");
        EXPECT_EQ(Settings(*palette), c.settings);
        const std::string written = Written();
        EXPECT_EQ(written, c.written);
        FreshTools(*palette);
        Read(written + "After");
        EXPECT_EQ(Settings(*palette), c.settings);
        EXPECT_EQ(Written(), written);
    }
}

// A section read anew (a revert) stands for itself: what the last one kept is not written back.
// The tools' own settings stay as the last read left them: the width tool's single-segment word
// only ever turns the setting on, and the change-pad tool keeps the dialog a block made.
TEST_F(ToolsSectionTest, ASectionReadAnewKeepsNothingOfTheLastOne) {
    FreshTools(*palette);
    Read("Tools { WidthTool { SingleSegment Width 12 } ChangePadTool { ConWidth 60 } Ruler 5 } "
         "After");
    Read("Tools { WidthTool { Width 12 Spacing 10 } } After");
    EXPECT_EQ(Written(),
              "Tools {\nWidthTool {\nWidth 12 \nSpacing 10 \nSingleSegment \n}\n"
              "DrawTool {\nWidth 10 \nSpacing 10 \nLine \n}\n"
              "ChangePadTool {\nConPadType Circle \nConWidth 60 \nConHeight 50 \nConSpacing 0 \n"
              "IsoPadType Circle \nIsoWidth 50 \nIsoHeight 50 \nIsoSpacing 0 \n}\n"
              "}\n\n");
}

// A palette kept to serve one design after another is reset between them: its tools as made,
// whatever tool was chosen and whatever an earlier section set or left unread, so that a design
// without a section writes the section a palette just made writes.
TEST_F(ToolsSectionTest, ResetToolsGivesThePaletteItsToolsAsMade) {
    const std::string made = Written();
    const std::string madeSettings = Settings(*palette);
    const struct {
        const char* name;
        PaneIDT chosen;
    } cases[] = {
        {"another tool chosen", 3015},
        {"the select tool chosen", 3001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read("Tools { WidthTool { SingleSegment Width 12 } DrawTool { Width 8 Oval } "
             "ChangePadTool { ConWidth 60 } NewPinTool { HoleSize 20 } Ruler 5 } After");
        // Chosen as a click on its button chooses it.
        dynamic_cast<LBevelButton&>(Pane(c.chosen)).SetValue(1);
        ASSERT_EQ(palette->SelectedButtonID(), c.chosen);
        Record(3002);
        ASSERT_NE(Written(), made);
        palette->ResetTools();
        EXPECT_EQ(Written(), made);
        EXPECT_EQ(Settings(*palette), madeSettings);
        EXPECT_EQ(palette->SelectedButtonID(), 3001);
        EXPECT_EQ(palette->CurrentTool(), palette->ToolAt(3001));
        EXPECT_EQ(dynamic_cast<LBevelButton&>(Pane(3001)).GetValue(), 1);
        EXPECT_EQ(dynamic_cast<LBevelButton&>(Pane(3015)).GetValue(), 0);
        // Every tool is one of the palette's own again, not a stand-in put in its place.
        EXPECT_EQ(dynamic_cast<RecordingTool*>(palette->ToolAt(3002)), nullptr);
    }
}

TEST_F(ToolsSectionTest, ANegativeLengthOrABlockWithoutItsBraceIsRefusedWithItsPlace) {
    using readerror::Kind;
    struct Case {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    };
    const Case cases[] = {
        {"a negative width", "Tools { WidthTool { Width -2 } }", {Kind::read, 1, 27, "-2"}},
        {"a width of 0", "Tools { WidthTool { Width 0 } }", {Kind::read, 1, 27, "0"}},
        {"a negative width spacing",
         "Tools { WidthTool { Spacing -1 } }",
         {Kind::read, 1, 29, "-1"}},
        {"a negative spacing", "Tools { DrawTool { Spacing -1m } }", {Kind::read, 1, 28, "-1m"}},
        {"a draw width of 0", "Tools { DrawTool { Width 0 } }", {Kind::read, 1, 26, "0"}},
        {"a negative draw width", "Tools { DrawTool { Width -3 } }", {Kind::read, 1, 26, "-3"}},
        {"a draw tool without its brace", "Tools { DrawTool Oval }", {Kind::syntax, 1, 18, "Oval"}},
        {"a width tool without its brace",
         "Tools { WidthTool Width 2 }",
         {Kind::syntax, 1, 19, "Width"}},
        {"a kept block without its brace",
         "Tools { NewPinTool Name }",
         {Kind::syntax, 1, 20, "Name"}},
        {"a kept block cut short", "Tools { NewPinTool { Name", {Kind::read, 0, 0, ""}},
        {"a block of no tool cut short", "Tools { Ruler { 1", {Kind::read, 0, 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshTools(*palette);
        readerror::ExpectRefused(
            [&] {
                CStringToken token(c.text);
                ++token;
                palette->Read(token);
            },
            c.refusal);
    }
}

TEST_F(ToolsSectionTest, AMissingBraceOrACutSectionIsARefusal) {
    using readerror::Kind;
    readerror::ExpectRefused(
        [&] {
            CStringToken token("Tools WidthTool { }");
            ++token;
            palette->Read(token);
        },
        {Kind::syntax, 1, 7, "WidthTool"});
    readerror::ExpectRefused(
        [&] {
            CStringToken token("Tools { Ruler 5");
            ++token;
            palette->Read(token);
        },
        {Kind::read, 0, 0, ""});
}

TEST_F(ToolsSectionTest, TheDesignReaderHandsTheSectionToTheViewsPalette) {
    BlockTool& width = GiveBlock(3010, "WidthTool");
    Design design;
    view->SetDesign(design);
    CStringToken token("Tools { WidthTool { Value 9 } } Setup { Layers 4 } End");
    design.Read(token, *view);
    EXPECT_EQ(width.value, 9);
    // What follows the section is read as the design's.
    EXPECT_EQ(design.Layers(), 4);
    view->SetDesign(TheDesign());
}

TEST_F(ToolsSectionTest, AFileWithoutTheSectionLeavesTheToolsAsTheyAre) {
    BlockTool& width = GiveBlock(3010, "WidthTool");
    width.value = 3;
    Design design;
    view->SetDesign(design);
    CStringToken token("Setup { Layers 4 } End");
    design.Read(token, *view);
    EXPECT_EQ(width.reads, 0);
    EXPECT_EQ(width.value, 3);
    view->SetDesign(TheDesign());
}

} // namespace
