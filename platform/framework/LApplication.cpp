// The application and the document application.
#include "platform/framework/LApplication.h"

#include "platform/core/AlertService.h"
#include "platform/framework/LAction.h"
#include "platform/framework/LDocument.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/UEventDispatcher.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

// The newest application becomes the global one, the top commander and the current target.
LApplication::LApplication(const std::string& name) : LCommander(nullptr), mName(name) {
    sApplication = this;
    SetTopCommander(this);
    SwitchTarget(this);
}

LApplication::~LApplication() {
    // Documents and windows go first, while the menu bar and the application are whole.
    while (!GetSubCommanders().empty()) {
        delete GetSubCommanders().back();
    }
    // sApplication is cleared only if no later application has replaced it.
    if (sApplication == this) {
        sApplication = nullptr;
    }
}

void LApplication::Run() {
    Initialize();
    MakeMenuBar();
    StartUp();
    // StartUp may already have called DoQuit. In that case the state stays Quitting and Run
    // returns without handling any event.
    if (mState == ApplicationState::Starting) {
        mState = ApplicationState::Running;
    }
    while (mState != ApplicationState::Quitting) {
        UEventDispatcher::ProcessNextEventGuarded(EventWait::WaitForEvent);
    }
}

void LApplication::MakeMenuBar() {
    // Each call replaces the menu bar, and the backend is told so that it shows the new menus.
    mMenuBar = std::make_unique<LMenuBar>(ResIDT{128});
    PlatformBackend::Current().MenusChanged();
}

void LApplication::Initialize() {}

void LApplication::StartUp() {}

void LApplication::AttemptQuit() {
    // A subclass that returns false from AttemptQuitSelf keeps the state unchanged and the loop
    // running.
    if (AttemptQuitSelf()) {
        DoQuit();
    }
}

void LApplication::DoQuit() {
    mState = ApplicationState::Quitting;
}

bool LApplication::AttemptQuitSelf() {
    return true;
}

void LApplication::ShowAboutBox() {
    platform::ShowAlert({platform::AlertKind::Note, mName, std::string()});
}

bool LApplication::AdjustCursor(const EventRecord&) {
    return true;
}

bool LApplication::ObeyCommand(CommandT command, void* ioParam) {
    switch (command) {
    case cmd_Quit:
        AttemptQuit();
        return true;
    case cmd_About:
        ShowAboutBox();
        return true;
    default:
        return LCommander::ObeyCommand(command, ioParam);
    }
}

void LApplication::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                     uint16_t& outMark, std::string& outName) {
    // Quit and About are always enabled; the mark and name outputs keep whatever values the caller
    // passed in.
    if (command == cmd_Quit || command == cmd_About) {
        outEnabled = true;
        return;
    }
    LCommander::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

LDocApplication::LDocApplication(const std::string& name) : LApplication(name) {
    // The undoer is owned through the attachment list and is deleted with the application.
    AddAttachment(new LUndoer);
}

LDocument* LDocApplication::MakeNewDocument() {
    return nullptr;
}

void LDocApplication::OpenDocument(const std::filesystem::path&) {
    throw std::logic_error("LDocApplication::OpenDocument: the application has no document class");
}

void LDocApplication::ChooseDocument() {
    std::filesystem::path file;
    // When the user cancels the chooser, nothing is opened.
    if (PlatformBackend::Current().AskChooseFile("Open", file)) {
        OpenDocument(file);
    }
}

bool LDocApplication::ObeyCommand(CommandT command, void* ioParam) {
    switch (command) {
    case cmd_New:
        // The result is ignored; the base makes no document and returns null.
        MakeNewDocument();
        return true;
    case cmd_Open:
        ChooseDocument();
        return true;
    default:
        return LApplication::ObeyCommand(command, ioParam);
    }
}

void LDocApplication::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                        uint16_t& outMark, std::string& outName) {
    if (command == cmd_New || command == cmd_Open) {
        outEnabled = true;
        return;
    }
    LApplication::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

bool LDocApplication::AttemptQuitSelf() {
    // Each document may ask to save; one that is kept (Cancel) stops the quit.
    std::vector<LDocument*> documents = LDocument::GetDocumentList();
    for (LDocument* document : documents) {
        const std::vector<LDocument*>& open = LDocument::GetDocumentList();
        if (std::find(open.begin(), open.end(), document) == open.end()) {
            continue;
        }
        if (!document->AttemptClose(true)) {
            return false;
        }
    }
    return true;
}
