// Events as the framework hands them to panes and commanders: the event record, modifier bits,
// character and key codes, the key map of held keys, and the tick clock.
#pragma once

#include "platform/framework/FrameworkTypes.h"

#include <array>
#include <cstdint>

enum EventKind : uint16_t {
    nullEvent = 0,
    mouseDown = 1,
    mouseUp = 2,
    keyDown = 3,
    keyUp = 4,
    autoKey = 5, // a key held down and repeating
};

// Modifier bits of EventRecord::modifiers. On Linux, command is Ctrl, option is Alt, control is the
// Super key and shift is Shift (see ModifiersFromLinuxKeys).
constexpr uint16_t cmdKey = 0x0100;
constexpr uint16_t shiftKey = 0x0200;
constexpr uint16_t alphaLock = 0x0400;
constexpr uint16_t optionKey = 0x0800;
constexpr uint16_t controlKey = 0x1000;

// The one place where the Linux keyboard's modifiers become the framework's.
constexpr uint16_t ModifiersFromLinuxKeys(bool ctrl, bool alt, bool super, bool shift,
                                          bool capsLock) {
    return static_cast<uint16_t>((ctrl ? cmdKey : 0) | (alt ? optionKey : 0) |
                                 (super ? controlKey : 0) | (shift ? shiftKey : 0) |
                                 (capsLock ? alphaLock : 0));
}

// Key events carry the character code in the low byte of the message and the key code in bits 8
// to 15.
constexpr uint32_t charCodeMask = 0x000000FF;
constexpr uint32_t keyCodeMask = 0x0000FF00;

constexpr uint32_t MakeKeyMessage(uint8_t charCode, uint8_t keyCode) {
    return static_cast<uint32_t>(charCode) | (static_cast<uint32_t>(keyCode) << 8);
}

// Character codes of the keys that have no printable character.
constexpr uint8_t char_Home = 1;
constexpr uint8_t char_Enter = 3;
constexpr uint8_t char_End = 4;
constexpr uint8_t char_Backspace = 8;
constexpr uint8_t char_Tab = 9;
constexpr uint8_t char_PageUp = 11;
constexpr uint8_t char_PageDown = 12;
constexpr uint8_t char_Return = 13;
constexpr uint8_t char_FunctionKey = 16;
constexpr uint8_t char_Escape = 27;
constexpr uint8_t char_LeftArrow = 28;
constexpr uint8_t char_RightArrow = 29;
constexpr uint8_t char_UpArrow = 30;
constexpr uint8_t char_DownArrow = 31;
constexpr uint8_t char_Space = 32;
constexpr uint8_t char_ForwardDelete = 127;

// Key codes: the physical key, independent of the character it types. Letters and digits carry
// key code 0 unless a backend knows better; the named keys below always carry theirs.
constexpr uint8_t key_Return = 0x24;
constexpr uint8_t key_Tab = 0x30;
constexpr uint8_t key_Space = 0x31;
constexpr uint8_t key_Backspace = 0x33;
constexpr uint8_t key_Escape = 0x35;
constexpr uint8_t key_Command = 55;
constexpr uint8_t key_Shift = 56;
constexpr uint8_t key_CapsLock = 57;
constexpr uint8_t key_Option = 58;
constexpr uint8_t key_Control = 59;
constexpr uint8_t key_Enter = 0x4C;
constexpr uint8_t key_F5 = 0x60;
constexpr uint8_t key_F6 = 0x61;
constexpr uint8_t key_F7 = 0x62;
constexpr uint8_t key_F3 = 0x63;
constexpr uint8_t key_F8 = 0x64;
constexpr uint8_t key_F9 = 0x65;
constexpr uint8_t key_F11 = 0x67;
constexpr uint8_t key_F10 = 0x6D;
constexpr uint8_t key_F12 = 0x6F;
constexpr uint8_t key_Home = 0x73;
constexpr uint8_t key_PageUp = 0x74;
constexpr uint8_t key_ForwardDelete = 0x75;
constexpr uint8_t key_F4 = 0x76;
constexpr uint8_t key_End = 0x77;
constexpr uint8_t key_F2 = 0x78;
constexpr uint8_t key_PageDown = 0x79;
constexpr uint8_t key_F1 = 0x7A;
constexpr uint8_t key_LeftArrow = 0x7B;
constexpr uint8_t key_RightArrow = 0x7C;
constexpr uint8_t key_DownArrow = 0x7D;
constexpr uint8_t key_UpArrow = 0x7E;

// The named keys a backend or a test types: each with its character and key code.
enum class SpecialKey {
    Home,
    End,
    PageUp,
    PageDown,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Return,
    Enter,
    Escape,
    Tab,
    Backspace,
    ForwardDelete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// The key message (character code and key code) of a named key.
uint32_t KeyMessageFor(SpecialKey key);

// One event. `where` is in global (screen) coordinates; `when` is in ticks.
struct EventRecord {
    uint16_t what = nullEvent;
    uint32_t message = 0;
    uint32_t when = 0;
    Point where{};
    uint16_t modifiers = 0;

    uint8_t CharCode() const { return static_cast<uint8_t>(message & charCodeMask); }
    uint8_t KeyCode() const { return static_cast<uint8_t>((message & keyCodeMask) >> 8); }
};

// A click as panes receive it: the event, and the point in the port (window content) coordinates,
// which are also the panes' local coordinates.
struct SMouseDownEvent {
    EventRecord macEvent{};
    Point wherePort{};
    Point whereLocal{};
    bool delaySelect = false;
};

// The keys held down, one bit per key code (GetKeys).
using KeyMap = std::array<uint32_t, 4>;

constexpr bool IsKeyDown(const KeyMap& keys, uint8_t keyCode) {
    return (keys[keyCode / 32] >> (keyCode % 32)) & 1U;
}

// The modifier keys of a modifier set as a key map.
KeyMap KeyMapFromModifiers(uint16_t modifiers);

// Results of TrackMouseLocation.
enum MouseTrackingResult : uint16_t {
    kMouseTrackingMouseDown = 1,
    kMouseTrackingMouseUp = 2,
    kMouseTrackingMouseExited = 3,
    kMouseTrackingMouseEntered = 4,
    kMouseTrackingMouseDragged = 5,
    kMouseTrackingKeyModifiersChanged = 6,
    kMouseTrackingUserCancelled = 7,
    kMouseTrackingTimedOut = 8,
    kMouseTrackingMouseMoved = 9,
};

// The tick clock: 60 ticks a second, from the backend (a virtual clock under the headless one).
constexpr uint32_t ticksPerSecond = 60;
uint32_t TickCount();
// Waits the given number of ticks (the headless clock just moves on).
void Delay(uint32_t ticks);
// Two clicks closer in time than this (in ticks) and space (4 pixels) make a double click.
constexpr uint32_t doubleClickTicks = 30;
constexpr int32_t doubleClickSlopPixels = 4;
