// The design document's fabrication exports and the revision check-in.
#include "app/CTavrinDocument.h"

#include "design/Design.h"
#include "geometry/TvError.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"

#include "platform/core/AlertService.h"
#include "platform/core/StringLists.h"
#include "platform/core/Utf8.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UCursor.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

extern char** environ;

namespace {

// String list 707: document messages.
constexpr short kDocumentMessages = 707;
constexpr short kSaveFirst = 18;
constexpr short kCheckInNotStarted = 27;
constexpr short kCheckInFailed = 28;
constexpr short kCheckInStatus = 29;
constexpr short kCheckInSignal = 30;
constexpr short kCheckInRevisionName = 31;
// The message line's note after a set: "Wrote " count " files to " (or " file to ") folder.
constexpr short kWrote = 32;
constexpr short kFilesTo = 33;
constexpr short kFileTo = 34;
// The milling dialog's refusal of a tool of no width, and the field it names.
constexpr short kScamToolTooNarrow = 35;
constexpr short kScamToolField = 36;

// The ending RCS gives its revision files: "ci" takes a file whose name ends so for the revision
// file of the one without it.
constexpr std::string_view kRevisionFileEnding = ",v";

// The isolation-milling dialog and the tool it proposes: half a millimetre.
constexpr ResIDT kScamDialogLayout = 2033;
constexpr int32_t kProposedMillingTool = 50000;

// The fabrication outputs, each written into its own folder beside the design file.
enum class FabricationOutput { Gerber, PostScript, DXF, SCAM };

// One output's folder, the list 707 items of its two errors (the folder cannot be found or
// made; the folder exists but nothing can be made in it), and whether the design's final check
// runs before it.
struct OutputFolder {
    FabricationOutput output;
    const char* name;
    short folderError;
    short placeError;
    bool finalCheck;
};

constexpr std::array<OutputFolder, 4> kOutputFolders{{
    {FabricationOutput::Gerber, "GerberFiles", 19, 20, true},
    {FabricationOutput::PostScript, "PostScriptFiles", 21, 22, true},
    {FabricationOutput::DXF, "DXF_Files", 23, 24, false},
    {FabricationOutput::SCAM, "sCAM_Files", 25, 26, false},
}};

constexpr const OutputFolder& FolderOf(FabricationOutput output) {
    for (const OutputFolder& row : kOutputFolders) {
        if (row.output == output) {
            return row;
        }
    }
    throw std::logic_error("FolderOf: an output without a folder");
}

// The output folder in the folder of the design file, made when missing; WriteError with the
// row's folder error when it cannot be found or made, with its place error when it exists but
// cannot be entered or written into.
std::filesystem::path MakeOutputFolder(const std::filesystem::path& designFile,
                                       const OutputFolder& row) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(designFile, error);
    if (error) {
        throw WriteError(kDocumentMessages, row.folderError);
    }
    const std::filesystem::path folder = file.parent_path() / row.name;
    std::filesystem::create_directory(folder, error);
    // An existing folder (or a link to one) is no error; whether a file of that name is one
    // depends on the library, so what stands there is asked for.
    if (error || !std::filesystem::is_directory(folder, error)) {
        throw WriteError(kDocumentMessages, row.folderError);
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        throw WriteError(kDocumentMessages, row.placeError);
    }
    return folder;
}

// The message line's note after a set is written: "Wrote 17 files to GerberFiles".
std::string WroteFilesNote(std::size_t count, const char* folder) {
    return std::string(GetIndString(kDocumentMessages, kWrote)) + std::to_string(count) +
           std::string(GetIndString(kDocumentMessages, count == 1 ? kFileTo : kFilesTo)) + folder;
}

// The one path of every fabrication export: the watch cursor; the final check for the outputs
// that run it (it only informs: the output is written whatever it finds); a design without a
// file refused; the output folder made; then the writer with that folder, which returns how many
// files it wrote (0: the user cancelled), and the message line says so.
void ExportFabrication(CTavrinDocument& document, FabricationOutput output,
                       const std::function<std::size_t(const std::filesystem::path&)>& write) {
    const StWatchCursor watch;
    const OutputFolder& row = FolderOf(output);
    if (row.finalCheck) {
        document.GetDesign().FinalCheck();
    }
    if (!document.IsSpecified() || document.GetFilePath().empty()) {
        throw WriteError(kDocumentMessages, kSaveFirst);
    }
    const std::size_t written = write(MakeOutputFolder(document.GetFilePath(), row));
    if (written > 0 && document.MyToolBox() != nullptr) {
        document.MyToolBox()->PrintMessage(WroteFilesNote(written, row.name));
    }
}

// A pipe whose ends close with it; both ends close on exec.
class Pipe {
public:
    Pipe() {
        if (::pipe2(ends_.data(), O_CLOEXEC) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe");
        }
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int Read() const { return ends_[0]; }
    int Write() const { return ends_[1]; }
    void CloseRead() { Close(ends_[0]); }
    void CloseWrite() { Close(ends_[1]); }

private:
    static void Close(int& end) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
    std::array<int, 2> ends_{-1, -1};
};

// What the revision control program made of a check-in.
struct CheckInResult {
    // Empty when it ran; else why it could not be started.
    std::string startFailure;
    int status = 0;
    int signal = 0;
    // What it wrote on its output and error output.
    std::string messages;
};

// Runs "ci -l -q <file>" found on the search path, without a shell, the file an argument of its
// own, "Tavrin" and the end of the text on its input (the description of a new revision file,
// or the log message of a new revision), and collects what it writes.
CheckInResult RunCheckIn(const std::filesystem::path& file) {
    CheckInResult result;
    Pipe input;
    Pipe messages;
    // The input fits the pipe's buffer: written whole before the program starts, so that a
    // program that ends without reading it cannot block or break this one.
    constexpr std::string_view kInput = "Tavrin\n";
    if (::write(input.Write(), kInput.data(), kInput.size()) !=
        static_cast<ssize_t>(kInput.size())) {
        result.startFailure = std::strerror(errno);
        return result;
    }
    input.CloseWrite();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.Read(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, messages.Write(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, messages.Write(), STDERR_FILENO);
    std::string program = "ci";
    std::string lock = "-l";
    std::string quiet = "-q";
    std::string path = file.string();
    std::array<char*, 5> arguments{program.data(), lock.data(), quiet.data(), path.data(), nullptr};
    // The program starts with every signal at its default and none blocked, whatever this one
    // set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, program.c_str(), &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    input.CloseRead();
    messages.CloseWrite();
    if (spawned != 0) {
        result.startFailure = std::strerror(spawned);
        return result;
    }

    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(messages.Read(), buffer.data(), buffer.size());
        if (got > 0) {
            result.messages.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    int waitStatus = 0;
    while (::waitpid(child, &waitStatus, 0) < 0) {
        if (errno != EINTR) {
            result.startFailure = std::strerror(errno);
            return result;
        }
    }
    if (WIFEXITED(waitStatus)) {
        result.status = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        result.signal = WTERMSIG(waitStatus);
    }
    return result;
}

// The program's messages as an alert shows them: the last lines when there are many, never cut
// inside a UTF-8 character.
std::string MessagesForAlert(std::string_view messages) {
    constexpr std::size_t kLimit = 1000;
    while (!messages.empty() && (messages.back() == '\n' || messages.back() == '\r')) {
        messages.remove_suffix(1);
    }
    if (messages.size() <= kLimit) {
        return std::string(messages);
    }
    std::size_t start = messages.size() - kLimit;
    while (start < messages.size() && Utf8SequenceLength(messages, start) == 0) {
        ++start;
    }
    return "\u2026" + std::string(messages.substr(start));
}

std::string Item(short index) {
    return std::string(GetIndString(kDocumentMessages, index));
}

} // namespace

void CTavrinDocument::WriteGerber() {
    ExportFabrication(
        *this, FabricationOutput::Gerber, [this](const std::filesystem::path& folder) {
            return design_.WriteGerber(folder, view_->ShowNames(), view_->ShowValues(), view_);
        });
}

void CTavrinDocument::WriteDXF() {
    ExportFabrication(*this, FabricationOutput::DXF, [this](const std::filesystem::path& folder) {
        return design_.WriteDXF(folder);
    });
}

void CTavrinDocument::WritePostScript() {
    ExportFabrication(
        *this, FabricationOutput::PostScript, [this](const std::filesystem::path& folder) {
            return design_.WritePostScript(folder, view_->ShowNames(), view_->ShowValues(), view_);
        });
}

void CTavrinDocument::WriteSCAM(int32_t toolWidth) {
    ExportFabrication(*this, FabricationOutput::SCAM,
                      [this, toolWidth](const std::filesystem::path& folder) {
                          return design_.WriteSCAM(folder, toolWidth);
                      });
}

ScamOptionsDialog* CTavrinDocument::ScamDialog() const {
    if (scamDialog_ == nullptr) {
        return nullptr;
    }
    // The dialog is a sub-commander of the document for as long as it exists.
    const auto& subs = GetSubCommanders();
    return std::find(subs.begin(), subs.end(), scamDialog_) != subs.end() ? scamDialog_ : nullptr;
}

void CTavrinDocument::SetupScamDialog() {
    if (ScamOptionsDialog* open = ScamDialog()) {
        open->Select();
        return;
    }
    LWindow* window = LWindow::CreateWindow(kScamDialogLayout, this);
    auto* dialog = dynamic_cast<ScamOptionsDialog*>(window);
    if (dialog == nullptr) {
        delete window;
        throw std::logic_error("CTavrinDocument::SetupScamDialog: layout 2033 is not the "
                               "isolation-milling dialog");
    }
    dialog->SetWidth(kProposedMillingTool);
    scamDialog_ = dialog;
    dialog->Show();
    dialog->Select();
    // A floating window leaves the keyboard where it was: this one takes it, in its field.
    dialog->RestoreTarget();
}

void CTavrinDocument::GiveKeyboardBack(const LCommander& leaving) {
    for (const LCommander* target = LCommander::GetTarget(); target != nullptr;
         target = target->GetSuperCommander()) {
        if (target == &leaving) {
            if (mWindow != nullptr) {
                mWindow->RestoreTarget();
            }
            return;
        }
    }
}

void CTavrinDocument::HandleScamDialog() {
    ScamOptionsDialog* dialog = ScamDialog();
    if (dialog == nullptr) {
        return;
    }
    const int32_t toolWidth = dialog->GetWidth();
    if (toolWidth <= 0) {
        // A tool of no width mills nothing: its contours would run along the copper itself.
        platform::ShowAlert(
            {platform::AlertKind::Stop, Item(kScamToolTooNarrow), Item(kScamToolField)});
        return;
    }
    // Closed before the set is written; a failure is the export's own alert.
    scamDialog_ = nullptr;
    GiveKeyboardBack(*dialog);
    delete dialog;
    WriteSCAM(toolWidth);
}

void CTavrinDocument::DoArchive() {
    if (!IsSpecified() || GetFilePath().empty()) {
        return;
    }
    // Checked in, such a design would be taken for a revision file: refused before it is saved.
    const std::string name = GetFilePath().filename().string();
    if (name.ends_with(kRevisionFileEnding)) {
        platform::ShowAlert({platform::AlertKind::Stop, Item(kCheckInFailed),
                             "\u201C" + name + "\u201D" + Item(kCheckInRevisionName)});
        return;
    }
    const StWatchCursor watch;
    if (IsModified()) {
        // The file checked in must be the design as it stands: a save that fails (or that the
        // user declines over a file read only in part) ends the check-in after its own alert.
        if (readIncomplete_ && !ConfirmReplacingIncompleteFile(GetFilePath())) {
            return;
        }
        if (!DoSaveWithFS(GetFilePath())) {
            return;
        }
        readIncomplete_ = false;
        // The save shows the arrow when it ends; the check-in is still running.
        UCursor::SetWatch();
    }
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(GetFilePath(), error);
    if (error) {
        file = GetFilePath();
    }
    const CheckInResult result = RunCheckIn(file);
    if (!result.startFailure.empty()) {
        platform::ShowAlert(
            {platform::AlertKind::Stop, Item(kCheckInNotStarted), result.startFailure});
        return;
    }
    if (result.status == 0 && result.signal == 0) {
        return;
    }
    std::string explanation = MessagesForAlert(result.messages);
    if (explanation.empty()) {
        explanation = result.signal != 0 ? Item(kCheckInSignal) + std::to_string(result.signal)
                                         : Item(kCheckInStatus) + std::to_string(result.status);
    }
    platform::ShowAlert({platform::AlertKind::Stop, Item(kCheckInFailed), explanation});
}
