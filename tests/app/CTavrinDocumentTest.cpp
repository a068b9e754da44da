// Tests of the design document and the application's documents, headless: opening, naming,
// saving, Save As, reverting, the design-rules dialog and the file filters.
#include "app/CTavrinDocument.h"
#include "app/CPPTavrinApp.h"
#include "app/CWindowMenu.h"
#include "app/FileDialogs.h"

#include "support/DocumentFixture.h"
#include "support/TemporaryFolder.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/StUndoableAction.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/OptionDialogs.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Resource ID under which `backend.AnswerDialog` queues answers for the rules dialog that
// `SetupDesignRules` runs; both rules-dialog tests use it.
constexpr ResIDT kRulesDialog = 2001;

// A small design: a part type with two pins, two parts of it and a trace between them. Line 12
// is the first part's record.
const char* const kDesign = "Setup {\n"                                             // 1
                            "Layers 4 TraceWidth 10 Spacing 10 SolderMaskRing 10\n" // 2
                            "}\n"                                                   // 3
                            "Type R0805 {\n"                                        // 4
                            "NameData { 0 0 0 0 }\n"                                // 5
                            "ValueData { 0 0 0 0 }\n"                               // 6
                            "Pad A { Rectangle 50 60 }\n"                           // 7
                            "Pin 1 { A 0 0 -40 0 0 U }\n"                           // 8
                            "Pin 2 { A 0 0 40 0 0 U }\n"                            // 9
                            "}\n"                                                   // 10
                            "# the parts\n"                                         // 11
                            "Part R0805 { Name R1 Loc { 1000 1000 } }\n"            // 12
                            "Part R0805 { Name R2 Loc { 2000 1000 } }\n"            // 13
                            "Path L 1 { P R1-2 1040 1000 W 10 1500 1000 P R2-1 1960 1000 }\n"
                            "End\n";

// The design with its line 13 broken: the bad token "Lox" stands at column 22.
std::string BrokenDesign() {
    // Copies `kDesign` and spoils only R2's record, so the reader still takes the setup, the type
    // and R1 before it fails. "Part R0805 { Name R2 " is 21 characters, which puts "Lox" at column
    // 22, as the opening cases expect.
    std::string text = kDesign;
    const std::string good = "Part R0805 { Name R2 Loc {";
    // `find` must succeed: if R2's record in `kDesign` ever changes, `find` returns npos and
    // `replace` throws `std::out_of_range` instead of making a broken design.
    text.replace(text.find(good), good.size(), "Part R0805 { Name R2 Lox {");
    return text;
}

// What the running rules dialog's layer-count field shows, and whether it takes typing.
class LayerFieldPeek : public LPeriodical {
public:
    // `StartRepeating` registers the peek so `SpendTime` runs on idle passes, including those of a
    // modal dialog's loop; the destructor unregisters it so no pass reaches a destroyed object.
    LayerFieldPeek() { StartRepeating(); }
    ~LayerFieldPeek() override { StopRepeating(); }
    LayerFieldPeek(const LayerFieldPeek&) = delete;
    LayerFieldPeek& operator=(const LayerFieldPeek&) = delete;

    // Finds the layer-count pane by ID in whatever modal dialog is current. It keeps only the
    // first sighting, so the record shows the field as the dialog opened it, before the queued
    // answer types into it: cases that type "2" there still expect "4".
    void SpendTime(const EventRecord&) override {
        LDialogBox* dialog = StDialogHandler::GetCurrentModalDialog();
        LPane* field = dialog != nullptr ? dialog->FindPaneByID(FourCCId("ITM1")) : nullptr;
        if (field != nullptr && !seen) {
            seen = true;
            field->GetDescriptor(text);
            enabled = field->IsEnabled();
        }
        StartRepeating();
    }

    // True once the field was found; tests check it so an empty `text` cannot pass by never having
    // been read.
    bool seen = false;
    // The field's descriptor at first sighting.
    std::string text;
    // Whether the field accepted typing when first seen; the rules cases expect it disabled
    // exactly when the design has parts.
    bool enabled = false;
};

// Uses the fixture's helpers (`NewDocument`, `Open`, `Title`, `Alerts`, `ReadWhole`) and its
// `backend`, `session`, `folder` and `app` members.
class DocumentTest : public DocumentFixture {};

TEST_F(DocumentTest, UntitledWindowsAreNumberedFromTheSecondEvenAfterTheFirstClosed) {
    // Read first so the expected titles hold whatever untitled windows earlier tests made. For
    // example, with a counter of 3, the first title is "untitled 4" and the second "untitled 5".
    const unsigned long before = CTavrinDocument::WindowCounter();
    CTavrinDocument& first = NewDocument();
    // Only the very first untitled window goes without a number; from then on the number is the
    // counter plus one.
    const std::string expectedFirst =
        before == 0 ? "untitled" : "untitled " + std::to_string(before + 1);
    EXPECT_EQ(Title(first), expectedFirst);
    EXPECT_FALSE(first.IsModified());
    EXPECT_FALSE(first.IsSpecified());
    // Closing the first does not give its number back: the next untitled window still takes
    // `before + 2`.
    first.Close();
    CTavrinDocument& second = NewDocument();
    EXPECT_EQ(Title(second), "untitled " + std::to_string(before + 2));
    // No answer was queued and none is left, so neither creating nor closing an unmodified
    // document asks anything.
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

TEST_F(DocumentTest, OpeningADesignFile) {
    // Each case gives the file's text (or a folder), whether a document should result, the parts
    // it must hold, and fragments of the single alert expected (empty for none).
    struct Case {
        const char* name;
        std::string text;
        bool directory;
        bool made;
        std::vector<const char*> parts;
        std::string alertMessage;
        std::string alertExplanation;
    };
    const Case cases[] = {
        {"a whole design", kDesign, false, true, {"R1", "R2"}, "", ""},
        {"a read error on line 13 keeps what came before",
         BrokenDesign(),
         false,
         true,
         {"R1"},
         "Lox",
         "Line: 13\nColumn: 22\nPart R0805 { Name R2 Lox { 2000 1000 } }"},
        {"a missing file", "", false, false, {}, "could not be opened", "No such file"},
        {"a folder", "", true, false, {}, "could not be opened", "directory"},
        {"a program's bytes are not a design",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0{\x90\xff\n\x01",
                     16),
         false,
         false,
         {},
         "could not be opened",
         "Not a Tavrin design"},
        {"a text of another kind is not a design",
         "#!/bin/sh\necho Part one\n",
         false,
         false,
         {},
         "could not be opened",
         "Not a Tavrin design"},
    };
    // Numbers the files board1.tav, board2.tav and so on, so no case meets a file or document left
    // by an earlier one.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        const std::string name = "board" + std::to_string(++index) + ".tav";
        std::filesystem::path file = folder.Path() / name;
        // A folder is made at the document path. Empty text without the folder flag writes
        // nothing, which gives the missing-file case.
        if (c.directory) {
            std::filesystem::create_directory(file);
        } else if (!c.text.empty()) {
            folder.Write(name, c.text);
        }
        // `Open` returns null when no document is made; the alert then explains why.
        CTavrinDocument* document = Open(file);
        // `ASSERT` ends the whole loop at the first case whose outcome differs, since later checks
        // would dereference a null document.
        ASSERT_EQ(document != nullptr, c.made);
        if (c.alertMessage.empty()) {
            EXPECT_TRUE(Alerts().empty());
        } else {
            ASSERT_EQ(Alerts().size(), 1U);
            EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
            EXPECT_NE(Alerts()[0].message.find(c.alertMessage), std::string::npos)
                << Alerts()[0].message;
            // A refused file's alert names the file, and its explanation need only contain the
            // reason. A file read in part gets an exact explanation: line, column and that line's
            // text.
            if (!c.made) {
                EXPECT_NE(Alerts()[0].message.find(name), std::string::npos);
                EXPECT_NE(Alerts()[0].explanation.find(c.alertExplanation), std::string::npos)
                    << Alerts()[0].explanation;
            } else {
                EXPECT_EQ(Alerts()[0].explanation, c.alertExplanation);
            }
        }
        // A refused file leaves no document registered under its path.
        if (document == nullptr) {
            EXPECT_TRUE(app->GetSubCommanders().empty() ||
                        LDocument::FindByFileSpec(file) == nullptr);
            continue;
        }
        // Both the window title and the design name are the bare file name, without the folder.
        EXPECT_EQ(Title(*document), name);
        EXPECT_EQ(document->GetDesign().Name(), name);
        EXPECT_TRUE(document->IsSpecified());
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(document->GetWindow()->HasModifiedMark());
        // `ReadIncomplete` is set exactly when a read error was alerted, which only the
        // broken-design case does.
        EXPECT_EQ(document->ReadIncomplete(), !c.alertMessage.empty());
        for (const char* part : c.parts) {
            EXPECT_NE(document->GetDesign().GetNamedPart(part), nullptr) << part;
        }
        // R2 comes after the bad token, so only the whole design has it; this catches a reader
        // that skips the bad record and goes on.
        EXPECT_EQ(document->GetDesign().GetNamedPart("R2") != nullptr, c.parts.size() == 2);
        document->Close();
    }
    // Every case closed its document, so nothing is left in the document list or under the
    // application.
    EXPECT_TRUE(LDocument::GetDocumentList().empty());
    EXPECT_TRUE(app->GetSubCommanders().empty());
}

TEST_F(DocumentTest, TheReadErrorAlertCutsALongLineBeforeAWholeCharacter) {
    // Line 1 holds 126 bytes of a comment and then a two-byte character, which would end at byte
    // 128: the line shown stops before it.
    const std::string longLine = "#" + std::string(125, 'x') + "\xC3\xA9 more";
    // The file's second line holds the bad token, so opening raises a read-error alert whose
    // explanation ends with a line of text.
    const std::filesystem::path file =
        folder.Write("long.tav", longLine + "\nSetup { Layers 4 } Part R0805 { Lox } End\n");
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(Alerts().size(), 1U);
    const std::string& explanation = Alerts()[0].explanation;
    // The shown line is whatever follows the explanation's last newline.
    const std::string shown = explanation.substr(explanation.rfind('\n') + 1);
    // At most 127 bytes, and no 0xC3 lead byte, so the shown line has no half of the two-byte
    // character.
    EXPECT_LE(shown.size(), 127U);
    EXPECT_EQ(shown.find("\xC3"), std::string::npos);
}

TEST_F(DocumentTest, AFileAlreadyOpenComesToTheFrontWithoutASecondDocument) {
    const std::filesystem::path file = folder.Write("board.tav", kDesign);
    CTavrinDocument* first = Open(file);
    ASSERT_NE(first, nullptr);
    // A new document comes to the front, so the checks below can see the first window come back.
    CTavrinDocument& other = NewDocument();
    EXPECT_EQ(UDesktop::FetchTopRegular(), other.GetWindow());
    // The same file by another path.
    EXPECT_EQ(Open(folder.Path() / "." / "board.tav"), nullptr);
    EXPECT_EQ(LDocument::GetDocumentList().size(), 2U);
    EXPECT_EQ(UDesktop::FetchTopRegular(), first->GetWindow());
    // The remembered last file is the path as first opened, not the dotted path given second.
    EXPECT_EQ(CPPTavrinApp::LastOpenedFile(), file);
}

TEST_F(DocumentTest, OpenChoosesDesignFilesAndOpensEveryOneChosen) {
    const std::filesystem::path one = folder.Write("one.tav", kDesign);
    // An upper-case .TXT name, which the design filter passes, as the filter test shows.
    const std::filesystem::path two = folder.Write("two.TXT", kDesign);
    backend.AnswerChooseFiles({one, two});
    // The queued answer picks both files, so one command opens two documents.
    app->ProcessCommand(cmd_Open, nullptr);
    const FileChooserRequest& request = backend.LastFileChooser();
    // The chooser allows several files, keeps its folder under the open key, and offers the design
    // filter alone.
    EXPECT_TRUE(request.multiple);
    EXPECT_EQ(request.preferenceKey, kOpenFolderKey);
    ASSERT_EQ(request.filters.size(), 1U);
    EXPECT_EQ(request.filters[0].extensions, DesignFileFilter().extensions);
    EXPECT_NE(LDocument::FindByFileSpec(one), nullptr);
    EXPECT_NE(LDocument::FindByFileSpec(two), nullptr);
    // Cancelled, nothing opens.
    backend.CancelFileChooser();
    app->ProcessCommand(cmd_Open, nullptr);
    EXPECT_EQ(LDocument::GetDocumentList().size(), 2U);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

TEST_F(DocumentTest, TheFiltersPassFoldersAndTheirExtensionsInAnyLetterCase) {
    // A folder whose name looks like a PDF file; it has no .pdf extension of its own, yet both
    // filters pass it.
    std::filesystem::create_directory(folder.Path() / "sub.pdf.d");
    struct Case {
        const char* name;
        bool design;
        bool pdf;
    };
    // "tav" and ".tav" have nothing before an extension, so neither counts as a design file, and
    // "board.tav.bak" ends in .bak. "missing.tav" is never created.
    const Case cases[] = {
        {"board.tav", true, false},      {"BOARD.TAV", true, false},    {"notes.txt", true, false},
        {"outline.Dxf", true, false},    {"page.pdf", false, true},     {"PAGE.PDF", false, true},
        {"board.tav.bak", false, false}, {"tav", false, false},         {".tav", false, false},
        {"sub.pdf.d", true, true},       {"missing.tav", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path item = folder.Path() / c.name;
        // The folder and the missing name are the two entries not written as files.
        if (std::string(c.name) != "sub.pdf.d" && std::string(c.name) != "missing.tav") {
            folder.Write(c.name, "x");
        }
        EXPECT_EQ(DesignFileFilter().Passes(item), c.design);
        EXPECT_EQ(PDFFileFilter().Passes(item), c.pdf);
        // Even the all-files filter passes only what exists, so the missing name fails every
        // filter.
        EXPECT_EQ(AllFilesFilter().Passes(item), std::string(c.name) != "missing.tav");
    }
}

TEST_F(DocumentTest, SaveAsProposesTheTitleWithTheExtensionTav) {
    // 300 characters come before the dot, so the ".txt" lies beyond the first 255 characters and
    // is not taken as an extension.
    const std::string longTitle = std::string(300, 'a') + ".txt";
    // The text after the last dot is replaced by ".tav": "my.board.dxf" becomes "my.board.tav". A
    // title without a dot gets ".tav" appended, and so does ".hidden", whose only dot starts the
    // name.
    const std::pair<std::string, std::string> cases[] = {
        {"board.txt", "board.tav"},
        {"board.tav", "board.tav"},
        {"untitled 2", "untitled 2.tav"},
        {"my.board.dxf", "my.board.tav"},
        {".hidden", ".hidden.tav"},
        // The extension is looked for in the first 255 characters only.
        {longTitle, longTitle + ".tav"},
    };
    for (const auto& [title, proposed] : cases) {
        SCOPED_TRACE(title);
        EXPECT_EQ(ProposedSaveName(title), proposed);
    }
}

TEST_F(DocumentTest, SaveAsOntoTheFileOfAnotherOpenDocumentIsRefused) {
    const std::filesystem::path file = folder.Write("board.tav", kDesign);
    // Keeps board.tav open in one document, so the untitled one's Save As aims at a file another
    // document stands for.
    ASSERT_NE(Open(file), nullptr);
    CTavrinDocument& untitled = NewDocument();
    const std::string title = Title(untitled);
    backend.AnswerSaveFile(file);
    // The chooser proposes the untitled title plus ".tav" and hangs on the document's window; the
    // queued answer picks the open file.
    untitled.ProcessCommand(cmd_SaveAs, nullptr);
    EXPECT_EQ(backend.LastFileChooser().proposedName, title + ".tav");
    EXPECT_EQ(backend.LastFileChooser().parent, untitled.GetWindow());
    // Refused with one Stop alert naming the file. The file keeps its text, and the document stays
    // untitled with the same title.
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
    EXPECT_NE(Alerts()[0].message.find("board.tav"), std::string::npos);
    EXPECT_EQ(ReadWhole(file), kDesign);
    EXPECT_FALSE(untitled.IsSpecified());
    EXPECT_EQ(Title(untitled), title);
    // Cancel saves nothing.
    backend.CancelFileChooser();
    untitled.ProcessCommand(cmd_SaveAs, nullptr);
    EXPECT_FALSE(untitled.IsSpecified());
    EXPECT_EQ(folder.Entries(), 1U);
}

TEST_F(DocumentTest, TheFirstSaveIntoAFileReadInPartAsksFirst) {
    const std::string broken = BrokenDesign();
    const std::filesystem::path file = folder.Write("broken.tav", broken);
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->ReadIncomplete());
    // Drops the read-error alert from `Open`, so only the save's question is counted.
    session.Alerts().Clear();
    // Cancel is queued for the caution question the save asks.
    session.Alerts().QueueAnswer(platform::kAlertCancel);
    // Marks the design changed, as an edit would, so the save has changes to write.
    document->GetDesign().SetDirty(true);
    document->ProcessCommand(cmd_Save, nullptr);
    ASSERT_EQ(Alerts().size(), 1U);
    // The question names the file. After Cancel, the file keeps the broken text and the document
    // stays both modified and read-in-part, so the next save asks again.
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::CautionOkCancel);
    EXPECT_NE(Alerts()[0].message.find("broken.tav"), std::string::npos);
    EXPECT_EQ(ReadWhole(file), broken);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->ReadIncomplete());
}

TEST_F(DocumentTest, TheRulesDialog) {
    // Lengths typed in mils are expected in design units as multiples of `kMil`: "12" typed gives
    // `12 * kMil`.
    constexpr int32_t kMil = 2540;
    // Marks cases where the board width is not checked against the design; the view's width must
    // then equal its width before the dialog.
    constexpr int32_t kUnchanged = -1;
    const PaneIDT kLayers = FourCCId("ITM1");
    const PaneIDT kWidth = FourCCId("ITM2");
    const PaneIDT kOuterWidth = FourCCId("ITM4");
    struct Case {
        const char* name;
        bool withParts;
        std::vector<std::pair<PaneIDT, std::string>> typed;
        MessageT button;
        int layers;
        int32_t width; // kUnchanged: as before
        int32_t outerWidth;
        bool modified;
        std::vector<std::string> refusals;
    };
    // In the refusal cases the bad value gets an alert and the dialog stays open. The loop then
    // types a width of 4000 and an outer width of 10 and presses OK, so those cases expect 4000
    // mils, 10 mils and a modified document.
    const Case cases[] = {
        {"OK without change leaves the document clean",
         false,
         {},
         msg_OK,
         4,
         kUnchanged,
         10 * kMil,
         false,
         {}},
        {"Cancel changes nothing",
         false,
         {{kLayers, "2"}, {kWidth, "5000"}},
         msg_Cancel,
         4,
         kUnchanged,
         10 * kMil,
         false,
         {}},
        {"an empty design takes a new layer count and size",
         false,
         {{kLayers, "2"}, {kWidth, "5000"}},
         msg_OK,
         2,
         5000 * kMil,
         10 * kMil,
         true,
         {}},
        // The layer count cannot be typed into: it is disabled.
        {"a design with parts keeps its layer count",
         true,
         {{kOuterWidth, "12"}},
         msg_OK,
         4,
         kUnchanged,
         12 * kMil,
         true,
         {}},
        {"a board width of 0 is refused and the dialog stays",
         false,
         {{kWidth, "0"}},
         msg_OK,
         4,
         4000 * kMil,
         10 * kMil,
         true,
         {"board width"}},
        {"a negative trace width is refused",
         false,
         {{kOuterWidth, "-3"}},
         msg_OK,
         4,
         4000 * kMil,
         10 * kMil,
         true,
         {"outer trace width"}},
    };
    // Only cases with parts open this file; the others use a new empty document.
    const std::filesystem::path file = folder.Write("parts.tav", kDesign);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        CTavrinDocument* document = c.withParts ? Open(file) : &NewDocument();
        ASSERT_NE(document, nullptr);
        Design& design = document->GetDesign();
        // The view's width before the dialog, for cases that expect the size unchanged.
        const int32_t widthBefore = document->MyView()->ImageWidth();
        // Queues what the backend does inside the dialog: menu choices, typing, and a button
        // press.
        DialogAnswer& answer = backend.AnswerDialog(kRulesDialog);
        // Lives only for this case's dialog run and is destroyed at the end of each round.
        LayerFieldPeek peek;
        // The lengths are typed in mils.
        answer.ChooseItem(FourCCId("MMl2"), 1).ChooseItem(FourCCId("MMl4"), 1);
        for (const auto& [pane, text] : c.typed) {
            answer.SetText(pane, text);
        }
        answer.Press(c.button);
        // The second OK is queued on the same answer, after the first press met the refusal alert.
        if (!c.refusals.empty()) {
            // Refused, the dialog stays open: good values, and OK again.
            answer.SetText(kWidth, "4000").SetText(kOuterWidth, "10").Press(msg_OK);
        }
        // Runs the modal dialog, which consumes every queued step; `RemainingAnswers` then shows
        // none was left unused.
        document->SetupDesignRules();
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        // New documents and the opened file both start with 4 layers, which the field shows before
        // any typing.
        EXPECT_TRUE(peek.seen);
        EXPECT_EQ(peek.text, "4");
        EXPECT_EQ(peek.enabled, !c.withParts);
        EXPECT_EQ(design.Layers(), c.layers);
        const int32_t width = c.width == kUnchanged ? widthBefore : c.width;
        EXPECT_EQ(document->MyView()->ImageWidth(), width);
        // The design's board width is checked only where the case sets one; for unchanged cases
        // only the view is compared.
        if (c.width != kUnchanged) {
            EXPECT_EQ(design.BoardWidth(), width);
        }
        EXPECT_EQ(design.OuterTraceWidth(), c.outerWidth);
        EXPECT_EQ(document->IsModified(), c.modified);
        // One Stop alert per refusal, in order, each naming the refused field.
        ASSERT_EQ(Alerts().size(), c.refusals.size());
        for (std::size_t i = 0; i < c.refusals.size(); ++i) {
            EXPECT_EQ(Alerts()[i].kind, platform::AlertKind::Stop);
            EXPECT_NE(Alerts()[i].message.find(c.refusals[i]), std::string::npos)
                << Alerts()[i].message;
        }
        // Cleared so `Close` does not open the save-changes dialog, for which no answer is queued.
        design.SetDirty(false);
        document->Close();
    }
}

// A new design is 10 inches square for the view and the design alike, and its rules dialog shows
// that size.
TEST_F(DocumentTest, ANewDesignIsTenInchesSquareWhereverItsSizeIsShown) {
    const PaneIDT kWidth = FourCCId("ITM2");
    const PaneIDT kHeight = FourCCId("ITM3");
    CTavrinDocument& document = NewDocument();
    // Ten inches in design units, used for the view's and the design's width and height.
    const int32_t tenInches = 10 * Design::dotsPerInch;
    EXPECT_EQ(document.MyView()->ImageWidth(), tenInches);
    EXPECT_EQ(document.MyView()->ImageHeight(), tenInches);
    EXPECT_EQ(document.GetDesign().BoardWidth(), tenInches);
    EXPECT_EQ(document.GetDesign().BoardHeight(), tenInches);
    // In millimetres.
    backend.AnswerDialog(kRulesDialog)
        .ChooseItem(FourCCId("MMl2"), 2)
        .ChooseItem(FourCCId("MMl3"), 2)
        .ExpectText(kWidth, "254 ")
        .ExpectText(kHeight, "254 ")
        .Press(msg_Cancel);
    document.SetupDesignRules();
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

TEST_F(DocumentTest, ChoosersRememberTheirFolderPerKeyInTheConfigurationFolder) {
    // Saves the current value so it can be restored at the end. Only `EXPECT` checks come in
    // between, so the restore always runs.
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous != nullptr ? previous : "";
    // Points the configuration folder into the temporary folder, so remembered folders are written
    // there and not in the user's own configuration.
    setenv("XDG_CONFIG_HOME", (folder.Path() / "config").c_str(), 1);
    std::filesystem::create_directory(folder.Path() / "a");
    std::filesystem::create_directory(folder.Path() / "b");
    // Nothing is remembered before the first `RememberFolder`.
    EXPECT_EQ(RememberedFolder(1), std::nullopt);
    // Keys are kept apart, and remembering key 1 again replaces its folder: both keys end on b.
    RememberFolder(1, folder.Path() / "a");
    RememberFolder(2, folder.Path() / "b");
    RememberFolder(1, folder.Path() / "b");
    EXPECT_EQ(RememberedFolder(1), folder.Path() / "b");
    EXPECT_EQ(RememberedFolder(2), folder.Path() / "b");
    // The record lives under the configuration folder in its own subfolder.
    EXPECT_EQ(RememberedFoldersFile(), folder.Path() / "config" / "tavrin-pcb" / "chooser-folders");
    // A folder that is gone is not offered.
    std::filesystem::remove(folder.Path() / "b");
    EXPECT_EQ(RememberedFolder(2), std::nullopt);
    if (previous != nullptr) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace

namespace {

TEST_F(DocumentTest, TheBoardViewTakesTheKeysOfItsWindow) {
    CTavrinDocument& document = NewDocument();
    // A new document's view takes keyboard commands at once; a document opened afterwards takes
    // them over.
    EXPECT_EQ(LCommander::GetTarget(), document.MyView());
    CTavrinDocument* opened = Open(folder.Write("board.tav", kDesign));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(LCommander::GetTarget(), opened->MyView());
}

} // namespace

namespace {

TEST_F(DocumentTest, RevertRereadsTheFileAndKeepsWhatWasReadBeforeAnError) {
    const std::filesystem::path file = folder.Write("board.tav", kDesign);
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    // Marks the design changed; the window shows its modified mark.
    document->GetDesign().SetDirty(true);
    EXPECT_TRUE(document->GetWindow()->HasModifiedMark());
    // Replaces the file behind the open document with the broken design, so the revert meets a
    // read error.
    folder.Write("board.tav", BrokenDesign());
    // The revert is confirmed; the read error is shown.
    session.Alerts().QueueAnswer(platform::kAlertOk);
    document->ProcessCommand(cmd_Revert, nullptr);
    ASSERT_EQ(Alerts().size(), 2U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::CautionOkCancel);
    EXPECT_NE(Alerts()[1].message.find("Lox"), std::string::npos);
    Design& design = document->GetDesign();
    // The design now holds what was read before the error: R1 is back and R2 is gone. The revert
    // leaves it unmodified but read in part.
    EXPECT_NE(design.GetNamedPart("R1"), nullptr);
    EXPECT_EQ(design.GetNamedPart("R2"), nullptr);
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->GetWindow()->HasModifiedMark());
    EXPECT_TRUE(document->ReadIncomplete());

    // A whole file again: everything is back, and the read is whole.
    folder.Write("board.tav", kDesign);
    // Called directly rather than through the command; with the whole file back, R2 returns and
    // the read counts as whole again.
    document->DoRevert();
    EXPECT_NE(design.GetNamedPart("R2"), nullptr);
    EXPECT_FALSE(document->ReadIncomplete());

    // A file that is gone leaves the design as it was.
    std::filesystem::remove(file);
    // A missing file throws `DesignOpenFailure` and leaves the design as it was, with both parts.
    EXPECT_THROW(document->DoRevert(), DesignOpenFailure);
    EXPECT_NE(design.GetNamedPart("R1"), nullptr);
    EXPECT_NE(design.GetNamedPart("R2"), nullptr);
}

// An empty file is an empty design of that name; a file that is no design, opened or reverted
// to, is refused and leaves no document standing for it whose save would replace it.
TEST_F(DocumentTest, AnEmptyFileIsAnEmptyDesignAndAFileThatIsNoDesignIsNotTakenForOne) {
    const std::filesystem::path empty = folder.Write("empty.tav", "");
    // An empty file opens with no alert as an empty, unmodified, wholly read design named after
    // the file.
    CTavrinDocument* document = Open(empty);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Title(*document), "empty.tav");
    EXPECT_TRUE(document->GetDesign().IsEmpty());
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->ReadIncomplete());
    // Saved, the file holds the design, which opens again.
    document->GetDesign().SetDirty(true);
    // Saving writes a full design text; the file then contains an "End" line and opens again
    // without an alert.
    document->ProcessCommand(cmd_Save, nullptr);
    const std::string saved = ReadWhole(empty);
    EXPECT_NE(saved.find("\nEnd\n"), std::string::npos) << saved;
    document->Close();
    document = Open(empty);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(Alerts().empty());
    document->Close();

    // The length is given explicitly because the bytes include nulls; built from the literal
    // alone, the string would stop at the first null.
    const std::string program("\x7f"
                              "ELF\x02\x01\x01\0\0\0{\x90",
                              13);
    const std::filesystem::path notDesign = folder.Write("program.tav", program);
    // Refused: no document is left, and the file keeps its bytes.
    EXPECT_EQ(Open(notDesign), nullptr);
    EXPECT_TRUE(LDocument::GetDocumentList().empty());
    EXPECT_EQ(ReadWhole(notDesign), program);

    const std::filesystem::path file = folder.Write("board.tav", kDesign);
    // Opens a good design, then replaces its file behind the document, so only the revert meets
    // the bad bytes.
    document = Open(file);
    ASSERT_NE(document, nullptr);
    folder.Write("board.tav", program);
    // The revert must throw, with a reason saying the file is no design; reaching the next line
    // means it took the bytes as a design.
    try {
        document->DoRevert();
        ADD_FAILURE() << "reverted to a file that is no design";
    } catch (const DesignOpenFailure& failure) {
        EXPECT_NE(failure.Reason().find("Not a Tavrin design"), std::string::npos)
            << failure.Reason();
    }
    // The refused revert keeps both parts and writes nothing: the file still holds the bytes.
    EXPECT_NE(document->GetDesign().GetNamedPart("R1"), nullptr);
    EXPECT_NE(document->GetDesign().GetNamedPart("R2"), nullptr);
    EXPECT_EQ(ReadWhole(file), program);
}

TEST_F(DocumentTest, ClosingAModifiedDocumentFollowsTheAskToSaveAnswer) {
    // Resource ID under which the save-changes dialog's answer is queued.
    constexpr ResIDT kSaveChanges = 1000;
    const std::filesystem::path file = folder.Write("board.tav", kDesign);
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    document->GetDesign().SetDirty(true);
    // Cancel in the save-changes dialog stops the close: the document stays listed and modified.
    backend.AnswerDialog(kSaveChanges).Press(msg_Cancel);
    document->ProcessCommand(cmd_Close, nullptr);
    ASSERT_EQ(LDocument::GetDocumentList().size(), 1U);
    EXPECT_TRUE(document->IsModified());
    // Don't Save closes without writing: the file keeps its original text.
    backend.AnswerDialog(kSaveChanges).Press(msg_DontSave);
    document->ProcessCommand(cmd_Close, nullptr);
    EXPECT_TRUE(LDocument::GetDocumentList().empty());
    EXPECT_EQ(ReadWhole(file), kDesign);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

} // namespace

namespace {

// The titles of the Window menu's window items, in order.
std::vector<std::string> WindowItems() {
    std::vector<std::string> titles;
    // Follows the Window menu's own order, so the tests can check where a renamed window's item
    // ends up.
    for (const LWindow* window : gWindowMenu->Windows()) {
        std::string title;
        window->GetDescriptor(title);
        titles.push_back(title);
    }
    return titles;
}

TEST_F(DocumentTest, SaveWritesTheViewTheToolsAndTheDesignAndReadsBackTheSame) {
    const std::filesystem::path file = folder.Write("board.tav", kDesign);
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    // Changes the zoom, so the saved view differs from the default and the read-back can show it
    // was kept.
    document->MyView()->ZoomIn();
    document->GetDesign().SetDirty(true);
    EXPECT_TRUE(document->GetWindow()->HasModifiedMark());
    document->ProcessCommand(cmd_Save, nullptr);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->GetWindow()->HasModifiedMark());
    const std::string saved = ReadWhole(file);
    // The saved text starts with the View section, with Tools before Setup and "End" plus a
    // newline at the very end.
    EXPECT_EQ(saved.rfind("View", 0), 0U) << saved.substr(0, 40);
    const std::size_t tools = saved.find("\nTools");
    const std::size_t setup = saved.find("\nSetup");
    EXPECT_NE(tools, std::string::npos);
    EXPECT_LT(tools, setup);
    EXPECT_NE(saved.find("Name R2"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 4), "End\n");
    // The zoom after `ZoomIn`, compared once the file is read again.
    const int32_t zoom = document->MyView()->DotsPerPixel();
    document->Close();

    // Read back: the view as it was saved; written again, the same text.
    document = Open(file);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->MyView()->DotsPerPixel(), zoom);
    // Marked changed so the second save writes; the rewritten text must match the first byte for
    // byte.
    document->GetDesign().SetDirty(true);
    document->ProcessCommand(cmd_Save, nullptr);
    EXPECT_EQ(ReadWhole(file), saved);
}

TEST_F(DocumentTest, UndoBackToTheSavedStateClearsTheModifiedMarkAndRedoSetsItAgain) {
    const std::filesystem::path file = folder.Write("board.tav", kDesign);
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    Design& design = document->GetDesign();
    // One undoable edit: R1 is moved inside an action that `Commit` records for undo.
    const auto moveR1 = [&] {
        StUndoableAction action(*document->MyView(), 2);
        design.MovePart(*design.GetNamedPart("R1"), Peg(0, 100 * 2540));
        action.Commit();
    };
    // Checks on every call that the window's mark agrees with `IsModified`.
    const auto modified = [&] {
        EXPECT_EQ(document->GetWindow()->HasModifiedMark(), document->IsModified());
        return document->IsModified();
    };
    // The same undo command is sent each time: after an undo it redoes, so two calls undo and then
    // redo.
    const auto toggle = [&] { ASSERT_TRUE(app->ProcessCommand(cmd_Undo, nullptr)); };

    // Undone back to the file as opened, the design is not modified; redone, it is again.
    ASSERT_FALSE(modified());
    moveR1();
    EXPECT_TRUE(modified());
    // Two rounds show that repeated undo and redo keep returning to the opened state and back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        toggle();
        EXPECT_FALSE(modified());
        toggle();
        EXPECT_TRUE(modified());
    }

    // Saved after the edit: undoing leaves the saved state, redoing comes back to it.
    document->ProcessCommand(cmd_Save, nullptr);
    ASSERT_FALSE(modified());
    toggle();
    EXPECT_TRUE(modified());
    toggle();
    EXPECT_FALSE(modified());

    // A design changed before the edit stays modified when the edit is undone.
    design.SetDirty(true);
    moveR1();
    toggle();
    EXPECT_TRUE(modified());
    toggle();
    EXPECT_TRUE(modified());
}

// The settings of the tools and the blocks of tools that do not read theirs yet go through a save
// and a second open as the file had them.
TEST_F(DocumentTest, SaveKeepsTheToolsSectionTheFileHad) {
    // The exact text of a Tools section, trailing spaces included; the save must write it again
    // unchanged.
    const std::string tools = "Tools {\nWidthTool {\nWidth 12 \nSpacing 10 \n}\n"
                              "DrawTool {\nWidth 10 \nSpacing 10 \nLine \n}\n"
                              "ChangePadTool {\nConPadType Circle \nConWidth 60 \n"
                              "ConHeight 50 \nConSpacing 0 \nIsoPadType Circle \n"
                              "IsoWidth 50 \nIsoHeight 50 \nIsoSpacing 0 \n}\n}\n\n";
    const std::filesystem::path file = folder.Write("board.tav", tools + kDesign);
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    document->GetDesign().SetDirty(true);
    document->ProcessCommand(cmd_Save, nullptr);
    const std::string saved = ReadWhole(file);
    // Found after a newline, since the saved file starts with the View section rather than Tools.
    EXPECT_NE(saved.find("\n" + tools), std::string::npos) << saved;
    document->Close();

    // A second open and save gives the same text, so what the first save wrote reads back as
    // written.
    document = Open(file);
    ASSERT_NE(document, nullptr);
    document->GetDesign().SetDirty(true);
    document->ProcessCommand(cmd_Save, nullptr);
    EXPECT_EQ(ReadWhole(file), saved);
}

TEST_F(DocumentTest, AFailingSaveShowsTheErrorAndKeepsTheOldFileAndTheChanges) {
    // The save's temporary file beside a name this long would pass the longest name a folder
    // takes: the save fails before the old file is touched, whoever runs the test.
    const std::string name = std::string(240, 'b') + ".tav";
    const std::filesystem::path file = folder.Write(name, kDesign);
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    document->GetDesign().SetDirty(true);
    document->ProcessCommand(cmd_Save, nullptr);
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
    // The exact message gives the file name in curly quotes and the system's reason. The document
    // stays modified and marked, and the old file keeps its text.
    EXPECT_EQ(Alerts()[0].message, "Could not save \u201C" + name + "\u201D: File name too long");
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->GetWindow()->HasModifiedMark());
    EXPECT_EQ(ReadWhole(file), kDesign);
}

// A file whose permissions forbid writing it is replaced only when the user says so: Cancel (the
// default) keeps it and the changes; OK replaces it, and it stays read-only.
TEST_F(DocumentTest, ASaveOverAReadOnlyFileAsksFirst) {
    // Runs once with Cancel and once with OK queued for the save's question.
    for (const int answer : {platform::kAlertCancel, platform::kAlertOk}) {
        SCOPED_TRACE(answer == platform::kAlertOk ? "OK" : "Cancel");
        const std::filesystem::path file = folder.Write("locked.tav", kDesign);
        // Read-only for owner, group and others.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
        CTavrinDocument* document = Open(file);
        ASSERT_NE(document, nullptr);
        // Drops any alerts from opening, so only the save's question is counted.
        session.Alerts().Clear();
        session.Alerts().QueueAnswer(answer);
        document->GetDesign().SetDirty(true);
        document->ProcessCommand(cmd_Save, nullptr);
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::CautionOkCancel);
        EXPECT_EQ(Alerts()[0].message, "The file is read-only. Replace it?");
        EXPECT_NE(Alerts()[0].explanation.find("locked.tav"), std::string::npos);
        // Cancel keeps the changes and the old text; OK writes the design and clears the modified
        // state.
        EXPECT_EQ(document->IsModified(), answer == platform::kAlertCancel);
        EXPECT_EQ(ReadWhole(file) == kDesign, answer == platform::kAlertCancel);
        // Either way, the file's permission bits end up read-only for all three classes.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                      std::filesystem::perms::others_read);
        document->Close();
        // Removed so the next round's `Write` does not meet a read-only file.
        std::filesystem::remove(file);
    }
}

TEST_F(DocumentTest, SaveAsMakesTheNewFileTheDocuments) {
    const std::filesystem::path other = folder.Write("other.tav", kDesign);
    ASSERT_NE(Open(other), nullptr);
    CTavrinDocument& document = NewDocument();
    const std::string untitled = Title(document);
    // Window items come in opening order: the opened file first, then the untitled window.
    EXPECT_EQ(WindowItems(), (std::vector<std::string>{"other.tav", untitled}));
    // A failing save: an alert, and the document as it was.
    const std::filesystem::path tooLong = folder.Path() / (std::string(240, 'n') + ".tav");
    backend.AnswerSaveFile(tooLong);
    document.ProcessCommand(cmd_SaveAs, nullptr);
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
    // The failed Save As leaves the document untitled, with the same title.
    EXPECT_FALSE(document.IsSpecified());
    EXPECT_EQ(Title(document), untitled);
    EXPECT_FALSE(std::filesystem::exists(tooLong));

    // A good one: file, title, design name and the Window menu item (now last) follow.
    ASSERT_NE(Open(folder.Write("third.tav", kDesign)), nullptr);
    document.GetDesign().SetDirty(true);
    const std::filesystem::path file = folder.Path() / "new.tav";
    backend.AnswerSaveFile(file);
    // Brings the untitled window to the front before it is saved.
    document.GetWindow()->Select();
    // Save on an unspecified document goes through the Save As chooser: it proposes the title plus
    // ".tav" under the save folder key.
    document.ProcessCommand(cmd_Save, nullptr);
    EXPECT_EQ(backend.LastFileChooser().proposedName, untitled + ".tav");
    EXPECT_EQ(backend.LastFileChooser().preferenceKey, kSaveFolderKey);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(document.IsSpecified());
    // The document now stands for new.tav: its title, its design name and its menu item follow the
    // new name.
    EXPECT_TRUE(document.UsesFileSpec(file));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(Title(document), "new.tav");
    EXPECT_EQ(document.GetDesign().Name(), "new.tav");
    // Though its window was selected, the renamed item is now listed last, after third.tav.
    EXPECT_EQ(WindowItems(), (std::vector<std::string>{"other.tav", "third.tav", "new.tav"}));
    // Save now writes into the new file without asking.
    document.GetDesign().SetDirty(true);
    document.ProcessCommand(cmd_Save, nullptr);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    // Closing takes the window out of the menu.
    document.Close();
    EXPECT_EQ(WindowItems(), (std::vector<std::string>{"other.tav", "third.tav"}));
}

TEST_F(DocumentTest, AfterSaveAsAFileReadInPartIsSavedWithoutAsking) {
    const std::filesystem::path file = folder.Write("broken.tav", BrokenDesign());
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    // Drops the read-error alert from opening, so the next check sees only what Save As raises.
    session.Alerts().Clear();
    const std::filesystem::path copy = folder.Path() / "copy.tav";
    backend.AnswerSaveFile(copy);
    // Save As into a new file asks nothing, clears `ReadIncomplete`, and leaves the partly read
    // original untouched.
    document->ProcessCommand(cmd_SaveAs, nullptr);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FALSE(document->ReadIncomplete());
    EXPECT_EQ(ReadWhole(file), BrokenDesign());
    // Confirmed with OK, the first save into the file read in part replaces it.
    document = Open(file);
    ASSERT_NE(document, nullptr);
    session.Alerts().Clear();
    // OK answers the caution question, so the save replaces the broken file and the read no longer
    // counts as partial.
    session.Alerts().QueueAnswer(platform::kAlertOk);
    document->GetDesign().SetDirty(true);
    document->ProcessCommand(cmd_Save, nullptr);
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::CautionOkCancel);
    EXPECT_NE(ReadWhole(file), BrokenDesign());
    EXPECT_FALSE(document->ReadIncomplete());
}

} // namespace
