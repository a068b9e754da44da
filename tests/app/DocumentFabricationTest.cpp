// Tests of the design document's fabrication exports (the Gerber, PostScript, DXF and milling sets
// in their folders beside the design file, the milling dialog and the "scam" word) and of the
// revision check-in with RCS's "ci", headless.
#include "app/CPPTavrinApp.h"
#include "app/CTavrinDocument.h"
#include "app/CWindowMenu.h"

#include "support/DesignTexts.h"
#include "support/FileContents.h"
#include "support/GerberPlot.h"
#include "support/TemporaryFolder.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/GerberOptions.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/OptionDialogs.h"

#include "platform/core/StringLists.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/UCursor.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr ResIDT kRulesDialog = 2001;
constexpr ResIDT kGerberOptionsDialog = 2036;

// Two copper layers, two placed parts joined by a trace, and R3 left deferred (no location).
const std::string kDesign = designtext::JoinedResistors(2, "Part R0805 { Name R3 }\n");

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Item707(int index) {
    return std::string(GetIndString(707, index));
}

// The message of the WriteError the call throws; nothing when it throws none.
std::optional<std::string> WriteErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const WriteError& error) {
        return std::string(error.Message());
    }
    return std::nullopt;
}

std::string Expected707(int index) {
    return WriteError(707, static_cast<short>(index)).Message();
}

// How many alerts had been shown when a modal dialog first ran.
class AlertsWhenADialogRuns : public LPeriodical {
public:
    explicit AlertsWhenADialogRuns(const platform::HeadlessAlertService& alerts) : alerts_(alerts) {
        StartRepeating();
    }
    ~AlertsWhenADialogRuns() override { StopRepeating(); }
    AlertsWhenADialogRuns(const AlertsWhenADialogRuns&) = delete;
    AlertsWhenADialogRuns& operator=(const AlertsWhenADialogRuns&) = delete;

    void SpendTime(const EventRecord&) override {
        if (StDialogHandler::GetCurrentModalDialog() != nullptr && !count) {
            count = alerts_.Shown().size();
        }
        StartRepeating();
    }

    std::optional<std::size_t> count;

private:
    const platform::HeadlessAlertService& alerts_;
};

// Runs `body` as a user that folder permissions bind: this process for an ordinary user; for
// the superuser, a child process that becomes "nobody" first. True when `body` gives true.
bool AsOrdinaryUser(const std::function<bool()>& body) {
    if (::geteuid() != 0) {
        return body();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether "ci" is found on the search path.
bool HaveCheckIn() {
    return std::system("command -v ci >/dev/null 2>&1") == 0;
}

// The working folder, changed for the life of the object.
class StWorkingFolder {
public:
    explicit StWorkingFolder(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~StWorkingFolder() { std::filesystem::current_path(before_); }
    StWorkingFolder(const StWorkingFolder&) = delete;
    StWorkingFolder& operator=(const StWorkingFolder&) = delete;

private:
    std::filesystem::path before_;
};

// The search path, set for the life of the object.
class StSearchPath {
public:
    explicit StSearchPath(const std::string& path) {
        if (const char* old = std::getenv("PATH")) {
            before_ = old;
        }
        ::setenv("PATH", path.c_str(), 1);
    }
    ~StSearchPath() {
        if (before_) {
            ::setenv("PATH", before_->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }
    StSearchPath(const StSearchPath&) = delete;
    StSearchPath& operator=(const StSearchPath&) = delete;

private:
    std::optional<std::string> before_;
};

class DocumentFabricationTest : public ::testing::Test {
protected:
    DocumentFabricationTest() {
        CTavrinWindow::RegisterClasses();
        RegisterOptionDialogClasses();
        app->MakeMenuBar();
        InstallWindowMenu(*app);
    }
    ~DocumentFabricationTest() override {
        app.reset();
        gWindowMenu = nullptr;
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        PadType::DumpPads();
    }

    CTavrinDocument& Open(const std::filesystem::path& file) {
        app->OpenDocument(file);
        auto* document = dynamic_cast<CTavrinDocument*>(LDocument::FindByFileSpec(file));
        if (document == nullptr) {
            throw std::runtime_error("the design did not open");
        }
        return *document;
    }
    CTavrinDocument& OpenDesign(const std::string& name = "board.tav") {
        return Open(folder.Write(name, kDesign));
    }
    CTavrinDocument& NewDocument() {
        backend.AnswerDialog(kRulesDialog).Press(msg_OK);
        auto* document = dynamic_cast<CTavrinDocument*>(app->MakeNewDocument());
        if (document == nullptr) {
            throw std::runtime_error("no new document");
        }
        return *document;
    }
    const std::vector<platform::Alert>& Alerts() { return session.Alerts().Shown(); }
    // The text of the message line of the document's palette.
    static std::string MessageLine(CTavrinDocument& document) {
        const auto* line = dynamic_cast<const LEditField*>(
            document.MyToolBox()->FindPaneByID(CToolBox::kCommandLineID));
        return line != nullptr ? line->GetDescriptor() : std::string("(no message line)");
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    TemporaryFolder folder;
    std::unique_ptr<CPPTavrinApp> app = std::make_unique<CPPTavrinApp>();
};

// ---- The fabrication exports ----

TEST_F(DocumentFabricationTest, AnUntitledDesignIsRefusedWithNothingMade) {
    CTavrinDocument& document = NewDocument();
    const std::size_t entries = folder.Entries();
    const std::filesystem::path before = std::filesystem::current_path();
    EXPECT_EQ(WriteErrorOf([&] { document.WriteGerber(); }), Expected707(18));
    EXPECT_EQ(WriteErrorOf([&] { document.WriteDXF(); }), Expected707(18));
    EXPECT_EQ(WriteErrorOf([&] { document.WritePostScript(); }), Expected707(18));
    EXPECT_EQ(WriteErrorOf([&] { document.WriteSCAM(50000); }), Expected707(18));
    EXPECT_EQ(folder.Entries(), entries);
    EXPECT_FALSE(std::filesystem::exists(before / "GerberFiles"));
    EXPECT_FALSE(std::filesystem::exists(before / "DXF_Files"));
    EXPECT_FALSE(std::filesystem::exists(before / "PostScriptFiles"));
    EXPECT_FALSE(std::filesystem::exists(before / "sCAM_Files"));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

// The folder of each set, as it stands before the export, and what the export makes of it.
TEST_F(DocumentFabricationTest, EachSetGoesIntoItsFolderMadeOrReused) {
    struct Set {
        const char* name;
        const char* folder;
        std::function<void(CTavrinDocument&)> write;
        bool options;
        const char* fileOfSet;
        int folderError;
    };
    const Set sets[] = {
        {"Gerber", "GerberFiles", [](CTavrinDocument& d) { d.WriteGerber(); }, true, "LAYER1.GBR",
         19},
        {"DXF", "DXF_Files", [](CTavrinDocument& d) { d.WriteDXF(); }, false, "pads1.dxf", 23},
        {"PostScript", "PostScriptFiles", [](CTavrinDocument& d) { d.WritePostScript(); }, true,
         "LAYER1.EPS", 21},
        {"sCAM", "sCAM_Files", [](CTavrinDocument& d) { d.WriteSCAM(50000); }, false, "layer1.sCAM",
         25},
    };
    enum class Before { Nothing, FolderWithAFile, PlainFile };
    struct Case {
        const char* name;
        Before before;
    };
    const Case cases[] = {
        {"no folder yet: made", Before::Nothing},
        {"a folder of that name: reused, its other files kept", Before::FolderWithAFile},
        {"a plain file of that name: the folder error", Before::PlainFile},
    };
    CTavrinDocument& document = OpenDesign();
    for (const Set& set : sets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(set.name) + ": " + c.name);
            const std::filesystem::path out = folder.Path() / set.folder;
            std::filesystem::remove_all(out);
            if (c.before == Before::FolderWithAFile) {
                std::filesystem::create_directory(out);
                std::ofstream(out / "notes.txt") << "mine";
            } else if (c.before == Before::PlainFile) {
                std::ofstream(out) << "not a folder";
            }
            if (set.options && c.before != Before::PlainFile) {
                backend.AnswerDialog(kGerberOptionsDialog).Press(msg_OK);
            }
            const std::optional<std::string> error = WriteErrorOf([&] { set.write(document); });
            EXPECT_EQ(backend.RemainingAnswers(), 0U);
            backend.ClearScript();
            if (c.before == Before::PlainFile) {
                EXPECT_EQ(error, Expected707(set.folderError));
                EXPECT_EQ(ReadWholeFile(out), "not a folder");
                continue;
            }
            EXPECT_EQ(error, std::nullopt) << *error;
            ASSERT_TRUE(std::filesystem::is_directory(out));
            const std::vector<std::string> names = Names(out);
            EXPECT_NE(std::find(names.begin(), names.end(), set.fileOfSet), names.end());
            const bool kept = std::find(names.begin(), names.end(), "notes.txt") != names.end();
            EXPECT_EQ(kept, c.before == Before::FolderWithAFile);
            // The message line says how many files went where.
            const std::size_t written = names.size() - (kept ? 1 : 0);
            EXPECT_EQ(MessageLine(document),
                      "Wrote " + std::to_string(written) + " files to " + set.folder);
            if (kept) {
                EXPECT_EQ(ReadWholeFile(out / "notes.txt"), "mine");
            }
        }
    }
    // Nothing was written anywhere else beside the design.
    EXPECT_EQ(Names(folder.Path()),
              (std::vector<std::string>{"DXF_Files", "GerberFiles", "PostScriptFiles", "board.tav",
                                        "sCAM_Files"}));
    EXPECT_EQ(ReadWholeFile(folder.Path() / "board.tav"), kDesign);
}

TEST_F(DocumentFabricationTest, AFolderThatCannotBeWrittenGivesThePlaceError) {
    CTavrinDocument& document = OpenDesign();
    struct Case {
        const char* name;
        const char* folder;
        std::function<void()> write;
        int placeError;
    };
    const Case cases[] = {
        {"Gerber", "GerberFiles", [&] { document.WriteGerber(); }, 20},
        {"DXF", "DXF_Files", [&] { document.WriteDXF(); }, 24},
        {"sCAM", "sCAM_Files", [&] { document.WriteSCAM(50000); }, 26},
    };
    // The folder is reached by the ordinary user the test may become; the output folder is not
    // writable.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path out = folder.Path() / c.folder;
        std::filesystem::create_directory(out);
        std::filesystem::permissions(
            out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        const std::string expected = Expected707(c.placeError);
        const bool placeError = AsOrdinaryUser([&] {
            // No options dialog may run: an unexpected one fails the headless run.
            return WriteErrorOf(c.write) == expected;
        });
        EXPECT_TRUE(placeError);
        std::filesystem::permissions(out, std::filesystem::perms::owner_all);
        EXPECT_TRUE(std::filesystem::is_empty(out));
    }
}

TEST_F(DocumentFabricationTest, TheGerberSetIsCheckedFirstAndWrittenWhateverTheCheckFinds) {
    CTavrinDocument& document = OpenDesign();
    const std::filesystem::path out = folder.Path() / "GerberFiles";
    struct Case {
        const char* name;
        MessageT answer;
        bool written;
    };
    const Case cases[] = {
        {"options cancelled: no file", msg_Cancel, false},
        {"options OK: the set, despite the deferred part", msg_OK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        std::filesystem::remove_all(out);
        AlertsWhenADialogRuns peek(session.Alerts());
        // A step that changes nothing gives the dialog an idle moment before its answer.
        backend.AnswerDialog(kGerberOptionsDialog)
            .SetValue(FourCCId("Norm"),
                      document.GetDesign().MyGerberOptions().Get(GerberOptions::NormalLayers))
            .Press(c.answer);
        document.WriteGerber();
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        // The check's alert comes first (the labels may add the missing-glyph alert after).
        ASSERT_FALSE(Alerts().empty());
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::CautionOk);
        EXPECT_EQ(Alerts()[0].message, "Parts remain in deferred list.");
        EXPECT_EQ(peek.count, std::optional<std::size_t>(1U)) << "the options ran before the check";
        ASSERT_TRUE(std::filesystem::is_directory(out));
        EXPECT_EQ(std::filesystem::is_empty(out), !c.written);
        if (c.written) {
            const std::vector<std::string> names = Names(out);
            for (const char* file : {"LAYER1.GBR", "LAYER2.GBR", "IPC356.TXT", "BOM.TXT"}) {
                EXPECT_NE(std::find(names.begin(), names.end(), file), names.end()) << file;
            }
        }
        EXPECT_EQ(UCursor::GetCurrent(), kArrowCursor);
    }
    // The DXF set is not checked: no alert.
    session.Alerts().Clear();
    document.WriteDXF();
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "DXF_Files" / "silk1.dxf"));
    EXPECT_EQ(UCursor::GetCurrent(), kArrowCursor);
}

// The set is drawn on the board the design file gives (the mirror axis of mirrored layers), with
// the names shown as the window shows them; the same set as the design writes with those labels
// itself.
TEST_F(DocumentFabricationTest, TheGerberSetTakesTheBoardsSizeAndTheViewsLabels) {
    // The parts' names have a size here, so that they are drawn when shown.
    std::string design = std::string("View { Width 6 Height 4 HideNames }\n") + kDesign;
    const std::string noName = "NameData { 0 0 0 0 }";
    design.replace(design.find(noName), noName.size(), "NameData { 50 0 100 0 }");
    CTavrinDocument& document = Open(folder.Write("board.tav", design));
    CTavrinView& view = *document.MyView();
    ASSERT_FALSE(view.ShowNames());
    const Design::ImageSize image = document.GetDesign().PlotImage();
    EXPECT_EQ(image.width, 6 * Design::dotsPerInch);
    EXPECT_EQ(image.height, 4 * Design::dotsPerInch);
    document.GetDesign().MyGerberOptions().Set(GerberOptions::NormalLayersFlipOdd, true);
    document.GetDesign().MyGerberOptions().Set(GerberOptions::NormalLayersFlipEven, true);
    backend.AnswerDialog(kGerberOptionsDialog).Press(msg_OK);
    document.WriteGerber();
    const std::filesystem::path written = folder.Path() / "GerberFiles";
    EXPECT_NE(ReadWholeFile(written / "LAYER1.GBR").find("about X = 3.0000 in"), std::string::npos);

    struct Case {
        const char* name;
        bool names;
        bool same;
    };
    const Case cases[] = {
        {"the view's labels", false, true},
        {"names shown", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder reference;
        document.GetDesign().WriteGerberSet(reference.Path(), c.names, view.ShowValues());
        ASSERT_EQ(Names(reference.Path()), Names(written));
        bool same = true;
        for (const std::string& name : Names(written)) {
            same = same && ReadWholeFile(written / name) == ReadWholeFile(reference.Path() / name);
        }
        EXPECT_EQ(same, c.same);
    }
}

// A design without a view block is plotted on its whole board: its pads 14 inches out, past a
// new board's 10 inches, stay on the mirrored film, turned over about the middle of the board
// (a window's 10-inch image put P2 four inches off the film).
TEST_F(DocumentFabricationTest, AMirroredPlotOfABoardWithoutAViewBlockHoldsTheWholeBoard) {
    const std::string design = "Setup { Layers 2 }\n"
                               "Type TP { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
                               "Part TP { Name P1 Loc { 500 1000 } }\n"
                               "Part TP { Name P2 Loc { 14000 1000 } }\n";
    CTavrinDocument& document = Open(folder.Write("board.tav", design));
    ASSERT_EQ(document.MyView()->ImageWidth(), Design::kNewBoardSize);
    document.GetDesign().MyGerberOptions().Set(GerberOptions::NormalLayersFlipOdd, true);
    backend.AnswerDialog(kGerberOptionsDialog).Press(msg_OK);
    document.WriteGerber();
    const gerbertest::Plot plot =
        gerbertest::ParsePlot(ReadWholeFile(folder.Path() / "GerberFiles" / "LAYER1.GBR"));
    // The image reaches past P2's pad to the edge of its mask opening, 35 mils beyond its
    // centre: x is written as 14035 - x mils, the film's axis half way.
    const double mil = Design::dotsPerInch / 1000.0;
    EXPECT_EQ(document.GetDesign().PlotImage().width, 14035 * 2540);
    std::vector<double> flashedX;
    for (const gerbertest::Flash& flash : plot.flashes) {
        flashedX.push_back(flash.at.x / mil);
    }
    std::sort(flashedX.begin(), flashedX.end());
    EXPECT_EQ(flashedX, (std::vector<double>{35.0, 13535.0}));
    ASSERT_EQ(plot.comments.size(), 1u);
    EXPECT_NE(plot.comments[0].find("about X = 7.0175 in"), std::string::npos) << plot.comments[0];
}

TEST_F(DocumentFabricationTest, ThePostScriptSetIsCheckedFirstAndCancelWritesNothing) {
    CTavrinDocument& document = OpenDesign();
    const std::filesystem::path out = folder.Path() / "PostScriptFiles";
    struct Case {
        const char* name;
        MessageT answer;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"options cancelled: no file", msg_Cancel, {}},
        {"options OK: copper, mask and silk",
         msg_OK,
         {"LAYER1.EPS", "LAYER2.EPS", "MASK1.EPS", "MASK2.EPS", "SILK1.EPS", "SILK2.EPS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        std::filesystem::remove_all(out);
        backend.AnswerDialog(kGerberOptionsDialog).Press(c.answer);
        document.WritePostScript();
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        ASSERT_FALSE(Alerts().empty());
        EXPECT_EQ(Alerts()[0].message, "Parts remain in deferred list.");
        EXPECT_EQ(Names(out), c.files);
        EXPECT_EQ(UCursor::GetCurrent(), kArrowCursor);
    }
}

// The milling dialog of command 1049: half a millimetre proposed, a tool of no width refused with
// the dialog left open, OK writing the set with the width typed.
TEST_F(DocumentFabricationTest, TheMillingDialogProposesHalfAMillimetreAndRefusesNoWidth) {
    CTavrinDocument& document = OpenDesign();
    const std::filesystem::path out = folder.Path() / "sCAM_Files";
    EXPECT_TRUE(document.ProcessCommand(1049, nullptr));
    ScamOptionsDialog* dialog = document.ScamDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetWidth(), 50000);
    // The keyboard is the dialog's while it is open, the board view's again after it.
    auto keyboardIn = [](const LCommander* commander) {
        for (const LCommander* target = LCommander::GetTarget(); target != nullptr;
             target = target->GetSuperCommander()) {
            if (target == commander) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(keyboardIn(dialog));
    // Cancel closes it, writing nothing; the command opens it again.
    backend.ClickPane(*dialog->FindPaneByID(msg_Cancel));
    backend.RunPending();
    EXPECT_EQ(document.ScamDialog(), nullptr);
    EXPECT_EQ(LCommander::GetTarget(), document.MyView());
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(document.ProcessCommand(1049, nullptr));
    dialog = document.ScamDialog();
    ASSERT_NE(dialog, nullptr);
    // The command again brings the same dialog forward.
    EXPECT_TRUE(document.ProcessCommand(1049, nullptr));
    EXPECT_EQ(document.ScamDialog(), dialog);
    for (const int32_t width : {0, -2540}) {
        SCOPED_TRACE(width);
        session.Alerts().Clear();
        dialog->SetWidth(width);
        backend.ClickPane(*dialog->FindPaneByID(msg_OK));
        backend.RunPending();
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
        EXPECT_EQ(Alerts()[0].message, Item707(35));
        EXPECT_NE(Alerts()[0].explanation.find("Tool width"), std::string::npos);
        EXPECT_EQ(document.ScamDialog(), dialog);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    session.Alerts().Clear();
    dialog->SetWidth(25400);
    backend.ClickPane(*dialog->FindPaneByID(msg_OK));
    backend.RunPending();
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(document.ScamDialog(), nullptr);
    EXPECT_EQ(LCommander::GetTarget(), document.MyView());
    EXPECT_EQ(Names(out), (std::vector<std::string>{"layer1.sCAM", "layer2.sCAM"}));
    // The isolation tool's lines carry the width typed, in micrometres.
    EXPECT_NE(ReadWholeFile(out / "layer1.sCAM").find(",1,254\r\n"), std::string::npos);
    EXPECT_EQ(MessageLine(document), "Wrote 2 files to sCAM_Files");
}

// "scam" on the command line writes what the dialog writes with the same width.
TEST_F(DocumentFabricationTest, TheScamWordWritesTheDialogsFiles) {
    CTavrinDocument& document = OpenDesign();
    const std::filesystem::path out = folder.Path() / "sCAM_Files";
    document.ProcessCommand(1049, nullptr);
    ASSERT_NE(document.ScamDialog(), nullptr);
    backend.ClickPane(*document.ScamDialog()->FindPaneByID(msg_OK));
    backend.RunPending();
    const auto byDialog = FolderContents(out);
    ASSERT_EQ(byDialog.size(), 2U);
    std::filesystem::remove_all(out);
    document.GetWindow()->Select();
    backend.KeyDown('/');
    backend.TypeText("50000 scam");
    backend.KeyDown(char_Return);
    backend.RunPending();
    EXPECT_EQ(FolderContents(out), byDialog);
    EXPECT_TRUE(Alerts().empty() || Alerts().back().kind != platform::AlertKind::Stop);
}

// ---- The modified mark ----

// For its life, answers every alert with OK and notes the window's modified mark as the alert
// shows: an output's alerts show while it runs (the Gerber set's missing glyph among them).
class MarkWhenAlerted : public platform::AlertService {
public:
    explicit MarkWhenAlerted(const CTavrinDocument& document)
        : document_(document), previous_(platform::AlertService::Install(this)) {}
    ~MarkWhenAlerted() override { platform::AlertService::Install(previous_); }
    MarkWhenAlerted(const MarkWhenAlerted&) = delete;
    MarkWhenAlerted& operator=(const MarkWhenAlerted&) = delete;

    int Show(const platform::Alert&) override {
        marks.push_back(document_.GetWindow()->HasModifiedMark());
        return platform::kAlertOk;
    }

    std::vector<bool> marks;

private:
    const CTavrinDocument& document_;
    platform::AlertService* previous_;
};

// Every output of the design, run through its command: it leaves the design's modified mark as
// it found it, set or clear.
TEST_F(DocumentFabricationTest, OutputsLeaveTheModifiedMarkAsTheyFoundIt) {
    // The parts' names have a size, so that the plots draw their labels.
    std::string design = kDesign;
    const std::string noName = "NameData { 0 0 0 0 }";
    design.replace(design.find(noName), noName.size(), "NameData { 50 0 100 0 }");
    CTavrinDocument& document = Open(folder.Write("board.tav", design));
    const std::filesystem::path nets = folder.Write("other.net", "Signal X { R1-1 R2-2 }\nEnd\n");
    const std::filesystem::path parts = folder.Write("other.prt", "Part R0805 { Name R9 }\nEnd\n");
    struct Case {
        const char* name;
        CommandT command;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"Gerber set", 1018, [&] { backend.AnswerDialog(kGerberOptionsDialog).Press(msg_OK); }},
        {"Gerber set, options cancelled", 1018,
         [&] { backend.AnswerDialog(kGerberOptionsDialog).Press(msg_Cancel); }},
        {"DXF set", 1019, [] {}},
        {"PostScript set", 1039, [&] { backend.AnswerDialog(kGerberOptionsDialog).Press(msg_OK); }},
        {"net list", 1037, [&] { backend.AnswerSaveFile(folder.Path() / "board.net"); }},
        {"part list", 1036, [&] { backend.AnswerSaveFile(folder.Path() / "board.prt"); }},
        {"library", 1035, [&] { backend.AnswerSaveFile(folder.Path() / "board.lib"); }},
        {"setup", 1045, [&] { backend.AnswerSaveFile(folder.Path() / "board.rc"); }},
        {"a copy", 1106, [&] { backend.AnswerSaveFile(folder.Path() / "copy.tav"); }},
        {"net comparison", 1063,
         [&] {
             backend.AnswerChooseFile(nets);
             backend.AnswerSaveFile(folder.Path() / "NetDifferences.txt");
         }},
        {"part comparison", 1064,
         [&] {
             backend.AnswerChooseFile(parts);
             backend.AnswerSaveFile(folder.Path() / "PartDifferences.txt");
         }},
    };
    for (const Case& c : cases) {
        for (const bool modified : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (modified ? ", modified" : ", unmodified"));
            session.Alerts().Clear();
            document.SetModified(modified);
            c.answer();
            MarkWhenAlerted peek(document);
            EXPECT_TRUE(document.ProcessCommand(c.command, nullptr));
            EXPECT_EQ(backend.RemainingAnswers(), 0U);
            backend.ClearScript();
            EXPECT_EQ(document.IsModified(), modified);
            EXPECT_EQ(document.GetWindow()->HasModifiedMark(), modified);
            // Nor does the window's mark change while the output runs.
            for (const bool shown : peek.marks) {
                EXPECT_EQ(shown, modified);
            }
        }
    }
    // The milling set, written with the width its dialog or its word gives.
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "milling set, modified" : "milling set, unmodified");
        document.SetModified(modified);
        document.WriteSCAM(50000);
        EXPECT_EQ(document.IsModified(), modified);
        EXPECT_EQ(document.GetWindow()->HasModifiedMark(), modified);
    }
}

// A choice the user changes in the photoplot options is a change of the design, kept only when
// the dialog is left with OK.
TEST_F(DocumentFabricationTest, AChangedPhotoplotOptionMarksTheDesignModified) {
    CTavrinDocument& document = OpenDesign();
    const PaneIDT silk = GerberOptions::DialogPaneIDs()[GerberOptions::SilkLayersFlipOdd];
    struct Case {
        const char* name;
        bool change;
        MessageT answer;
        bool modified;
    };
    const Case cases[] = {
        {"OK with the choices as they were", false, msg_OK, false},
        {"OK with a changed choice", true, msg_OK, true},
        {"Cancel with a changed choice", true, msg_Cancel, false},
        {"OK with the choice changed back", true, msg_OK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.SetModified(false);
        const GerberOptions before = document.GetDesign().MyGerberOptions();
        const bool mirrored = before.Get(GerberOptions::SilkLayersFlipOdd);
        backend.AnswerDialog(kGerberOptionsDialog)
            .SetValue(silk, (c.change ? !mirrored : mirrored) ? 1 : 0)
            .Press(c.answer);
        EXPECT_TRUE(document.ProcessCommand(1018, nullptr));
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
        EXPECT_EQ(document.IsModified(), c.modified);
        EXPECT_EQ(document.GetDesign().MyGerberOptions().Get(GerberOptions::SilkLayersFlipOdd),
                  c.change && c.answer == msg_OK ? !mirrored : mirrored);
    }
}

// ---- The revision check-in ----

TEST_F(DocumentFabricationTest, CheckInTakesAnyFileNameAsOneArgument) {
    if (!HaveCheckIn()) {
        GTEST_SKIP() << "ci (RCS) is not installed";
    }
    const StWorkingFolder inFolder(folder.Path());
    // A path longer than 511 bytes, through two folders.
    const std::string deep = std::string(200, 'd') + "/" + std::string(200, 'e');
    std::filesystem::create_directories(folder.Path() / deep);
    const std::string names[] = {
        "board with blanks.tav",
        "it's \"quoted\".tav",
        "$(touch x).tav",
        "a; touch x; b.tav",
        "`touch x`.tav",
        deep + "/" + std::string(150, 'f') + ".tav",
        "rev,v.tav",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 40));
        session.Alerts().Clear();
        CTavrinDocument& document = OpenDesign(name);
        const std::filesystem::path file = folder.Path() / name;
        document.DoArchive();
        EXPECT_TRUE(Alerts().empty()) << Alerts()[0].message << "\n" << Alerts()[0].explanation;
        const std::filesystem::path revisions = folder.Path() / (name + ",v");
        ASSERT_TRUE(std::filesystem::exists(revisions));
        EXPECT_NE(ReadWholeFile(revisions).find("Tavrin"), std::string::npos);
        EXPECT_EQ(ReadWholeFile(file), kDesign);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
        EXPECT_EQ(UCursor::GetCurrent(), kArrowCursor);
        document.Close();
    }
}

TEST_F(DocumentFabricationTest, AModifiedDesignIsSavedBeforeItIsCheckedIn) {
    if (!HaveCheckIn()) {
        GTEST_SKIP() << "ci (RCS) is not installed";
    }
    CTavrinDocument& document = OpenDesign();
    document.GetDesign().SetTraceWidth(12 * 2540, 12 * 2540);
    document.GetDesign().SetDirty(true);
    document.DoArchive();
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FALSE(document.IsModified());
    const std::string saved = ReadWholeFile(folder.Path() / "board.tav");
    EXPECT_NE(saved, kDesign);
    EXPECT_NE(saved.find("TraceWidth 12"), std::string::npos);
    // The revision holds the saved text.
    EXPECT_NE(ReadWholeFile(folder.Path() / "board.tav,v").find("TraceWidth 12"),
              std::string::npos);
}

TEST_F(DocumentFabricationTest, AFailingSaveStopsTheCheckIn) {
    // A name this long leaves no room for the save's temporary file beside it: the save fails
    // whoever runs the test.
    const std::string name = std::string(240, 'b') + ".tav";
    CTavrinDocument& document = OpenDesign(name);
    document.GetDesign().SetDirty(true);
    document.DoArchive();
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].message, "Could not save \u201C" + name + "\u201D: File name too long");
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / (name + ",v")));
    EXPECT_EQ(ReadWholeFile(folder.Path() / name), kDesign);
}

TEST_F(DocumentFabricationTest, ADesignNamedLikeARevisionFileIsNotCheckedIn) {
    // "ci" would take "board,v" for the revision file of "board". No "ci" is on the search path:
    // a check-in that ran anyway would say it could not start.
    TemporaryFolder emptyFolder;
    const StSearchPath path(emptyFolder.Path().string());
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "modified" : "as read");
        session.Alerts().Clear();
        folder.Write("board", "a file of the user's\n");
        CTavrinDocument& document = OpenDesign("board,v");
        document.GetDesign().SetDirty(modified);
        document.DoArchive();
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
        EXPECT_EQ(Alerts()[0].message, Item707(28));
        EXPECT_EQ(Alerts()[0].explanation, "\u201Cboard,v\u201D" + Item707(31));
        // Nothing saved, nothing checked in.
        EXPECT_EQ(document.IsModified(), modified);
        EXPECT_EQ(ReadWholeFile(folder.Path() / "board,v"), kDesign);
        EXPECT_EQ(ReadWholeFile(folder.Path() / "board"), "a file of the user's\n");
        EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"board", "board,v"}));
        EXPECT_EQ(UCursor::GetCurrent(), kArrowCursor);
        document.GetDesign().SetDirty(false);
        document.Close();
    }
}

TEST_F(DocumentFabricationTest, ACheckInThatFailsIsAStopAlertWithItsReason) {
    const bool haveCheckIn = HaveCheckIn();
    struct Case {
        const char* name;
        bool needsCheckIn;
        std::function<void()> prepare;
        std::string message;
        std::string explanation;
    };
    TemporaryFolder emptyFolder;
    std::optional<StSearchPath> path;
    const Case cases[] = {
        {"no ci on the search path", false, [&] { path.emplace(emptyFolder.Path().string()); },
         Item707(27), "No such file or directory"},
        {"ci refuses a revision file it cannot read", true,
         [&] { folder.Write("board.tav,v", "this is no revision file\n"); }, Item707(28),
         "board.tav,v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsCheckIn && !haveCheckIn) {
            continue;
        }
        session.Alerts().Clear();
        CTavrinDocument& document = OpenDesign();
        c.prepare();
        document.DoArchive();
        path.reset();
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
        EXPECT_EQ(Alerts()[0].message, c.message);
        EXPECT_NE(Alerts()[0].explanation.find(c.explanation), std::string::npos)
            << Alerts()[0].explanation;
        EXPECT_EQ(ReadWholeFile(folder.Path() / "board.tav"), kDesign);
        EXPECT_EQ(UCursor::GetCurrent(), kArrowCursor);
        document.Close();
    }
}

} // namespace
