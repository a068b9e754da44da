// The design document: its window, opening, saving, reverting and the design-rules dialog.
#include "app/CTavrinDocument.h"

#include "app/CWindowMenu.h"
#include "app/FileDialogs.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/LibraryWindow.h"
#include "view/OptionDialogs.h"

#include "platform/core/AlertService.h"
#include "platform/core/FilePermissions.h"
#include "platform/core/LStr255.h"
#include "platform/core/LaunchTimes.h"
#include "platform/core/StringLists.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UCursor.h"
#include "platform/framework/UDesktop.h"

#include <string_view>

namespace {

// String list 707: document messages; items 2 and 3 label the line and column of a read error.
constexpr short kDocumentMessages = 707;
constexpr short kLineLabel = 2;
constexpr short kColumnLabel = 3;

constexpr ResIDT kDesignWindowLayout = 128;
constexpr ResIDT kDesignRulesLayout = 2001;
// This is the layer-count field of the design-rules dialog, looked up by this pane ID.
constexpr PaneIDT kLayerCountID = FourCCId("ITM1");

// A token over the file; a file that cannot be opened is DesignOpenFailure.
std::unique_ptr<FileToken> OpenDesignFile(const std::filesystem::path& file) {
    try {
        // Only ReadError is translated. Its reason goes through OpenFailureReason, which drops the
        // open-time prefix.
        return std::make_unique<FileToken>(file);
    } catch (const ReadError& error) {
        throw DesignOpenFailure(file, OpenFailureReason(error));
    }
}

// Why a file whose first record does not read is no design: that record's error, with its place.
std::string FirstRecordFailed(const ReadError& error) {
    return std::string(NotADesignError().Message()) + " Its first record does not read (line " +
           std::to_string(error.Line()) + ", column " + std::to_string(error.Column()) +
           "): " + error.Message();
}

// Refuses a length of the rules dialog: a stop alert naming the field.
bool Refuse(const char* message) {
    // It always returns false. Each check in SetupDesignRules therefore reads "ok ? true :
    // Refuse(...)", and the && chain stops at the first refused field, showing one alert.
    platform::ShowAlert({platform::AlertKind::Stop, message, std::string()});
    return false;
}

} // namespace

void CTavrinDocument::PostReadErrorAlert(const ReadError& error, CTavrinStream& stream) {
    ::PostReadErrorAlert(error, stream, kDocumentMessages, kLineLabel, kColumnLabel);
}

std::string OpenFailureReason(const ReadError& error) {
    std::string reason = error.Message();
    const std::string_view prefix = "Read Error opening the file: ";
    // Only this prefix is stripped, so "Read Error opening the file: X" becomes "X". Any other
    // message passes through whole.
    if (reason.starts_with(prefix)) {
        reason.erase(0, prefix.size());
    }
    return reason;
}

std::string WriteFailureReason(const WriteError& error) {
    std::string reason = error.Message();
    const std::string_view title = "Write Error";
    // A bare title carries no reason, so a general phrase is returned instead.
    if (reason == title) {
        return "the file could not be written";
    }
    // The two characters after the title are dropped, so "Write Error: Permission denied" gives
    // "Permission denied". The length test keeps a message that is only the title and those two
    // characters whole rather than empty.
    if (reason.starts_with(title) && reason.size() > title.size() + 2) {
        reason.erase(0, title.size() + 2);
    }
    return reason;
}

void ShowOpenFailure(const std::filesystem::path& file, const std::string& reason) {
    platform::ShowAlert(
        {platform::AlertKind::Stop,
         "The file \u201C" + file.filename().string() + "\u201D could not be opened.", reason});
}

// The what() text carries both the name and the reason. File and Reason keep them apart for
// ShowOpenFailure.
DesignOpenFailure::DesignOpenFailure(const std::filesystem::path& file, const std::string& reason)
    : std::runtime_error("The file \u201C" + file.filename().string() +
                         "\u201D could not be opened: " + reason),
      file_(file), reason_(reason) {}

CTavrinDocument::CTavrinDocument(LCommander* superCommander, const std::filesystem::path* file)
    : LSingleDoc(superCommander), design_(this) {
    try {
        // The window is built from layout 128. Its classes must already be registered, as the
        // application constructor does, or the cast below fails.
        mWindow = LWindow::CreateWindow(kDesignWindowLayout, this);
        auto* window = dynamic_cast<CTavrinWindow*>(mWindow);
        view_ = window != nullptr ? window->MyView() : nullptr;
        toolBox_ = window != nullptr ? window->MyToolBox() : nullptr;
        // A layout without both panes is a program error. The logic_error is caught below, which
        // deletes the window.
        if (view_ == nullptr || toolBox_ == nullptr) {
            throw std::logic_error("CTavrinDocument: layout 128 is not a design window with a "
                                   "board view and a tool palette");
        }
        toolBox_->SetDocument(this);
        // The palette calls back into this document to write the milling set. It is reached
        // through the window, which the destructor deletes before the document goes.
        toolBox_->SetScamWriter([this](int32_t toolWidth) { WriteSCAM(toolWidth); });
        view_->SetToolBox(toolBox_);
        view_->SetDesign(design_);
        // The view becomes the window's latent sub-commander, so it takes the keyboard when the
        // window becomes active.
        mWindow->SetLatentSub(view_);
        if (file != nullptr) {
            // This may throw DesignOpenFailure, which reaches the catch below.
            OpenFile(*file);
            LaunchTimes::Program().DesignRead();
        } else {
            NameNewDoc();
        }
    } catch (...) {
        // Any failure deletes the window and clears view_ and toolBox_ before rethrowing, so no
        // window is left behind a document that was never made.
        DeleteWindow();
        throw;
    }
    if (auto* window = dynamic_cast<CTavrinWindow*>(mWindow)) {
        // The indicator is updated after the read, so a file's layer count is shown.
        window->UpdateLayerIndicator();
    }
    mWindow->Show();
    mWindow->Select();
    // The window may have come to the front while it was built, before its view was named the
    // keyboard's place: hand the keyboard on to the view now.
    if (UDesktop::GetActiveWindow() == mWindow) {
        mWindow->RestoreTarget();
    }
    // The window is listed only once it is built and shown. The destructor removes the entry
    // before it deletes the window.
    InsertIntoWindowMenu();
    if (file == nullptr) {
        // The rules dialog runs only for new designs, after their window is visible.
        SetupDesignRules();
    }
}

CTavrinDocument::~CTavrinDocument() {
    // The entry is removed while GetWindow still returns the window that the menu lists.
    RemoveFromWindowMenu();
    // The window and its view go before the design they show.
    DeleteWindow();
}

void CTavrinDocument::DeleteWindow() {
    if (LWindow* window = GetWindow()) {
        delete window;
    }
    // The pointers are cleared so that a second call deletes nothing twice.
    mWindow = nullptr;
    view_ = nullptr;
    toolBox_ = nullptr;
}

void CTavrinDocument::ReadDesignFile(const std::filesystem::path& file) {
    std::unique_ptr<FileToken> token = OpenDesignFile(file);
    ReadDesign(*token, file, true);
}

void CTavrinDocument::ReadDesign(FileToken& token, const std::filesystem::path& file,
                                 bool opening) {
    const StWatchCursor watch;
    // The flag is reset so that a clean reread or revert clears an earlier partial read.
    readIncomplete_ = false;
    const auto failed = [&](const ReadError& error, const std::string& notADesign) {
        // Not one record read: a file of another kind, which no document may stand for, since
        // its first save would replace the file.
        if (opening && design_.RecordsRead() == 0) {
            throw DesignOpenFailure(file, notADesign);
        }
        readIncomplete_ = true;
        // The file itself failed (an I/O error): the alert names it and the system's reason.
        const std::string_view fileFailure = "Read Error reading the file: ";
        const std::string_view message = error.Message();
        // An I/O failure gets a short alert with the system's text. Any other error gets the full
        // read-error alert with its line and column.
        if (message.starts_with(fileFailure)) {
            platform::ShowAlert({platform::AlertKind::Stop,
                                 "Could not read \u201C" + file.filename().string() +
                                     "\u201D: " + std::string(message.substr(fileFailure.size())),
                                 std::string()});
            return;
        }
        PostReadErrorAlert(error, token);
    };
    try {
        design_.Read(token, *view_);
    } catch (const NotADesignError& error) {
        failed(error, error.Message());
    } catch (const ReadError& error) {
        failed(error, FirstRecordFailed(error));
    }
}

void CTavrinDocument::NameAfterFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    mWindow->SetDescriptor(name);
    design_.SetName(LStr255(name).StringPtr());
    SetFilePath(file);
}

bool CTavrinDocument::ConfirmReplacingIncompleteFile(const std::filesystem::path& file) {
    const platform::Alert alert{
        platform::AlertKind::CautionOkCancel,
        "\u201C" + file.filename().string() + "\u201D could be read only in part.",
        "Saving replaces the whole file with the part that was read. Cancel keeps the file as "
        "it is."};
    return platform::ShowAlert(alert) == platform::kAlertOk;
}

void CTavrinDocument::InsertIntoWindowMenu() {
    if (gWindowMenu != nullptr && GetWindow() != nullptr) {
        gWindowMenu->InsertWindow(GetWindow());
    }
}

void CTavrinDocument::RemoveFromWindowMenu() {
    if (gWindowMenu != nullptr && GetWindow() != nullptr) {
        gWindowMenu->RemoveWindow(GetWindow());
    }
}

void CTavrinDocument::OpenFile(const std::filesystem::path& file) {
    ReadDesignFile(file);
    // The design is marked clean even after a partial read. readIncomplete_ alone guards the first
    // save.
    design_.SetDirty(false);
    NameAfterFile(file);
}

void CTavrinDocument::NameNewDoc() {
    // The first untitled window is counted too, so the second gets " 2". Example: the third one,
    // under a layout title T, becomes "T 3".
    ++windowCounter;
    if (windowCounter > 1 && mWindow != nullptr) {
        std::string title;
        mWindow->GetDescriptor(title);
        mWindow->SetDescriptor(title + " " + std::to_string(windowCounter));
    }
}

void CTavrinDocument::SetModified(bool modified) {
    LSingleDoc::SetModified(modified);
    if (LWindow* window = GetWindow()) {
        window->SetModifiedMark(modified);
    }
}

bool CTavrinDocument::ConfirmReplacingReadOnlyFile(const std::filesystem::path& file) {
    if (!platform::ForbidsWriting(file)) {
        return true;
    }
    const platform::Alert alert{
        platform::AlertKind::CautionOkCancel, "The file is read-only. Replace it?",
        "\u201C" + file.filename().string() +
            "\u201D does not allow writing. OK replaces it with the design; Cancel keeps it as "
            "it is."};
    return platform::ShowAlert(alert) == platform::kAlertOk;
}

bool CTavrinDocument::DoSaveWithFS(const std::filesystem::path& file) {
    // The user is asked before anything is written. Cancel returns false and changes nothing.
    if (!ConfirmReplacingReadOnlyFile(file)) {
        return false;
    }
    try {
        const StWatchCursor watch;
        // The three blocks go in this order into one stream. Close stays inside the try, so a
        // write error raised while closing is reported too.
        SaveFileFS out(file);
        view_->Write(out);
        toolBox_->Write(out);
        design_.Write(out);
        out.Close();
    } catch (const WriteError& error) {
        platform::ShowAlert({platform::AlertKind::Stop,
                             "Could not save \u201C" + file.filename().string() +
                                 "\u201D: " + WriteFailureReason(error),
                             std::string()});
        return false;
    }
    // The flag is cleared only after the stream closed without error. A failure leaves the
    // document modified.
    design_.SetDirty(false);
    return true;
}

void CTavrinDocument::DoSave() {
    // An untitled design turns Save into Save As.
    if (!IsSpecified()) {
        AskSaveAs();
        return;
    }
    // This asks only once per partial read: a successful save clears the flag, and a cancel
    // returns without writing.
    if (readIncomplete_ && !ConfirmReplacingIncompleteFile(GetFilePath())) {
        return;
    }
    if (DoSaveWithFS(GetFilePath())) {
        readIncomplete_ = false;
    }
}

bool CTavrinDocument::RefuseFileOfOpenDocument(const std::filesystem::path& file, bool ownFileToo) {
    LDocument* holder = LDocument::FindByFileSpec(file);
    // A file that no document holds passes. So does this document's own file, unless ownFileToo is
    // set.
    if (holder == nullptr || (holder == this && !ownFileToo)) {
        return false;
    }
    const std::string name = "\u201C" + file.filename().string() + "\u201D";
    if (holder == this) {
        platform::ShowAlert({platform::AlertKind::Stop, name + " is the file of this design.",
                             "Choose another name: the design itself is saved with Save."});
    } else {
        platform::ShowAlert({platform::AlertKind::Stop, name + " is open in another window.",
                             "Close that window first, or save under another name."});
    }
    return true;
}

void CTavrinDocument::DoAESave(const std::filesystem::path& file) {
    // Another document's file is refused. This document's own file is allowed, because saving
    // under the same name is an ordinary save.
    if (RefuseFileOfOpenDocument(file, false)) {
        return;
    }
    // The partial-read question is asked only for this document's own file.
    if (UsesFileSpec(file) && readIncomplete_ && !ConfirmReplacingIncompleteFile(file)) {
        return;
    }
    if (!DoSaveWithFS(file)) {
        return;
    }
    readIncomplete_ = false;
    // The entry is removed before the rename and inserted after it, so the Window menu shows the
    // new title.
    RemoveFromWindowMenu();
    NameAfterFile(file);
    InsertIntoWindowMenu();
}

void CTavrinDocument::DoRevert() {
    if (!IsSpecified()) {
        const StFinalChange change;
        // An untitled design has no file to reread, so reverting only empties it, under the same
        // StFinalChange as a full revert.
        design_.DumpDesign();
        return;
    }
    // Opened and looked over before the design is emptied: a file that is gone, or no longer a
    // design, leaves the design as it was, and its last action undoable.
    if (!Design::IsDesignText(*OpenDesignFile(GetFilePath()))) {
        throw DesignOpenFailure(GetFilePath(), NotADesignError().Message());
    }
    std::unique_ptr<FileToken> token = OpenDesignFile(GetFilePath());
    const StFinalChange change;
    // The library window lets go of the types the design drops, and lists those read back.
    LibraryWindow::Initialize();
    // Emptying the design and reinitialising the view come before the view is relinked to the
    // palette and the design, as the constructor links them.
    design_.DumpDesign();
    view_->Initialize();
    view_->SetToolBox(toolBox_);
    view_->SetDesign(design_);
    // With opening false, a file that now reads no record leaves an empty, partly read design and
    // an alert rather than a throw.
    ReadDesign(*token, GetFilePath(), false);
    design_.SetDirty(false);
    view_->Refresh();
    LibraryWindow::UpdateLibraryParts(view_);
}

bool CTavrinDocument::AskSaveAs() {
    return Do_SaveAs(GetWindow());
}

void CTavrinDocument::SetupDesignRules() {
    // The handler owns the dialog for this scope, so every return closes it.
    StDialogHandler handler(kDesignRulesLayout, this);
    auto* dialog = dynamic_cast<DesignRulesDialog*>(handler.GetDialog());
    if (dialog == nullptr) {
        throw std::logic_error("CTavrinDocument::SetupDesignRules: layout 2001 is not the "
                               "design-rules dialog");
    }
    LPane* layerCount = dialog->FindPaneByID(kLayerCountID);
    if (layerCount == nullptr) {
        throw std::logic_error("CTavrinDocument::SetupDesignRules: the design-rules dialog has "
                               "no layer count");
    }
    const int layers = design_.Layers();
    layerCount->SetValue(layers);
    // The layer count is editable only on an empty design. Otherwise the field is disabled and its
    // value is ignored on OK.
    const bool empty = design_.IsEmpty();
    if (!empty) {
        layerCount->Disable();
    }
    dialog->SetValues(view_->ImageWidth(), view_->ImageHeight(), design_.InnerTraceWidth(),
                      design_.InnerTraceSpacing(), design_.OuterTraceWidth(),
                      design_.OuterTraceSpacing(), design_.SolderMaskRing());
    dialog->Show();
    // The loop runs until Cancel, or until OK with valid values. Other messages from the dialog's
    // controls are ignored.
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == msg_Cancel) {
            return;
        }
        if (message != msg_OK) {
            continue;
        }
        const int newLayers = empty ? layerCount->GetValue() : layers;
        int32_t width = 0;
        int32_t height = 0;
        int32_t innerWidth = 0;
        int32_t innerSpacing = 0;
        int32_t outerWidth = 0;
        int32_t outerSpacing = 0;
        int32_t maskRing = 0;
        dialog->GetValues(width, height, innerWidth, innerSpacing, outerWidth, outerSpacing,
                          maskRing);
        // The fields are checked in order, and the first failure shows its alert while the dialog
        // stays open for another OK. Example: a width of 0 together with a negative ring shows
        // only the width alert.
        const bool accepted =
            (newLayers >= 1 && newLayers <= Design::kMaxCopperLayers
                 ? true
                 : Refuse("The number of copper layers must be from 1 to 64.")) &&
            (width > 0 ? true : Refuse("The board width must be more than 0.")) &&
            (height > 0 ? true : Refuse("The board height must be more than 0.")) &&
            (outerWidth >= 0 ? true : Refuse("The outer trace width cannot be negative.")) &&
            (innerWidth >= 0 ? true : Refuse("The inner trace width cannot be negative.")) &&
            (outerSpacing >= 0 ? true : Refuse("The outer spacing cannot be negative.")) &&
            (innerSpacing >= 0 ? true : Refuse("The inner spacing cannot be negative.")) &&
            (maskRing >= 0 ? true : Refuse("The solder-mask ring cannot be negative."));
        if (!accepted) {
            continue;
        }
        // This is computed before anything is applied, because its comparisons read the old
        // values.
        const bool changed =
            newLayers != layers || width != view_->ImageWidth() || height != view_->ImageHeight() ||
            innerWidth != design_.InnerTraceWidth() ||
            innerSpacing != design_.InnerTraceSpacing() ||
            outerWidth != design_.OuterTraceWidth() ||
            outerSpacing != design_.OuterTraceSpacing() || maskRing != design_.SolderMaskRing();
        // IsEmpty is asked again before the layers change. newLayers differs from layers only when
        // the design was empty as the dialog opened.
        if (newLayers != layers && design_.IsEmpty()) {
            design_.SetLayers(newLayers);
        }
        if (width != view_->ImageWidth() || height != view_->ImageHeight()) {
            // The view and the design are resized together, so their sizes match.
            view_->Resize(width, height);
            design_.Resize(width, height);
        }
        // The widths, spacings and ring are set on every OK. Only the dirty flag depends on a
        // change, so a plain OK leaves a new design clean.
        design_.SetTraceWidth(outerWidth, innerWidth);
        design_.SetSpacing(outerSpacing, innerSpacing);
        design_.SetSolderMaskRing(maskRing);
        if (changed) {
            design_.SetDirty(true);
        }
        view_->Refresh();
        return;
    }
}
