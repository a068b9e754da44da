// The design document's command table, its text exports and its comparison reports.
#include "app/CTavrinDocument.h"

#include "app/FileDialogs.h"
#include "design/StKeepModifiedMark.h"
#include "geometry/Alerts.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/TestNetList.h"
#include "parts/TestPartList.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"

#include "platform/core/StringLists.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/UCursor.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// String list 707: document messages.
constexpr short kDocumentMessages = 707;
constexpr short kDesignNetsHeading = 7;
constexpr short kFileNetsHeading = 8;
constexpr short kDesignPartsHeading = 9;
constexpr short kFilePartsHeading = 10;
constexpr short kPartsMatch = 11;
constexpr short kNetsMatch = 12;
constexpr short kCopyName = 13;
constexpr short kLibraryName = 14;
constexpr short kPartListName = 15;
constexpr short kNetListName = 16;
constexpr short kSetupName = 17;
// The message line's note after an export: "Wrote " and the file's name.
constexpr short kWrote = 32;

// When a command is enabled (a pending chooser of its own disables it whatever the row says).
enum class Enabled {
    ByFramework, // Save and Save As: as the framework's document says
    Always,
    WithFile, // the document stands for a file
};

using Action = void (*)(CTavrinDocument&, CommandT);

// One row of the document's command table. A row without an action is enabled and passed on.
struct CommandRow {
    CommandT command;
    Enabled enabled;
    Action action;
};

void ImportChooser(CTavrinDocument& document, CommandT command) {
    document.Import_Text_Dialog(command);
}

const CommandRow kCommandTable[] = {
    {cmd_Save, Enabled::ByFramework, [](CTavrinDocument& d, CommandT) { Do_Save(d.GetWindow()); }},
    {cmd_SaveAs, Enabled::ByFramework,
     [](CTavrinDocument& d, CommandT) { Do_SaveAs(d.GetWindow()); }},
    {1002, Enabled::Always, [](CTavrinDocument& d, CommandT) { d.SetupDesignRules(); }},
    {1018, Enabled::WithFile, [](CTavrinDocument& d, CommandT) { d.WriteGerber(); }},
    {1019, Enabled::WithFile, [](CTavrinDocument& d, CommandT) { d.WriteDXF(); }},
    {1034, Enabled::Always, nullptr},
    {1035, Enabled::Always, [](CTavrinDocument& d, CommandT) { d.WriteLibrary(); }},
    {1036, Enabled::Always, [](CTavrinDocument& d, CommandT) { d.WritePartList(); }},
    {1037, Enabled::Always, [](CTavrinDocument& d, CommandT) { d.WriteNetList(); }},
    {1038, Enabled::Always, ImportChooser},
    {1039, Enabled::WithFile, [](CTavrinDocument& d, CommandT) { d.WritePostScript(); }},
    {1040, Enabled::Always, nullptr},
    {1041, Enabled::Always, ImportChooser},
    {1042, Enabled::Always, ImportChooser},
    {1043, Enabled::Always, ImportChooser},
    {1044, Enabled::Always, ImportChooser},
    {1045, Enabled::Always, [](CTavrinDocument& d, CommandT) { d.WriteSetup(); }},
    {1049, Enabled::WithFile, [](CTavrinDocument& d, CommandT) { d.SetupScamDialog(); }},
    {1063, Enabled::Always, ImportChooser},
    {1064, Enabled::Always, ImportChooser},
    {1067, Enabled::Always, nullptr},
    {1073, Enabled::Always, ImportChooser},
    {1106, Enabled::WithFile, [](CTavrinDocument& d, CommandT) { d.SaveCopyAs(); }},
    {1114, Enabled::Always, [](CTavrinDocument& d, CommandT) { d.SetupSubDesignSpacingDialog(); }},
    {1151, Enabled::Always, [](CTavrinDocument& d, CommandT) { d.Import_PDF_Dialog(); }},
    {1155, Enabled::WithFile, [](CTavrinDocument& d, CommandT) { d.DoArchive(); }},
    {-2033, Enabled::Always, [](CTavrinDocument& d, CommandT) { d.HandleScamDialog(); }},
    {-2043, Enabled::Always,
     [](CTavrinDocument& d, CommandT) { d.HandleSubDesignSpacingDialog(); }},
    // The items the File menu's submenus hang from.
    {CTavrinDocument::cmd_ImportMenu, Enabled::Always, nullptr},
    {CTavrinDocument::cmd_ExportMenu, Enabled::Always, nullptr},
    {CTavrinDocument::cmd_CompareMenu, Enabled::Always, nullptr},
};

const CommandRow* FindRow(CommandT command) {
    for (const CommandRow& row : kCommandTable) {
        if (row.command == command) {
            return &row;
        }
    }
    return nullptr;
}

// The name an export proposes: the design file's name with the suffix after it, or the text of
// list 707 for an untitled design.
std::string ProposedExportName(const CTavrinDocument& document, short untitledItem,
                               const char* suffix) {
    if (document.IsSpecified()) {
        return document.GetFilePath().filename().string() + suffix;
    }
    return std::string(GetIndString(kDocumentMessages, untitledItem));
}

// The name a copy of the design proposes: " copy" before the design file's extension, so that
// the copy opens as a design too ("board copy.tav").
std::string ProposedCopyName(const CTavrinDocument& document) {
    if (!document.IsSpecified()) {
        return std::string(GetIndString(kDocumentMessages, kCopyName));
    }
    const std::filesystem::path& file = document.GetFilePath();
    return file.stem().string() + " copy" + file.extension().string();
}

// The save chooser of an export or a report, in the design's folder; nullopt when cancelled, or
// when the file chosen is that of an open document (refused with a stop alert).
std::optional<std::filesystem::path> AskExportFile(CTavrinDocument& document,
                                                   const std::string& title,
                                                   const std::string& proposedName) {
    FileChooserRequest request;
    request.title = title;
    request.proposedName = proposedName;
    request.parent = document.GetWindow();
    if (document.IsSpecified()) {
        request.startFolder = document.GetFilePath().parent_path();
    }
    std::filesystem::path file;
    if (!PlatformBackend::Current().ChooseFileToSave(request, file)) {
        return std::nullopt;
    }
    if (document.RefuseFileOfOpenDocument(file, true)) {
        return std::nullopt;
    }
    return file;
}

// Writes the text into the file through SaveFile, under the watch cursor. Throws WriteError, and
// then the file is as it was.
void WriteTextFile(const std::filesystem::path& file,
                   const std::function<void(SaveStream&)>& write) {
    StWatchCursor watch;
    SaveFile out(file);
    write(out);
    out.Close();
}

// An export of the design as text under the name proposed: the writer reads the design and
// leaves its modified mark as it was.
void ExportText(CTavrinDocument& document, const char* title, const std::string& proposedName,
                const std::function<void(SaveStream&)>& write) {
    const StKeepModifiedMark output(document.GetDesign());
    const std::optional<std::filesystem::path> file = AskExportFile(document, title, proposedName);
    if (file) {
        WriteTextFile(*file, write);
        if (document.MyToolBox() != nullptr) {
            document.MyToolBox()->PrintMessage(
                std::string(GetIndString(kDocumentMessages, kWrote)) + file->filename().string());
        }
    }
}

// Reads the file through the comparison under the watch cursor. A read error is shown by
// `showReadError` once the watch is gone. A file that cannot be opened is shown in a stop alert
// and compares nothing: false.
bool RunComparison(const std::filesystem::path& file, const std::function<void(Token&)>& compare,
                   void (*showReadError)(const ReadError&, CTavrinStream&)) {
    std::optional<FileToken> opened;
    try {
        opened.emplace(file);
    } catch (const ReadError& error) {
        ShowOpenFailure(file, OpenFailureReason(error));
        return false;
    }
    FileToken& token = *opened;
    std::optional<ReadError> readError;
    {
        StWatchCursor watch;
        try {
            compare(token);
        } catch (const ReadError& error) {
            readError = error;
        }
    }
    if (readError) {
        showReadError(*readError, token);
    }
    return true;
}

// The report of a comparison: the heading of the design's side, its list, the heading of the
// file's side, its list. A WriteError is shown in a stop alert.
void WriteReport(CTavrinDocument& document, const char* proposedName, short designHeading,
                 const std::function<void(SaveStream&)>& writeDesignSide, short fileHeading,
                 const std::function<void(SaveStream&)>& writeFileSide) {
    const std::optional<std::filesystem::path> file =
        AskExportFile(document, "Save Report", proposedName);
    if (!file) {
        return;
    }
    try {
        WriteTextFile(*file, [&](SaveStream& out) {
            out.WriteString(kDocumentMessages, designHeading);
            writeDesignSide(out);
            out.WriteString(kDocumentMessages, fileHeading);
            writeFileSide(out);
        });
    } catch (const WriteError& error) {
        PostStopAlert(error.Message());
    }
}

} // namespace

bool CTavrinDocument::ObeyCommand(CommandT command, void* ioParam) {
    const CommandRow* row = FindRow(command);
    if (row == nullptr || row->action == nullptr) {
        return LSingleDoc::ObeyCommand(command, ioParam);
    }
    // Whatever leaves the action is shown, and the command counts as handled: an error of one
    // command never ends the program.
    try {
        row->action(*this, command);
    } catch (const TvError& error) {
        PostStopAlert(error.Message());
    } catch (const std::logic_error& error) {
        PostStopAlert(error.what());
    }
    return true;
}

void CTavrinDocument::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                        uint16_t& outMark, std::string& outName) {
    if (command == cmd_Print) {
        outEnabled = PrintingAvailable();
        return;
    }
    const CommandRow* row = FindRow(command);
    if (row == nullptr || row->enabled == Enabled::ByFramework) {
        LSingleDoc::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
    } else {
        outEnabled =
            row->enabled == Enabled::Always || (row->enabled == Enabled::WithFile && IsSpecified());
    }
    if (pendingCommand_ != 0 && command == pendingCommand_) {
        outEnabled = false;
    }
}

void CTavrinDocument::SaveCopyAs() {
    ExportText(*this, "Save a Copy", ProposedCopyName(*this), [this](SaveStream& out) {
        view_->Write(out);
        toolBox_->Write(out);
        design_.Write(out);
    });
}

void CTavrinDocument::WriteLibrary() {
    ExportText(*this, "Export Library", ProposedExportName(*this, kLibraryName, ".lib"),
               [this](SaveStream& out) { design_.WriteLibrary(out); });
}

void CTavrinDocument::WritePartList() {
    ExportText(*this, "Export Part List", ProposedExportName(*this, kPartListName, ".prt"),
               [this](SaveStream& out) { design_.WriteParts(out); });
}

void CTavrinDocument::WriteNetList() {
    ExportText(*this, "Export Net List", ProposedExportName(*this, kNetListName, ".net"),
               [this](SaveStream& out) { design_.WriteNets(out); });
}

void CTavrinDocument::WriteSetup() {
    ExportText(*this, "Export Setup", ProposedExportName(*this, kSetupName, ".rc"),
               [this](SaveStream& out) {
                   view_->Write(out);
                   toolBox_->Write(out);
                   design_.WriteSeparateSetup(out);
               });
}

void CTavrinDocument::CompareNets(const std::filesystem::path& file) {
    const StKeepModifiedMark output(design_);
    TestNetList designSide;
    TestNetList fileSide;
    if (!RunComparison(
            file, [&](Token& token) { design_.CompareNets(token, designSide, fileSide); },
            [](const ReadError& error, CTavrinStream& stream) {
                PostReadErrorAlert(error, stream);
            })) {
        return;
    }
    if (designSide.Empty() && fileSide.Empty()) {
        PostNoteAlert(kDocumentMessages, kNetsMatch);
        return;
    }
    WriteReport(
        *this, "NetDifferences.txt", kDesignNetsHeading,
        [&](SaveStream& out) { designSide.Write(out); }, kFileNetsHeading,
        [&](SaveStream& out) { fileSide.Write(out); });
}

void CTavrinDocument::CompareParts(const std::filesystem::path& file) {
    const StKeepModifiedMark output(design_);
    TestPartList designSide;
    TestPartList fileSide;
    if (!RunComparison(
            file, [&](Token& token) { design_.CompareParts(token, designSide, fileSide); },
            [](const ReadError& error, CTavrinStream& stream) {
                PostReadErrorAlert(error, stream);
            })) {
        return;
    }
    if (designSide.Empty() && fileSide.Empty()) {
        PostNoteAlert(kDocumentMessages, kPartsMatch);
        return;
    }
    WriteReport(
        *this, "PartDifferences.txt", kDesignPartsHeading,
        [&](SaveStream& out) { designSide.Write(out); }, kFilePartsHeading,
        [&](SaveStream& out) { fileSide.Write(out); });
}
