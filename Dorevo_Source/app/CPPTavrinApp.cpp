// The application's documents: new, open, choose, and the last opened file.
#include "app/CPPTavrinApp.h"

#include "app/CTavrinDocument.h"
#include "app/CWindowMenu.h"
#include "app/CopenRecentAttach.h"
#include "app/FileDialogs.h"
#include "app/StartupScript.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/OptionDialogs.h"

#include "platform/framework/LPrintout.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/URegistrar.h"

// The classes are registered before any window or dialog can be built from a layout. The menu bar
// is made here so that Initialize, which throws without one, finds it.
CPPTavrinApp::CPPTavrinApp() : LDocApplication("Tavrin PCB") {
    UControlRegistry::RegisterClasses();
    // The design window with its panes, the board view and the palette.
    CTavrinWindow::RegisterClasses();
    RegisterOptionDialogClasses();
    MakeMenuBar();
}

CPPTavrinApp::~CPPTavrinApp() {
    DisposeMenuBar();
}

void CPPTavrinApp::MakeMenuBar() {
    // A second call does nothing, so the six submenus are never installed twice.
    if (mMenuBar == nullptr) {
        LDocApplication::MakeMenuBar();
        // The File menu's Import, Export and Compare submenus, the Part menu's Align and the
        // View menu's grid and colour menus.
        for (ResIDT menuID : {CTavrinDocument::kImportMenuID, CTavrinDocument::kExportMenuID,
                              CTavrinDocument::kCompareMenuID, CTavrinView::kAlignMenuID,
                              CTavrinView::kGridMenuID, CTavrinView::kColorMenuID}) {
            // Each is installed as a hierarchical menu, hung from a menu item rather than shown as
            // a title on the bar.
            mMenuBar->InstallMenu(new LMenu(menuID), LMenuBar::kHierarchical);
        }
    }
}

void CPPTavrinApp::Initialize() {
    if (mMenuBar == nullptr) {
        throw LFrameworkError(kNilPaneError, "the application has no menu bar");
    }
    // The Window menu is added only when the bar lacks one, so running Initialize again does not
    // install a second.
    if (mMenuBar->FetchMenu(CWindowMenu::kMenuID) == nullptr) {
        InstallWindowMenu(*this);
    }
    // Background windows are not scrolled, and one wheel step moves one scroll unit. The handler
    // hooks itself on the wheel when it is constructed and unhooks when wheel_ releases it.
    wheel_ = std::make_unique<CScrollWheelHandler>(false, 1);
}

void CPPTavrinApp::DeleteDocuments() {
    // The loop takes the current last sub-commander each time and relies on every deletion leaving
    // the list, so it ends when the list is empty without walking a list that shrinks under it.
    while (!GetSubCommanders().empty()) {
        delete GetSubCommanders().back();
    }
}

void CPPTavrinApp::DisposeMenuBar() {
    DeleteDocuments();
    if (mMenuBar != nullptr) {
        // The Window menu lives in the bar, so its global pointer is cleared before the bar is
        // released. Documents check gWindowMenu for null before they use it.
        gWindowMenu = nullptr;
    }
    mMenuBar.reset();
}

void CPPTavrinApp::PrelimStartUp() {
    // Both StartUp and the first OpenDocument reach this, and the flag lets only the first call
    // through.
    if (startUpDone_) {
        return;
    }
    startUpDone_ = true;
    CToolBox::InitializeFICL();
    RunStartupScript();
    // The Open Recent attachment comes after the interpreter and the script. OpenDocument later
    // sends it cmd_OpenRecentBase with each opened path.
    AddAttachment(new CopenRecentAttach(kOpenRecentMenu, kRecentFiles, kRecentListName,
                                        cmd_OpenRecentBase, cmd_OpenLastFile, this));
}

bool CPPTavrinApp::AdjustCursor(const EventRecord& event) {
    // The attachments receive a mutable pointer, so they get a copy and the caller's event is left
    // as it was.
    EventRecord copy = event;
    return ExecuteAttachments(msg_AdjustCursor, &copy);
}

void CPPTavrinApp::StartUp() {
    // The list is moved out and then cleared, because a moved-from vector is valid but
    // unspecified. A later StartUp then opens nothing a second time.
    const std::vector<std::filesystem::path> files = std::move(startUpFiles_);
    startUpFiles_.clear();
    // Success is judged by the document count. A file that is already open, or one that fails with
    // an alert, adds nothing. Example: with two files, one missing and one opened, the count grows
    // by 1 and no untitled design is made.
    const std::size_t before = LDocument::GetDocumentList().size();
    for (const std::filesystem::path& file : files) {
        OpenDocument(file);
    }
    if (LDocument::GetDocumentList().size() == before) {
        // This is called here as well, because with no files given OpenDocument never ran it.
        PrelimStartUp();
        MakeNewDocument();
    }
}

LDocument* CPPTavrinApp::MakeNewDocument() {
    return new CTavrinDocument(this, nullptr);
}

void CPPTavrinApp::OpenDocument(const std::filesystem::path& file) {
    PrelimStartUp();
    // A file that is already open is not read twice. Its window comes forward, and the file is not
    // recorded as last opened or sent to the recent list.
    if (LDocument* open = LDocument::FindByFileSpec(file)) {
        if (auto* single = dynamic_cast<LSingleDoc*>(open)) {
            if (LWindow* window = single->GetWindow()) {
                window->Select();
            }
        }
        return;
    }
    try {
        // The new document's super-commander is this application, which owns it through the
        // commander tree. Exceptions other than DesignOpenFailure propagate to the caller.
        new CTavrinDocument(this, &file);
    } catch (const DesignOpenFailure& failure) {
        ShowOpenFailure(failure.File(), failure.Reason());
        return;
    }
    // The file is recorded only after a successful open. The attachments get a copy of the path.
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
        // With no file opened yet, the command is still reported as handled, so it goes no
        // further.
        if (!lastOpenedFile.empty()) {
            OpenDocument(lastOpenedFile);
        }
        return true;
    }
    return LDocApplication::ObeyCommand(command, ioParam);
}

void CPPTavrinApp::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                     uint16_t& outMark, std::string& outName) {
    // The Open Recent base command is always enabled. Every other command falls through to
    // LDocApplication.
    if (command == cmd_OpenRecentBase) {
        outEnabled = true;
        return;
    }
    LDocApplication::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}
