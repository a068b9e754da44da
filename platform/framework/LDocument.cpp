// Documents.
#include "platform/framework/LDocument.h"

#include "platform/core/AlertService.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/PlatformBackend.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

// The constructor adds every document to the static list that FindByFileSpec and GetDocumentList
// read, and the destructor takes it out again, so the list holds only documents that have not been
// destroyed.
LDocument::LDocument(LCommander* superCommander) : LCommander(superCommander) {
    sDocuments.push_back(this);
}

LDocument::~LDocument() {
    std::erase(sDocuments, this);
}

void LDocument::SetModified(bool modified) {
    mIsModified = modified;
}

// Setting a path also marks the document specified, so Save then calls DoSave directly instead of
// asking for a file, and GetDescriptor shows the file name instead of "untitled".
void LDocument::SetFilePath(const std::filesystem::path& file) {
    mFilePath = file;
    mIsSpecified = true;
}

bool LDocument::UsesFileSpec(const std::filesystem::path& file) const {
    if (!mIsSpecified || mFilePath.empty()) {
        return false;
    }
    // These calls take an error_code, so a missing or unreadable file makes them report failure
    // instead of throwing. equivalent matches the same file reached by another path, but only for
    // files that exist; otherwise both paths are compared as normalized absolute paths, so
    // "docs/./a.txt" and "docs/a.txt" still match.
    std::error_code error;
    if (std::filesystem::equivalent(mFilePath, file, error)) {
        return true;
    }
    return std::filesystem::absolute(mFilePath, error).lexically_normal() ==
           std::filesystem::absolute(file, error).lexically_normal();
}

LDocument* LDocument::FindByFileSpec(const std::filesystem::path& file) {
    // This is a linear search in creation order, and it returns the first document that claims the
    // file.
    for (LDocument* document : sDocuments) {
        if (document->UsesFileSpec(file)) {
            return document;
        }
    }
    return nullptr;
}

void LDocument::GetDescriptor(std::string& outName) const {
    outName = mIsSpecified ? mFilePath.filename().string() : std::string("untitled");
}

bool LDocument::AttemptClose(bool quitting) {
    // An unmodified document closes without asking. A DoSave that throws (the base class always
    // does) passes the exception up and leaves the document open.
    if (mIsModified) {
        switch (AskSaveChanges(quitting)) {
        case SaveChangesAnswer::Cancel:
            return false;
        case SaveChangesAnswer::Save:
            if (mIsSpecified) {
                DoSave();
            } else if (!AskSaveAs()) {
                return false;
            }
            // A save that failed leaves the document modified, and open.
            if (mIsModified) {
                return false;
            }
            break;
        case SaveChangesAnswer::DontSave:
            break;
        }
    }
    // Close deletes this object, so after a true result neither this method nor its caller may
    // touch the document.
    Close();
    return true;
}

void LDocument::Close() {
    delete this;
}

SaveChangesAnswer LDocument::AskSaveChanges(bool quitting) {
    std::string name;
    GetDescriptor(name);
    // The handler's dialog has this document as its super commander, and the dialog is deleted
    // when the handler goes out of scope on return.
    StDialogHandler handler(kSaveChangesLayoutID, this);
    LDialogBox* dialog = handler.GetDialog();
    // The text pane is optional; without it the dialog shows its layout's own text.
    if (LPane* text = dialog->FindPaneByID(kSaveChangesTextID)) {
        text->SetDescriptor("Save changes to \u201C" + name + "\u201D before " +
                            (quitting ? "quitting?" : "closing?"));
    }
    dialog->Show();
    // DoDialog returns msg_Nothing for each pass in which no control was hit, so the loop runs
    // until one of the three buttons is pressed and ignores any other message.
    for (;;) {
        switch (handler.DoDialog()) {
        case msg_OK:
            return SaveChangesAnswer::Save;
        case msg_Cancel:
            return SaveChangesAnswer::Cancel;
        case msg_DontSave:
            return SaveChangesAnswer::DontSave;
        default:
            break;
        }
    }
}

bool LDocument::AskSaveAs() {
    std::string name;
    GetDescriptor(name);
    std::filesystem::path file;
    // The document's name is offered as the suggested file name. A true result means only that
    // DoAESave returned; AttemptClose checks mIsModified to see whether the save really took.
    if (!PlatformBackend::Current().AskSaveFile(name, file)) {
        return false;
    }
    DoAESave(file);
    return true;
}

bool LDocument::AskConfirmRevert() {
    std::string name;
    GetDescriptor(name);
    platform::Alert alert{platform::AlertKind::CautionOkCancel,
                          "Discard the changes to \u201C" + name + "\u201D?",
                          "The document goes back to its last saved version."};
    return platform::ShowAlert(alert) == platform::kAlertOk;
}

void LDocument::DoSave() {
    throw std::logic_error("LDocument::DoSave: the document class does not save");
}

void LDocument::DoAESave(const std::filesystem::path&) {
    throw std::logic_error("LDocument::DoAESave: the document class does not save");
}

void LDocument::DoRevert() {
    throw std::logic_error("LDocument::DoRevert: the document class does not revert");
}

void LDocument::DoPrint() {
    throw std::logic_error("LDocument::DoPrint: the document class does not print");
}

void LDocument::HandlePageSetup() {
    // The print record belongs to the document, so page setup choices carry over to later Page
    // Setup and Print commands while the document stays open.
    PlatformBackend::Current().AskPageSetup(mPrintSpec);
}

bool LDocument::ObeyCommand(CommandT command, void* ioParam) {
    switch (command) {
    // Each document command returns true even when the user cancels, so the command stops here.
    // After cmd_Close the document may already be deleted, and nothing after the call touches it.
    case cmd_Close:
        AttemptClose(false);
        return true;
    case cmd_Save:
        if (mIsSpecified) {
            DoSave();
        } else {
            AskSaveAs();
        }
        return true;
    case cmd_SaveAs:
        AskSaveAs();
        return true;
    case cmd_Revert:
        if (AskConfirmRevert()) {
            DoRevert();
        }
        return true;
    case cmd_Print:
        DoPrint();
        return true;
    case cmd_PageSetup:
        HandlePageSetup();
        return true;
    default:
        return LCommander::ObeyCommand(command, ioParam);
    }
}

void LDocument::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                  uint16_t& outMark, std::string& outName) {
    switch (command) {
    case cmd_Close:
    case cmd_SaveAs:
    case cmd_Print:
    case cmd_PageSetup:
        outEnabled = true;
        return;
    case cmd_Save:
        // Save stays enabled for an unspecified document even when it is unchanged, because it has
        // no file yet. Revert needs both a saved file and changes to discard.
        outEnabled = mIsModified || !mIsSpecified;
        return;
    case cmd_Revert:
        outEnabled = mIsSpecified && mIsModified;
        return;
    default:
        LCommander::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
    }
}

LWindow* LSingleDoc::GetWindow() const {
    // The pointer is compared only, never dereferenced, so a stale mWindow whose window has left
    // the sub commanders yields null.
    const std::vector<LCommander*>& subs = GetSubCommanders();
    bool present =
        std::find(subs.begin(), subs.end(), static_cast<LCommander*>(mWindow)) != subs.end();
    return present ? mWindow : nullptr;
}

void LSingleDoc::GetDescriptor(std::string& outName) const {
    if (LWindow* window = GetWindow()) {
        window->GetDescriptor(outName);
        return;
    }
    LDocument::GetDescriptor(outName);
}

bool LSingleDoc::AllowSubRemoval(LCommander* sub) {
    // When the document's own window asks to leave, the whole document is asked to close instead,
    // and false is returned either way. If the user cancels, the window therefore stays in place.
    if (sub != nullptr && sub == static_cast<LCommander*>(GetWindow())) {
        AttemptClose(false);
        return false;
    }
    return LDocument::AllowSubRemoval(sub);
}
