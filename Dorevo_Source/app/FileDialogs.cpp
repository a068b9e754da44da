// The file dialogs of the design documents.
#include "app/FileDialogs.h"

#include "app/CTavrinDocument.h"

#include "platform/framework/LWindow.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/UDesktop.h"

#include <algorithm>

namespace {

constexpr std::size_t kExtensionSearchLength = 255;

} // namespace

FileFilter DesignFileFilter() {
    return {"Designs (.tav, .txt, .dxf)", {"tav", "txt", "dxf"}};
}

FileFilter ImportFileFilter() {
    return {"Designs and design texts (.tav, .txt, .dxf, .lib, .prt, .net, .rc)",
            {"tav", "txt", "dxf", "lib", "prt", "net", "rc"}};
}

FileFilter PDFFileFilter() {
    return {"PDF files", {"pdf"}};
}

std::string ProposedSaveName(const std::string& title) {
    const std::string head = title.substr(0, std::min(title.size(), kExtensionSearchLength));
    const std::size_t dot = head.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return title + ".tav";
    }
    return title.substr(0, dot) + ".tav";
}

CTavrinDocument* DocumentOfWindow(LWindow* window) {
    if (window != nullptr) {
        return dynamic_cast<CTavrinDocument*>(window->GetSuperCommander());
    }
    for (LWindow* candidate : UDesktop::GetWindows()) {
        if (!candidate->IsVisible()) {
            continue;
        }
        if (auto* document = dynamic_cast<CTavrinDocument*>(candidate->GetSuperCommander())) {
            if (document->GetWindow() == candidate) {
                return document;
            }
        }
    }
    return nullptr;
}

void Do_Save(LWindow* window) {
    CTavrinDocument* document = DocumentOfWindow(window);
    if (document == nullptr) {
        return;
    }
    if (document->IsSpecified()) {
        document->DoSave();
    } else {
        Do_SaveAs(document->GetWindow());
    }
}

bool Do_SaveAs(LWindow* window) {
    CTavrinDocument* document = DocumentOfWindow(window);
    if (document == nullptr || document->GetWindow() == nullptr) {
        return false;
    }
    std::string title;
    document->GetWindow()->GetDescriptor(title);
    FileChooserRequest request;
    request.title = "Save As";
    request.preferenceKey = kSaveFolderKey;
    request.proposedName = ProposedSaveName(title);
    request.parent = document->GetWindow();
    // A design with a file is saved anew beside it; an untitled one where the chooser was last.
    if (document->IsSpecified()) {
        request.startFolder = document->GetFilePath().parent_path();
    }
    std::filesystem::path file;
    if (!PlatformBackend::Current().ChooseFileToSave(request, file)) {
        return false;
    }
    document->DoAESave(file);
    return !document->IsModified() && document->UsesFileSpec(file);
}
