// The design document's imports, headless: each command's chooser and reader, read errors, the
// PDF underlay, the sub-design spacing dialog and the step and repeat of sub-designs.
#include "app/CPPTavrinApp.h"
#include "app/CTavrinDocument.h"
#include "app/CWindowMenu.h"
#include "app/FileDialogs.h"

#include "support/RecordFixture.h"
#include "support/TemporaryFolder.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Signal.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/OptionDialogs.h"

#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/headless/HeadlessSession.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;
constexpr int32_t kInch = 2540000;
constexpr PaneIDT kXSpacing = FourCCId("ITM1");
constexpr PaneIDT kYSpacing = FourCCId("ITM2");
constexpr PaneIDT kMultiple = FourCCId("Mult");

// The design imported into: a part type, two parts and a trace between them.
const char* const kDesign = "Setup { Layers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10 }\n"
                            "Type R0805 { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 -40 0 0 U } "
                            "Pin 2 { A 0 0 40 0 0 U } }\n"
                            "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                            "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                            "Path L 1 { P R1-2 1040 1000 W 10 1500 1000 P R2-1 1960 1000 }\n"
                            "End\n";

// A sub-design: one part U1 half an inch from the origin, with its own net.
const char* const kSubDesign = "Type R0805 { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 -40 0 0 U } "
                               "Pin 2 { A 0 0 40 0 0 U } }\n"
                               "Part R0805 { Name U1 Loc { 500 500 } }\n"
                               "Signal SUB { U1-1 }\n"
                               "End\n";

// Design texts whose line 5 is a word no record starts with; what comes before it is good.
std::string BadLineFive(const std::string& firstFourLines) {
    return firstFourLines + "Bogus\nEnd\n";
}

// The parts named `name`, in list order.
std::vector<Part*> PartsNamed(Design& design, const std::string& name) {
    std::vector<Part*> found;
    for (const PartPtr& handle : design.AllParts()) {
        if (Part* part = handle.Ptr(); part != nullptr && part->Name() == name) {
            found.push_back(part);
        }
    }
    return found;
}

// A part's origin in mils.
using Mils = std::pair<int32_t, int32_t>;

std::vector<Mils> Origins(const std::vector<Part*>& parts) {
    std::vector<Mils> origins;
    for (const Part* part : parts) {
        origins.emplace_back(part->Origin().X() / kMil, part->Origin().Y() / kMil);
    }
    return origins;
}

// True when a path of the design has a peg at the point.
bool HasPathPegAt(Design& design, const Peg& point) {
    for (PegWeb* path : design.AllPaths()) {
        recordtest::OpCollect collect;
        path->ForAllPegs(collect);
        for (LayerPeg* peg : collect.pegs) {
            if (peg->Pos() == point) {
                return true;
            }
        }
    }
    return false;
}

// Writes a one-page PDF of 612 x 792 points.
void MakeLetterPdf(const std::filesystem::path& file) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), 612, 792);
    cairo_t* cr = cairo_create(pdf);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    ASSERT_EQ(cairo_surface_status(pdf), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(pdf);
}

// A named pipe that hands each reader who opens it the next of its texts, and the last one to
// any reader after that: a file whose content changes between one reading and the next. A
// reader takes its text in one read and stops there, as the design's readers do (a short read is
// the end of the data).
class ChangingFile {
public:
    ChangingFile(std::filesystem::path path, std::vector<std::string> texts)
        : path_(std::move(path)), texts_(std::move(texts)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            return;
        }
        // A reader that never reads keeps the pipe in being between the real readers, so that
        // what is written waits for the next of them.
        keeper_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        writer_ = ::open(path_.c_str(), O_WRONLY);
        if (keeper_ >= 0 && writer_ >= 0) {
            thread_ = std::thread([this] { Serve(); });
        }
    }
    ~ChangingFile() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        for (int fd : {writer_, keeper_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    ChangingFile(const ChangingFile&) = delete;
    ChangingFile& operator=(const ChangingFile&) = delete;

    bool Made() const { return thread_.joinable(); }

private:
    void Serve() {
        for (std::size_t next = 0; !stop_; ++next) {
            const std::string& text = texts_[std::min(next, texts_.size() - 1)];
            // One write below the pipe's atomic size: a reader takes it whole.
            if (::write(writer_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
                return;
            }
            // The next text once a reader has taken this one.
            int queued = 1;
            while (!stop_ && ::ioctl(writer_, FIONREAD, &queued) == 0 && queued > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    std::filesystem::path path_;
    std::vector<std::string> texts_;
    int keeper_ = -1;
    int writer_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Whether the document enables the command.
bool Enabled(CTavrinDocument& document, CommandT command) {
    bool enabled = false;
    bool usesMark = false;
    uint16_t mark = 0;
    std::string name;
    document.ProcessCommandStatus(command, enabled, usesMark, mark, name);
    return enabled;
}

// The command from the menu; for the sub-design, the chooser that its spacing dialog's OK runs.
void RunImport(CTavrinDocument& document, long command) {
    if (command == 1114) {
        document.Import_Text_Dialog(command);
    } else {
        document.ProcessCommand(command);
    }
}

class DocumentImportTest : public ::testing::Test {
protected:
    DocumentImportTest() {
        CTavrinWindow::RegisterClasses();
        RegisterOptionDialogClasses();
        app->MakeMenuBar();
        InstallWindowMenu(*app);
        document = new CTavrinDocument(app.get(), &boardFile);
        design = &document->GetDesign();
        view = document->MyView();
        // A board of 10 x 10 inches.
        view->Resize(10 * kInch, 10 * kInch);
        design->Resize(10 * kInch, 10 * kInch);
        DoOp::FlushAll();
    }
    ~DocumentImportTest() override {
        app.reset();
        gWindowMenu = nullptr;
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        PadType::DumpPads();
    }

    const std::vector<platform::Alert>& Alerts() { return session.Alerts().Shown(); }

    // The windows built from the spacing dialog's layout.
    static int SpacingDialogs() {
        int count = 0;
        for (LWindow* window : UDesktop::GetWindows()) {
            count += window->GetLayoutID() == 2043 ? 1 : 0;
        }
        return count;
    }

    // Opens the spacing dialog, types the spacings (mils) and the "multiple" check, and presses
    // OK, which runs the chooser: the file is the answer.
    void StepAndRepeat(CTavrinDocument& target, int32_t xMils, int32_t yMils, bool multiple,
                       const std::filesystem::path& file) {
        target.SetupSubDesignSpacingDialog();
        SubDesignSpacingDialog* dialog = target.SpacingDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->SetXSpacing(xMils * kMil);
        dialog->SetYSpacing(yMils * kMil);
        dialog->FindPaneByID(kMultiple)->SetValue(multiple ? 1 : 0);
        backend.AnswerChooseFile(file);
        backend.ClickPane(*dialog->FindPaneByID(msg_OK));
        backend.RunPending();
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    TemporaryFolder folder;
    std::filesystem::path boardFile = folder.Write("board.tav", kDesign);
    std::unique_ptr<CPPTavrinApp> app = std::make_unique<CPPTavrinApp>();
    CTavrinDocument* document = nullptr;
    Design* design = nullptr;
    CTavrinView* view = nullptr;
};

TEST_F(DocumentImportTest, EachCommandReadsTheChosenFileWithItsOwnReader) {
    struct Case {
        const char* name;
        long command;
        const char* file;
        std::string text;
        std::function<bool(CTavrinDocument&)> read;
    };
    const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n11\n"
                            "1.0\n21\n0.5\n0\nENDSEC\n0\nEOF\n";
    const Case cases[] = {
        {"library", 1041, "parts.lib",
         "Type C0603 { Pad A { Circle 30 } Pin 1 { A 0 0 0 0 0 U } }\nEnd\n",
         [](CTavrinDocument& d) { return d.GetDesign().GetLibraryPart("C0603") != nullptr; }},
        {"part list", 1042, "board.prt",
         "Part R0805 { Name R1 Value 4k7 Loc { 1000 1000 } }\nEnd\n",
         [](CTavrinDocument& d) {
             Part* part = d.GetDesign().GetNamedPart("R1");
             return part != nullptr && part->Value() == "4k7";
         }},
        {"net list", 1043, "board.net", "Signal GND { R1-1 R2-2 }\nEnd\n",
         [](CTavrinDocument& d) { return d.GetDesign().GetNamedSignal("GND") != nullptr; }},
        {"parts and nets", 1073, "both.txt",
         "Part R0805 { Name R3 Loc { 3000 1000 } }\nSignal VCC { R3-1 R1-1 }\nEnd\n",
         [](CTavrinDocument& d) {
             return d.GetDesign().GetNamedPart("R3") != nullptr &&
                    d.GetDesign().GetNamedSignal("VCC") != nullptr;
         }},
        // The view's block is applied, the tools' block skipped.
        {"setup", 1044, "TavrinSetup.rc",
         "View { Grid 50 50 }\nTools { }\nSetup { TraceWidth 12 }\nEnd\n",
         [](CTavrinDocument& d) {
             return d.MyView()->GridSizeX() == 50 * kMil &&
                    d.GetDesign().OuterTraceWidth() == 12 * kMil;
         }},
        {"DXF drawing, in inches", 1038, "outline.dxf", dxf,
         [](CTavrinDocument& d) { return HasPathPegAt(d.GetDesign(), Peg(kInch, kInch / 2)); }},
        {"sub-design at no offset", 1114, "sub.tav", kSubDesign,
         [](CTavrinDocument& d) { return d.GetDesign().GetNamedSignal("[1]SUB") != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTavrinDocument* fresh = new CTavrinDocument(app.get(), &boardFile);
        session.Alerts().Clear();
        backend.AnswerChooseFile(folder.Write(c.file, c.text));
        RunImport(*fresh, c.command);
        const FileChooserRequest& request = backend.LastFileChooser();
        EXPECT_EQ(request.preferenceKey, static_cast<uint32_t>(c.command));
        EXPECT_EQ(request.parent, fresh->GetWindow());
        EXPECT_FALSE(request.multiple);
        ASSERT_EQ(request.filters.size(), 1U);
        EXPECT_EQ(request.filters[0].extensions, ImportFileFilter().extensions);
        EXPECT_TRUE(c.read(*fresh));
        EXPECT_TRUE(Alerts().empty()) << Alerts().front().message;
        EXPECT_EQ(fresh->PendingCommand(), 0);
        EXPECT_FALSE(DoOp::HasStuff());
        fresh->GetDesign().SetDirty(false);
        fresh->Close();
    }
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

TEST_F(DocumentImportTest, AReadErrorShowsWhereItIsKeepsWhatCameBeforeAndEndsTheChooser) {
    const std::string part = "Part R0805 { Name R7 Loc { 3000 1000 } }\n";
    struct Case {
        const char* name;
        long command;
        std::string text;
        std::function<bool(Design&)> kept;
    };
    const Case cases[] = {
        {"library", 1041,
         BadLineFive("# a library\n\nType C0603 { Pad A { Circle 30 } Pin 1 { A 0 0 0 0 0 U } "
                     "}\n\n"),
         [](Design& d) { return d.GetLibraryPart("C0603") != nullptr; }},
        {"part list", 1042, BadLineFive("#\n#\n" + part + "\n"),
         [](Design& d) { return d.GetNamedPart("R7") != nullptr; }},
        {"net list", 1043, BadLineFive("#\nSignal GND { R1-1\nR2-2 }\n#\n"),
         [](Design& d) { return d.GetNamedSignal("GND") != nullptr; }},
        {"parts and nets", 1073, BadLineFive(part + "Signal VCC { R7-1 }\n#\n#\n"),
         [](Design& d) {
             return d.GetNamedPart("R7") != nullptr && d.GetNamedSignal("VCC") != nullptr;
         }},
        {"setup", 1044, BadLineFive("Setup { TraceWidth 12 }\n#\n#\n#\n"),
         [](Design& d) { return d.OuterTraceWidth() == 12 * kMil; }},
        {"sub-design", 1114, BadLineFive("#\n#\n#\nPart R0805 { Name U1 Loc { 500 500 } }\n"),
         [](Design& d) { return d.GetNamedPart("U1") != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTavrinDocument* fresh = new CTavrinDocument(app.get(), &boardFile);
        session.Alerts().Clear();
        backend.AnswerChooseFile(folder.Write("bad.txt", c.text));
        RunImport(*fresh, c.command);
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
        EXPECT_EQ(Alerts()[0].message, "Read Error");
        EXPECT_EQ(Alerts()[0].explanation, "Line: 5\nColumn: 1\nBogus");
        EXPECT_TRUE(c.kept(fresh->GetDesign()));
        EXPECT_EQ(fresh->PendingCommand(), 0);
        EXPECT_FALSE(DoOp::HasStuff());
        fresh->GetDesign().SetDirty(false);
        fresh->Close();
    }
}

TEST_F(DocumentImportTest, ACancelledChooserOrAFileThatCannotBeOpenedReadsNothing) {
    const std::string before = [&] {
        StringSave out;
        design->Write(out);
        return out.Text();
    }();
    backend.CancelFileChooser();
    document->Import_Text_Dialog(1042);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(document->PendingCommand(), 0);

    // A file gone between choosing and reading: one stop alert naming the file, with the reason;
    // a comparison reports no match and asks for no report.
    const struct {
        const char* name;
        long command;
    } commands[] = {
        {"library", 1041},        {"part list", 1042},     {"net list", 1043},
        {"parts and nets", 1073}, {"setup", 1044},         {"DXF drawing", 1038},
        {"compare nets", 1063},   {"compare parts", 1064}, {"sub-design", 1114},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        backend.AnswerChooseFile(folder.Path() / "gone.prt");
        RunImport(*document, c.command);
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
        EXPECT_EQ(Alerts()[0].message, "The file \u201Cgone.prt\u201D could not be opened.");
        EXPECT_EQ(Alerts()[0].explanation, "No such file or directory");
        EXPECT_EQ(document->PendingCommand(), 0);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        StringSave out;
        design->Write(out);
        EXPECT_EQ(out.Text(), before);
    }
}

TEST_F(DocumentImportTest, TheImportFilterAlsoPassesThePartialTextsButOpensStaysWithDesigns) {
    struct Case {
        const char* name;
        bool import;
        bool open;
    };
    const Case cases[] = {
        {"board.tav", true, true},       {"notes.TXT", true, true},
        {"drawing.dxf", true, true},     {"parts.lib", true, false},
        {"board.prt", true, false},      {"board.net", true, false},
        {"TavrinSetup.rc", true, false}, {"page.pdf", false, false},
        {"board.tav.bak", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path item = folder.Write(c.name, "x");
        EXPECT_EQ(ImportFileFilter().Passes(item), c.import);
        EXPECT_EQ(DesignFileFilter().Passes(item), c.open);
    }
}

TEST_F(DocumentImportTest, APdfThatCannotBeReadIsReportedAndTheOldUnderlayStays) {
    const std::filesystem::path letter = folder.Path() / "letter.pdf";
    MakeLetterPdf(letter);
    backend.AnswerChooseFile(letter);
    document->Import_PDF_Dialog();
    const FileChooserRequest& request = backend.LastFileChooser();
    EXPECT_EQ(request.preferenceKey, kSaveFolderKey);
    ASSERT_EQ(request.filters.size(), 1U);
    EXPECT_EQ(request.filters[0].extensions, PDFFileFilter().extensions);
    ASSERT_TRUE(view->HasUnderlay());
    EXPECT_TRUE(Alerts().empty());

    const std::pair<std::string, std::string> refused[] = {
        {"garbage.pdf", "not a PDF at all"},
        {"empty.pdf", ""},
    };
    for (const auto& [name, bytes] : refused) {
        SCOPED_TRACE(name);
        session.Alerts().Clear();
        backend.AnswerChooseFile(folder.Write(name, bytes));
        document->Import_PDF_Dialog();
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
        EXPECT_NE(Alerts()[0].message.find("could not be read: "), std::string::npos)
            << Alerts()[0].message;
        EXPECT_TRUE(view->HasUnderlay());
        EXPECT_EQ(document->PendingCommand(), 0);
    }
    EXPECT_NE(Alerts()[0].message.find("empty"), std::string::npos) << Alerts()[0].message;
}

TEST_F(DocumentImportTest, StepAndRepeat) {
    const std::filesystem::path sub = folder.Write("sub.tav", kSubDesign);
    struct Case {
        const char* name;
        int32_t xMils;
        int32_t yMils;
        bool multiple;
        std::vector<Mils> origins;
        bool selected;
    };
    std::vector<Mils> column;
    for (int32_t row = 0; row < 10; ++row) {
        column.emplace_back(500, 500 + row * 1000);
    }
    const Case cases[] = {
        {"once where its file puts it", 0, 0, false, {{500, 500}}, true},
        {"once at the spacings", 1000, 2000, false, {{1500, 2500}}, true},
        {"ten rows an inch apart on a 10-inch board", 0, 1000, true, column, false},
        {"two by two",
         5000,
         5000,
         true,
         {{500, 500}, {5500, 500}, {500, 5500}, {5500, 5500}},
         false},
        // A board narrower than one spacing reads nothing, and says nothing.
        {"narrower than one spacing", 10001, 0, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTavrinDocument* fresh = new CTavrinDocument(app.get(), &boardFile);
        fresh->MyView()->Resize(10 * kInch, 10 * kInch);
        session.Alerts().Clear();
        StepAndRepeat(*fresh, c.xMils, c.yMils, c.multiple, sub);
        const std::vector<Part*> copies = PartsNamed(fresh->GetDesign(), "U1");
        EXPECT_EQ(Origins(copies), c.origins);
        for (const Part* copy : copies) {
            EXPECT_EQ(copy->IsSelected(), c.selected);
        }
        EXPECT_TRUE(Alerts().empty());
        EXPECT_EQ(fresh->PendingCommand(), 0);
        EXPECT_EQ(fresh->SpacingDialog(), nullptr);
        // The moves of the last copy are final too: an undo moves nothing back.
        EXPECT_FALSE(DoOp::HasStuff());
        DoOp::UndoAll();
        EXPECT_EQ(Origins(PartsNamed(fresh->GetDesign(), "U1")), c.origins);
        fresh->GetDesign().SetDirty(false);
        fresh->Close();
    }
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

TEST_F(DocumentImportTest, AReadErrorInTheThirdCopyKeepsTwoAndLeavesNothingToUndo) {
    const std::filesystem::path sub = folder.Path() / "changing.tav";
    ChangingFile file(sub, {kSubDesign, kSubDesign, BadLineFive("#\n#\n#\n#\n")});
    ASSERT_TRUE(file.Made());
    StepAndRepeat(*document, 0, 1000, true, sub);
    const std::vector<Mils> kept = {{500, 500}, {500, 1500}};
    EXPECT_EQ(Origins(PartsNamed(*design, "U1")), kept);
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].explanation, "Line: 5\nColumn: 1\nBogus");
    EXPECT_EQ(document->PendingCommand(), 0);
    EXPECT_FALSE(DoOp::HasStuff());
    DoOp::UndoAll();
    EXPECT_EQ(Origins(PartsNamed(*design, "U1")), kept);
}

TEST_F(DocumentImportTest, MoreThanAThousandCopiesAskFirstAndCancelReadsNone) {
    const std::filesystem::path sub = folder.Write("sub.tav", kSubDesign);
    // 100 columns of a tenth of an inch and 20 rows of half an inch: 2,000 copies. Return
    // answers Cancel.
    StepAndRepeat(*document, 100, 500, true, sub);
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::CautionOkCancel);
    EXPECT_NE(Alerts()[0].message.find("2,000 copies"), std::string::npos) << Alerts()[0].message;
    EXPECT_TRUE(PartsNamed(*design, "U1").empty());
    EXPECT_EQ(document->PendingCommand(), 0);
}

TEST_F(DocumentImportTest, TheSpacingDialogIsOnePerDocumentAndCancellingItEndsTheCommand) {
    document->ProcessCommand(1114);
    SubDesignSpacingDialog* dialog = document->SpacingDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(document->PendingCommand(), 1114);
    EXPECT_FALSE(Enabled(*document, 1114));
    EXPECT_TRUE(Enabled(*document, 1041));
    document->SetupSubDesignSpacingDialog();
    EXPECT_EQ(document->SpacingDialog(), dialog);
    EXPECT_EQ(SpacingDialogs(), 1);

    // Cancel and the close box each close it and end the command.
    const std::vector<std::pair<const char*, std::function<void(LDialogBox&)>>> closings = {
        {"Cancel", [this](LDialogBox& d) { backend.ClickPane(*d.FindPaneByID(msg_Cancel)); }},
        {"close box", [](LDialogBox& d) { d.ClickInCloseBox(); }},
    };
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        document->SetupSubDesignSpacingDialog();
        ASSERT_NE(document->SpacingDialog(), nullptr);
        close(*document->SpacingDialog());
        backend.RunPending();
        EXPECT_EQ(document->SpacingDialog(), nullptr);
        EXPECT_EQ(SpacingDialogs(), 0);
        EXPECT_EQ(document->PendingCommand(), 0);
        EXPECT_TRUE(Enabled(*document, 1114));
    }

    // The dialog shows the last spacings taken; it goes with its document.
    StepAndRepeat(*document, 250, 750, false, folder.Write("sub.tav", kSubDesign));
    document->SetupSubDesignSpacingDialog();
    ASSERT_NE(document->SpacingDialog(), nullptr);
    EXPECT_EQ(document->SpacingDialog()->GetXSpacing(), 250 * kMil);
    EXPECT_EQ(document->SpacingDialog()->GetYSpacing(), 750 * kMil);
    document->GetDesign().SetDirty(false);
    document->Close();
    EXPECT_EQ(SpacingDialogs(), 0);
}

TEST_F(DocumentImportTest, AnImportWhileTheSpacingDialogIsOpenUsesItsOwnReader) {
    document->SetupSubDesignSpacingDialog();
    ASSERT_EQ(document->PendingCommand(), 1114);
    backend.AnswerChooseFile(folder.Write("more.lib", "Type C0603 { Pad A { Circle 30 } "
                                                      "Pin 1 { A 0 0 0 0 0 U } }\nEnd\n"));
    document->Import_Text_Dialog(1041);
    EXPECT_NE(design->GetLibraryPart("C0603"), nullptr);
    EXPECT_TRUE(PartsNamed(*design, "U1").empty());
    // The spacing dialog is still open, its command still pending.
    EXPECT_NE(document->SpacingDialog(), nullptr);
    EXPECT_EQ(document->PendingCommand(), 1114);

    // Its OK then imports the sub-design.
    SubDesignSpacingDialog* dialog = document->SpacingDialog();
    dialog->SetXSpacing(kInch);
    backend.AnswerChooseFile(folder.Write("sub.tav", kSubDesign));
    backend.ClickPane(*dialog->FindPaneByID(msg_OK));
    backend.RunPending();
    EXPECT_EQ(Origins(PartsNamed(*design, "U1")), (std::vector<Mils>{{1500, 500}}));
    EXPECT_EQ(document->PendingCommand(), 0);
    EXPECT_EQ(document->SpacingDialog(), nullptr);
    EXPECT_EQ(backend.LastFileChooser().preferenceKey, 1114U);
}

} // namespace
