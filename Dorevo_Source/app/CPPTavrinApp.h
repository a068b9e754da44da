// The application: it makes and opens the design documents.
#pragma once

#include "app/CScrollWheelHandler.h"

#include "platform/framework/LApplication.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The document application of the program. New makes an untitled design (its rules dialog opens
// at once), Open asks for design files and opens each; a file already open brings its window to
// the front instead. Documents live under the application in the commander tree. Before the
// first document it sets up the command interpreter, runs the start-up script and makes the Open
// Recent menu, once.
class CPPTavrinApp : public LDocApplication {
public:
    // The Open Recent submenu, its length and the name of its list file in the configuration
    // folder.
    static constexpr ResIDT kOpenRecentMenu = 147;
    static constexpr int16_t kRecentFiles = 10;
    static constexpr const char* kRecentListName = "recent-files";

    // Opens the last opened file again (the Open Recent menu sends it).
    static constexpr CommandT cmd_OpenLastFile = 1200;
    // The Open Recent menu's base command; also the message the attachments get with the path of
    // each file opened.
    static constexpr CommandT cmd_OpenRecentBase = 1117;

    // Registers the framework's pane classes and the program's (so that layouts can name them)
    // and makes the menu bar; the undoer is attached by the document application.
    CPPTavrinApp();
    // The documents go while the menu bar that holds the Window menu is still there.
    ~CPPTavrinApp() override;
    CPPTavrinApp(const CPPTavrinApp&) = delete;
    CPPTavrinApp& operator=(const CPPTavrinApp&) = delete;

    // Makes the menu bar once: the constructor does, so that Initialize finds it.
    void MakeMenuBar() override;
    // Installs the Window menu at the end of the menu bar (with its attachment) and the wheel
    // handler. Without a menu bar: LFrameworkError 'nilP'.
    void Initialize() override;
    // Once, before the first document: the interpreter system, the start-up script, the Open
    // Recent menu.
    virtual void PrelimStartUp();
    bool StartUpDone() const { return startUpDone_; }
    // Lets the attachments set the cursor (msg_AdjustCursor); true when none took it, so that the
    // framework's own cursor handling is to run. The event loop calls it at every idle moment.
    bool AdjustCursor(const EventRecord& event) override;

    // The files StartUp opens; without any it makes one untitled design.
    void SetStartUpFiles(std::vector<std::filesystem::path> files) {
        startUpFiles_ = std::move(files);
    }

    LDocument* MakeNewDocument() override;
    // Opens a design file; a file that cannot be opened shows a stop alert naming it and makes
    // no document.
    void OpenDocument(const std::filesystem::path& file) override;
    // The Open chooser (design files, every file on request, its own remembered folder); every
    // file chosen is opened.
    void ChooseDocument() override;

    bool ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;

    // At shut-down: deletes the documents still open, while the menus they show in are there.
    void DeleteDocuments();
    // At shut-down, before the application goes: the documents still open, then the menu bar.
    void DisposeMenuBar();

    // The file last opened, shared with the Open Recent menu; empty at first.
    static std::filesystem::path& LastOpenedFile() { return lastOpenedFile; }

protected:
    // Launched without files: PrelimStartUp and one untitled design. Launched with files: each is
    // opened (PrelimStartUp runs before the first); when none opens, as without files.
    void StartUp() override;

private:
    std::vector<std::filesystem::path> startUpFiles_;
    bool startUpDone_ = false;
    // Made at Initialize: the wheel scrolls the view under the pointer in the front window, one
    // scroll unit a step.
    std::unique_ptr<CScrollWheelHandler> wheel_;
    static inline std::filesystem::path lastOpenedFile;
};
