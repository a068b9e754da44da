// Basic value types of the application framework: points, rectangles, colours and the numeric ids
// (panes, classes, messages, commands, resources) that name things across the framework.
#pragma once

#include <algorithm>
#include <cstdint>

// Pane ids are either small numbers (1002) or four-character codes ('colo'); both fit in 32 bits.
using PaneIDT = int32_t;
// Class ids of the registrar: four-character codes ('VTav').
using ClassIDT = uint32_t;
// Messages broadcast by controls and commands sent along the commander chain share one space:
// positive numbers and four-character codes, negative numbers for synthetic menu commands and for
// the answers of modeless dialogs.
using MessageT = int32_t;
using CommandT = int32_t;
// Resource ids of layouts, menus, cursors and string lists.
using ResIDT = int16_t;
using FourCharCode = uint32_t;

// The four characters of a code, first character in the high byte: FourCC("VTav").
consteval FourCharCode FourCC(const char (&text)[5]) {
    return (static_cast<FourCharCode>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<FourCharCode>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<FourCharCode>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<FourCharCode>(static_cast<unsigned char>(text[3]));
}

// A four-character code as a pane id or message number (the same bits, signed).
consteval int32_t FourCCId(const char (&text)[5]) {
    return static_cast<int32_t>(FourCC(text));
}

// A pixel position: h to the right, v downwards. Screen, port and image coordinates all use it;
// which one a value holds is said by the name of the variable or function.
struct Point {
    int32_t h = 0;
    int32_t v = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// Positions in a view's image, which may be larger than any window.
using SPoint32 = Point;

struct SDimension32 {
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const SDimension32&, const SDimension32&) = default;
};

// A pixel rectangle, Y down; right and bottom are exclusive (a rectangle from 0 to 10 holds
// pixels 0 to 9). Empty when right <= left or bottom <= top.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const Rect&, const Rect&) = default;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    Point TopLeft() const { return {left, top}; }
    Point Center() const { return {left + Width() / 2, top + Height() / 2}; }
    bool Contains(Point p) const {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }

    Rect Offset(int32_t dh, int32_t dv) const {
        return {left + dh, top + dv, right + dh, bottom + dv};
    }
    Rect Inset(int32_t dh, int32_t dv) const {
        return {left + dh, top + dv, right - dh, bottom - dv};
    }

    // The common part; an empty rectangle when the two do not meet.
    Rect Intersect(const Rect& other) const {
        Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom)};
        return r.IsEmpty() ? Rect{} : r;
    }
    bool Meets(const Rect& other) const { return !Intersect(other).IsEmpty(); }

    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect Union(const Rect& other) const {
        if (IsEmpty()) {
            return other;
        }
        if (other.IsEmpty()) {
            return *this;
        }
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
};

// A colour of three 16-bit channels (0 to 65535).
struct RGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    friend bool operator==(const RGBColor&, const RGBColor&) = default;
};

// Regions are not modelled; operations that take one accept null, meaning "the whole pane".
struct OpaqueRgnHandle;
using RgnHandle = OpaqueRgnHandle*;

// Standard command numbers of the menus the framework itself serves.
constexpr CommandT cmd_Nothing = 0;
constexpr CommandT cmd_About = 1;
constexpr CommandT cmd_New = 2;
constexpr CommandT cmd_Open = 3;
constexpr CommandT cmd_Close = 4;
constexpr CommandT cmd_Save = 5;
constexpr CommandT cmd_SaveAs = 6;
constexpr CommandT cmd_Revert = 7;
constexpr CommandT cmd_PageSetup = 8;
constexpr CommandT cmd_Print = 9;
constexpr CommandT cmd_Quit = 10;
constexpr CommandT cmd_Undo = 11;
constexpr CommandT cmd_Cut = 12;
constexpr CommandT cmd_Copy = 13;
constexpr CommandT cmd_Paste = 14;
constexpr CommandT cmd_Clear = 15;
constexpr CommandT cmd_SelectAll = 16;

// Messages the framework itself sends.
constexpr MessageT msg_Nothing = 0;
constexpr MessageT msg_OK = 900;
constexpr MessageT msg_Cancel = 901;
// Sent to attachments to adjust the cursor (parameter: the EventRecord).
constexpr MessageT msg_AdjustCursor = 813;
// Sent along the commander chain to ask whether a command is enabled (parameter: SCommandStatus).
constexpr MessageT msg_CommandStatus = 815;
// Sent along the commander chain to hand an undoable action to the undoer (parameter: LAction*).
constexpr MessageT msg_PostAction = 816;

// The command number of a menu item that has no command of its own: -(menu id x 65536 + item).
constexpr CommandT SyntheticCommand(ResIDT menuID, int16_t item) {
    return -(static_cast<CommandT>(menuID) * 65536 + item);
}

// True when the command is synthetic; sets the menu id and item it stands for. The negative
// answers of modeless dialogs (above -65536) are not synthetic.
constexpr bool IsSyntheticCommand(CommandT command, ResIDT& outMenuID, int16_t& outItem) {
    if (command >= 0 || command > -65536) {
        return false;
    }
    int64_t positive = -static_cast<int64_t>(command);
    outMenuID = static_cast<ResIDT>(positive >> 16);
    outItem = static_cast<int16_t>(positive & 0xFFFF);
    return true;
}
