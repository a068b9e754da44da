// The application's documents: new, open, choose, and the last opened file.
#include "app/CPPTavrinApp.h"

#include "app/CTavrinDocument.h"
#include "app/FileDialogs.h"

#include "platform/core/AlertService.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/PlatformBackend.h"

CPPTavrinApp::CPPTavrinApp() : LDocApplication("Tavrin PCB") {}

void CPPTavrinApp::StartUp() {
    if (startUpFiles_.empty()) {
        MakeNewDocument();
        return;
    }
    const std::vector<std::filesystem::path> files = std::move(startUpFiles_);
    startUpFiles_.clear();
    for (const std::filesystem::path& file : files) {
        OpenDocument(file);
    }
}

LDocument* CPPTavrinApp::MakeNewDocument() {
    return new CTavrinDocument(this, nullptr);
}

void CPPTavrinApp::OpenDocument(const std::filesystem::path& file) {
    if (LDocument* open = LDocument::FindByFileSpec(file)) {
        if (auto* single = dynamic_cast<LSingleDoc*>(open)) {
            if (LWindow* window = single->GetWindow()) {
                window->Select();
            }
        }
        return;
    }
    try {
        new CTavrinDocument(this, &file);
    } catch (const DesignOpenFailure& failure) {
        platform::ShowAlert(
            {platform::AlertKind::Stop,
             "The file \u201C" + failure.File().filename().string() + "\u201D could not be opened.",
             failure.Reason()});
        return;
    }
    lastOpenedFile = file;
    std::filesystem::path opened = file;
    ExecuteAttachments(cmd_OpenRecentBase, &opened);
}

void CPPTavrinApp::ChooseDocument() {
    FileChooserRequest request;
    request.title = "Open";
    request.filters = {DesignFileFilter()};
    request.preferenceKey = kOpenFolderKey;
    request.multiple = true;
    std::vector<std::filesystem::path> files;
    if (!PlatformBackend::Current().ChooseFilesToOpen(request, files)) {
        return;
    }
    for (const std::filesystem::path& file : files) {
        OpenDocument(file);
    }
}

bool CPPTavrinApp::ObeyCommand(CommandT command, void* ioParam) {
    if (command == cmd_OpenLastFile) {
        if (!lastOpenedFile.empty()) {
            OpenDocument(lastOpenedFile);
        }
        return true;
    }
    return LDocApplication::ObeyCommand(command, ioParam);
}

void CPPTavrinApp::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                     uint16_t& outMark, std::string& outName) {
    if (command == cmd_OpenRecentBase) {
        outEnabled = true;
        return;
    }
    LDocApplication::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}
