// Window and dialog layouts: trees of pane descriptions named by id, the listener lists that link
// a dialog to its controls, and LStream, the reader a pane class is built from.
#pragma once

#include "platform/framework/FrameworkTypes.h"

#include <string>
#include <vector>

class LCommander;
class LView;

// Flags of a pane description.
constexpr uint32_t kLayoutHidden = 0x1;   // the pane starts hidden
constexpr uint32_t kLayoutDisabled = 0x2; // the pane starts disabled
constexpr uint32_t kLayoutCloseBox = 0x4; // a window with a close box
constexpr uint32_t kLayoutResizable = 0x8;
// A window that never takes the keyboard: a click in it leaves the desktop's focus and the
// framework's target where they are (a floating palette of buttons).
constexpr uint32_t kLayoutNoKeyboard = 0x100;
// Which edges of a pane follow the same edges of its super view when that view's frame is
// resized: a pane bound on both sides of an axis grows with it, one bound on the far side only
// (right or bottom) moves with it, and one bound on neither stays where it is.
constexpr uint32_t kLayoutBindLeft = 0x10;
constexpr uint32_t kLayoutBindTop = 0x20;
constexpr uint32_t kLayoutBindRight = 0x40;
constexpr uint32_t kLayoutBindBottom = 0x80;
constexpr uint32_t kLayoutBindAll =
    kLayoutBindLeft | kLayoutBindTop | kLayoutBindRight | kLayoutBindBottom;

// Window kinds (LayoutPane::kind of a window).
constexpr FourCharCode kWindowRegular = FourCC("regl");
constexpr FourCharCode kWindowFloating = FourCC("flot");
constexpr FourCharCode kWindowModal = FourCC("modl");

// One pane of a layout. The frame is in the super view's image coordinates (a window's frame is
// its content rectangle on the screen). Which fields a class reads is the class's: a control its
// message and values, a view its image size, a popup its items or menu, a window its kind.
struct LayoutPane {
    ClassIDT classID = 0;
    PaneIDT paneID = 0;
    Rect frame{};
    std::string title{};
    MessageT message = 0;
    int32_t value = 0;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    uint32_t flags = 0;
    FourCharCode kind = 0;
    std::vector<std::string> items{};
    SDimension32 imageSize{}; // a view's image; zero means the frame's size
    ResIDT menuID = 0;
    std::vector<LayoutPane> children{};
};

struct LayoutResource {
    ResIDT id = 0;
    LayoutPane root{};
};

// The panes whose broadcasts a dialog (or window) listens to, named by id.
struct ListenerListResource {
    ResIDT id = 0;
    std::vector<PaneIDT> paneIDs{};
};

// The layouts and listener lists built into the program (resources/layouts/).
const std::vector<LayoutResource>& BuiltInLayouts();
const std::vector<ListenerListResource>& BuiltInListenerLists();

// A layout by id: one added at run time first, then the built-in ones; null when there is none.
const LayoutResource* FindLayout(ResIDT id);
const ListenerListResource* FindListenerList(ResIDT id);
// Adds (or replaces) a layout or listener list at run time; later code and tests use it for
// layouts that are not built in.
void RegisterLayout(LayoutResource layout);
void RegisterListenerList(ListenerListResource list);
// Forgets the layouts and lists added at run time.
void ClearRegisteredLayouts();

// What a pane class is built from: its description in a layout, with the view and the commander
// it goes under.
class LStream {
public:
    LStream(const LayoutPane& description, LView* superView, LCommander* superCommander)
        : mDescription(description), mSuperView(superView), mSuperCommander(superCommander) {}

    const LayoutPane& Description() const { return mDescription; }
    LView* GetSuperView() const { return mSuperView; }
    LCommander* GetSuperCommander() const { return mSuperCommander; }

private:
    const LayoutPane& mDescription;
    LView* mSuperView;
    LCommander* mSuperCommander;
};
