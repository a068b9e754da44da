// The application: the root of the commander tree, its menu bar and its event loop; the document
// application adds New, Open, the documents and the undoer.
#pragma once

#include "platform/framework/LCommander.h"
#include "platform/framework/LMenu.h"

#include <filesystem>
#include <memory>
#include <string>

class LDocument;

enum class ApplicationState { Starting, Running, Quitting };

// The top commander (and the target while no window has the keyboard). Run brings up the menu bar,
// starts up and handles events until Quit. Owns the menu bar and, through the commander tree,
// everything below it.
class LApplication : public LCommander {
public:
    // The name shows in the About box.
    explicit LApplication(const std::string& name = std::string());
    ~LApplication() override;

    static LApplication* GetApplication() { return sApplication; }

    // Initialize, MakeMenuBar, StartUp, then the event loop until the state is Quitting. An
    // exception that escapes one event goes to the dispatcher's exception handler, when the
    // program installed one, and the loop goes on.
    virtual void Run();
    // The menu bar from menu bar resource 128.
    virtual void MakeMenuBar();
    virtual void Initialize();
    // Launched without documents.
    virtual void StartUp();
    // Asks whether quitting is all right (AttemptQuitSelf), then quits.
    void AttemptQuit();
    virtual void DoQuit();
    virtual void ShowAboutBox();
    // Asked by the event loop at every idle moment, before the window under the pointer sets the
    // cursor: false when the application set the cursor itself and the window is not to. The
    // base sets nothing.
    virtual bool AdjustCursor(const EventRecord& event);
    ApplicationState GetState() const { return mState; }
    LMenuBar* GetMenuBar() const { return mMenuBar.get(); }
    const std::string& GetName() const { return mName; }

    bool ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;

protected:
    // False keeps the application running.
    virtual bool AttemptQuitSelf();

    std::unique_ptr<LMenuBar> mMenuBar;

private:
    std::string mName;
    ApplicationState mState = ApplicationState::Starting;
    static inline LApplication* sApplication = nullptr;
};

// The application of documents: New makes a document, Open asks for a file and opens it, Quit
// closes every document first (asking to save each modified one). An LUndoer is attached at
// construction: undoable actions posted anywhere below reach it (a second undoer attached later
// never sees them, since the first consumes them).
class LDocApplication : public LApplication {
public:
    explicit LDocApplication(const std::string& name = std::string());

    // Makes an untitled document; the base makes none (null).
    virtual LDocument* MakeNewDocument();
    // Opens a document on a file; the base has no document class and throws std::logic_error.
    virtual void OpenDocument(const std::filesystem::path& file);
    // Asks for a file (the backend's chooser) and opens it.
    virtual void ChooseDocument();

    bool ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;

protected:
    bool AttemptQuitSelf() override;
};
