// The interface between the framework and a desktop backend (headless for tests, GTK for the
// screen): events, the mouse, the clock, native windows, cursors, popup menus and file choosers.
#pragma once

#include "platform/framework/Events.h"
#include "platform/framework/FileChoosers.h"
#include "platform/framework/FrameworkTypes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LMenu;
class LPane;
class LPrintSpec;
class LPrintout;
class LWindow;

// The off-screen image a window draws into. Every window draws into its own store at any time;
// the screen only shows the stores. The framework knows the store by its size; the drawing layer
// installs a factory (SetBackingStoreFactory) that makes stores it can draw into.
class BackingStore {
public:
    explicit BackingStore(SDimension32 size) : mSize(size) {}
    virtual ~BackingStore() = default;

    SDimension32 Size() const { return mSize; }
    // Gives the store a new size; the contents need not survive.
    virtual void Resize(SDimension32 size) { mSize = size; }
    // The window is about to redraw this part (port coordinates): a store that keeps pixels clears
    // it, so that nothing stale shows where the panes draw nothing.
    virtual void BeginUpdate(const Rect& portRect) { (void)portRect; }
    // A pane became the focus of drawing, clipped to this part of the port.
    virtual void Focus(const Rect& clipPortRect) { (void)clipPortRect; }
    // Moves the pixels kept inside `portRect` by (dh, dv) within it, the uncovered ones left as
    // they were. False when the store keeps no pixels to move.
    virtual bool MovePixels(const Rect& portRect, int32_t dh, int32_t dv) {
        (void)portRect;
        (void)dh;
        (void)dv;
        return false;
    }

private:
    SDimension32 mSize;
};

using BackingStoreFactory = std::function<std::unique_ptr<BackingStore>(SDimension32)>;
// Replaces the factory of new stores (null restores the plain size-only store).
void SetBackingStoreFactory(BackingStoreFactory factory);
std::unique_ptr<BackingStore> MakeBackingStore(SDimension32 size);

// The backend's object for one framework window. The framework tells it what changed; the
// backend reads the new state from the window.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual void BoundsChanged() = 0;
    virtual void TitleChanged() = 0;
    virtual void VisibilityChanged() = 0;
    // The desktop's window order changed (UDesktop holds the order).
    virtual void OrderChanged() = 0;
    // Part of the backing store (port coordinates) was drawn and should reach the screen.
    virtual void ContentChanged(const Rect& portRect) = 0;
};

enum class EventWait {
    NoWait,       // return false at once when nothing is pending
    WaitForEvent, // block until an event (or, headless, a scripted answer) is available
};

// A desktop backend. Exactly one is installed while the framework runs; it is not owned by the
// framework. Every call that cannot be answered throws (the headless backend's failures are
// exceptions of its own, so that a test fails instead of hanging).
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;

    // The installed backend; throws std::logic_error when none is.
    static PlatformBackend& Current();
    static bool IsInstalled();
    static void Install(PlatformBackend* backend);
    // Uninstalls the backend when it is the installed one.
    static void Uninstall(PlatformBackend* backend);

    // The next event for the event loop or a modal dialog's loop. Returns false when there is
    // none (an idle moment).
    virtual bool GetNextEvent(EventRecord& outEvent, EventWait wait) = 0;
    // Waits inside a mouse-tracking loop for the mouse to move, the button to go up, the modifiers
    // to change or the user to cancel (Escape); sets the global mouse position and modifiers.
    virtual MouseTrackingResult TrackMouse(Point& outGlobal, uint16_t& outModifiers) = 0;

    virtual uint32_t TickCount() = 0;
    virtual void Delay(uint32_t ticks) = 0;

    // The mouse and keyboard as of the last event the backend delivered.
    virtual Point MouseLocation() = 0;
    virtual bool IsButtonDown() = 0;
    virtual uint16_t CurrentModifiers() = 0;
    // The keys held now, the modifier keys among them (GetKeys). The default knows only the
    // modifiers; a backend that follows other keys adds them.
    virtual KeyMap HeldKeys() { return KeyMapFromModifiers(CurrentModifiers()); }

    virtual std::unique_ptr<NativeWindow> CreateNativeWindow(LWindow& window) = 0;
    // The screen in global coordinates (the main screen's usable area).
    virtual Rect ScreenBounds() = 0;
    // The part of the screen a document window's content may fill when it opens (global
    // coordinates): the usable area less the room the backend puts round a window's content (a
    // menu bar above it). Empty when document windows keep the size their layouts give, as the
    // headless backend's do unless a test asks otherwise, so that tests see fixed windows.
    virtual Rect DocumentWindowArea() { return {}; }
    // Shows the cursor with the given id (resources/cursors).
    virtual void SetCursor(ResIDT cursorID) = 0;
    // Pops up a menu with its top-left at a global point; returns the chosen item, 0 for none.
    virtual int16_t PopupMenuSelect(const LMenu& menu, int16_t currentItem,
                                    Point globalTopLeft) = 0;
    // Draws one of the framework's own panes (a control, an edit field, a caption) into its
    // window's backing store; the pane is focused.
    virtual void DrawStandardPane(LPane& pane) = 0;
    virtual void Beep() = 0;
    // The menu bar or one of its menus changed; a backend that shows menus rebuilds them.
    virtual void MenusChanged() {}

    // File choosers (FileChoosers.h): true and the chosen files (one unless the request allows
    // several), or false when the user cancelled. Saving over an existing file asks the user to
    // confirm first.
    virtual bool ChooseFilesToOpen(const FileChooserRequest& request,
                                   std::vector<std::filesystem::path>& outPaths) = 0;
    virtual bool ChooseFileToSave(const FileChooserRequest& request,
                                  std::filesystem::path& outPath) = 0;
    // The same for one file, titled by the prompt or proposing the name, without filters.
    bool AskChooseFile(const std::string& prompt, std::filesystem::path& outPath) {
        FileChooserRequest request;
        request.title = prompt;
        std::vector<std::filesystem::path> chosen;
        if (!ChooseFilesToOpen(request, chosen) || chosen.empty()) {
            return false;
        }
        outPath = chosen.front();
        return true;
    }
    bool AskSaveFile(const std::string& proposedName, std::filesystem::path& outPath) {
        FileChooserRequest request;
        request.title = "Save";
        request.proposedName = proposedName;
        return ChooseFileToSave(request, outPath);
    }
    // The colour chooser, starting from ioColor: true and the chosen colour in ioColor, or false
    // (ioColor unchanged) when the user cancelled.
    virtual bool AskChooseColor(const std::string& prompt, RGBColor& ioColor) = 0;

    // A drag's outline (LDragTask::SetOutline) at its place now, in global coordinates, drawn
    // over every window; and its end. The base shows nothing.
    virtual void ShowDragOutline(const Rect& globalOutline) { (void)globalOutline; }
    virtual void HideDragOutline() {}

    // The font families a font menu offers, sorted; none unless the backend lists them.
    virtual std::vector<std::string> FontFamilies() { return {}; }

    // ---- Printing ----
    // The desktop's page setup dialog, starting from the print record's page format: true and the
    // chosen format in the print record, or false (the record unchanged) when the user cancelled.
    virtual bool AskPageSetup(LPrintSpec& ioSpec);
    // Runs a print job of the printout: the desktop's print dialog (with the print settings),
    // then, once the printer's page and resolution are in the printout's spec, LayOutPage and one
    // page drawn with DrawPage and sent to the printer. False when the user cancelled. The base
    // refuses both with std::logic_error: the backend does not print.
    virtual bool RunPrintJob(LPrintout& printout);
};
