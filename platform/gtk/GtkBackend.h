// The GTK backend: shows the framework's windows on a Linux desktop and feeds the desktop's input
// to the one event dispatcher. Only platform/gtk includes GTK headers; this header names none.
#pragma once

#include "platform/framework/PlatformBackend.h"

#include <memory>
#include <string>

class GtkBackendImpl;

// The backend on screen. Open connects to the display and installs the backend, the pixel
// backing stores, GTK alerts and the desktop clipboard; destroying it uninstalls them (the
// application's windows must be gone first). One thread: every call comes from the framework's
// loops, and GTK's callbacks only record input for those loops (see GtkEventQueue).
class GtkBackend final : public PlatformBackend {
public:
    // Null, with the reason in outError, when there is no display to connect to. Takes the GTK
    // options out of the command line.
    static std::unique_ptr<GtkBackend> Open(int& argc, char**& argv, std::string& outError);
    ~GtkBackend() override;
    GtkBackend(const GtkBackend&) = delete;
    GtkBackend& operator=(const GtkBackend&) = delete;

    bool GetNextEvent(EventRecord& outEvent, EventWait wait) override;
    MouseTrackingResult TrackMouse(Point& outGlobal, uint16_t& outModifiers) override;
    uint32_t TickCount() override;
    void Delay(uint32_t ticks) override;
    Point MouseLocation() override;
    bool IsButtonDown() override;
    uint16_t CurrentModifiers() override;
    KeyMap HeldKeys() override;
    std::unique_ptr<NativeWindow> CreateNativeWindow(LWindow& window) override;
    Rect ScreenBounds() override;
    // The monitor's work area less a menu bar's height at its top.
    Rect DocumentWindowArea() override;
    void SetCursor(ResIDT cursorID) override;
    int16_t PopupMenuSelect(const LMenu& menu, int16_t currentItem, Point globalTopLeft) override;
    void DrawStandardPane(LPane& pane) override;
    void Beep() override;
    void MenusChanged() override;
    // A thin dark frame over every window, following the drag.
    void ShowDragOutline(const Rect& globalOutline) override;
    void HideDragOutline() override;
    bool ChooseFilesToOpen(const FileChooserRequest& request,
                           std::vector<std::filesystem::path>& outPaths) override;
    bool ChooseFileToSave(const FileChooserRequest& request,
                          std::filesystem::path& outPath) override;
    bool AskChooseColor(const std::string& prompt, RGBColor& ioColor) override;
    // The installed font families, as the font rasteriser finds them.
    std::vector<std::string> FontFamilies() override;
    // Printing (GtkPrinting.cpp): the desktop's page setup dialog, and a print job as a GTK
    // print operation with its print dialog.
    bool AskPageSetup(LPrintSpec& ioSpec) override;
    bool RunPrintJob(LPrintout& printout) override;

private:
    GtkBackend();

    std::unique_ptr<GtkBackendImpl> mImpl;
};
