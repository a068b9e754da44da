// InfoWindow: the info tool's floating window of read-outs, five panels chosen by tabs.
#pragma once

#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LWindow.h"

class ColorPane;
class LStaticText;
class LView;

// Tabs 'InTb' over five panels (layout 2034): 1 the clicked peg's position in mils, 2 the same in
// millimetres, 3 the trace, 4 the pad and 5 the part under the click. Each panel holds read-outs
// 'ITM1', 'ITM2', ...; the trace panel's 'ITM4' is a colour swatch. One window serves every
// palette: made on first use under the application (a design window that closes does not take
// it along) and kept until the program ends. The panels are filled whether or not they show;
// the tabs only show one and hide the others.
class InfoWindow : public LWindow, public LListener {
public:
    static constexpr ClassIDT class_ID = FourCC("WiFo");
    static constexpr ResIDT kLayoutID = 2034;
    static constexpr MessageT kTabsMessage = FourCCId("InTb");
    static constexpr int kPanelCount = 5;

    explicit InfoWindow(LStream* stream) : LWindow(stream) {}
    ~InfoWindow() override;

    // The one window, made hidden on the first call; not shown here.
    static InfoWindow* TheWindow();
    // The window when it has been made; null otherwise. Does not make it.
    static InfoWindow* Existing() { return theWindow; }

    // The tabs' choice ('InTb', the parameter pointing to the tab number) shows that panel;
    // other messages are ignored.
    void ListenToMessage(MessageT message, void* ioParam) override;
    // Shows panel k (1 to 5) and hides the other four; any other k changes nothing.
    void ClickPanel(int k);
    int CurrentPanel() const { return currentPanel_; }

    // Panel k (1 to 5), null for another k or a panel the layout lacks.
    LView* Panel(int k);
    // Read-out `field` (from 1) of panel k; null when there is no such caption.
    LStaticText* Field(int k, int field);
    // The trace panel's colour swatch.
    ColorPane* Swatch();

protected:
    void FinishCreateSelf() override;

private:
    int currentPanel_ = 1;
    static inline InfoWindow* theWindow = nullptr;
};
