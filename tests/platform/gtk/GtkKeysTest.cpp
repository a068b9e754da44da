// Key translation: named keys with their character and key codes, printable characters as UTF-8
// bytes, keys that type nothing, and which framework modifier each modifier key controls.
#include "platform/gtk/GtkKeys.h"
#include "platform/framework/Events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One key as GTK reports it, a keysym and its Unicode value, with the framework key messages
// expected in order; an empty list means no message.
struct KeyCase {
    const char* name;
    uint32_t keyval; // X keysym
    uint32_t unicode;
    std::vector<uint32_t> expected;
};

// Keypad Up and keypad 3 give the same messages as their main keys, but keypad Enter stays
// distinct from Return. Space also carries key_Space as its key code. Characters above 0x7F give
// one message per UTF-8 byte: U+00E9 gives C3 A9, and U+20AC gives E2 82 AC. A key with no
// character, or one whose character is a control code, gives none.
TEST(GtkKeysTest, KeysBecomeTheFrameworksKeyMessages) {
    const std::vector<KeyCase> cases{
        {"Return", 0xFF0D, '\r', {KeyMessageFor(SpecialKey::Return)}},
        {"keypad Enter", 0xFF8D, '\r', {KeyMessageFor(SpecialKey::Enter)}},
        {"Escape", 0xFF1B, 0x1B, {KeyMessageFor(SpecialKey::Escape)}},
        {"Tab", 0xFF09, '\t', {KeyMessageFor(SpecialKey::Tab)}},
        {"Shift-Tab", 0xFE20, 0, {KeyMessageFor(SpecialKey::Tab)}},
        {"BackSpace", 0xFF08, 8, {KeyMessageFor(SpecialKey::Backspace)}},
        {"Delete", 0xFFFF, 0x7F, {KeyMessageFor(SpecialKey::ForwardDelete)}},
        {"Left", 0xFF51, 0, {KeyMessageFor(SpecialKey::LeftArrow)}},
        {"keypad Up", 0xFF97, 0, {KeyMessageFor(SpecialKey::UpArrow)}},
        {"Page_Down", 0xFF56, 0, {KeyMessageFor(SpecialKey::PageDown)}},
        {"Home", 0xFF50, 0, {KeyMessageFor(SpecialKey::Home)}},
        {"F1", 0xFFBE, 0, {KeyMessageFor(SpecialKey::F1)}},
        {"F12", 0xFFC9, 0, {KeyMessageFor(SpecialKey::F12)}},
        {"a letter", 'w', 'w', {MakeKeyMessage('w', 0)}},
        {"a capital", 'W', 'W', {MakeKeyMessage('W', 0)}},
        {"a digit", '7', '7', {MakeKeyMessage('7', 0)}},
        {"a keypad digit", 0xFFB3, '3', {MakeKeyMessage('3', 0)}},
        {"space", ' ', ' ', {MakeKeyMessage(char_Space, key_Space)}},
        {"a two-byte character", 0xE9, 0xE9, {MakeKeyMessage(0xC3, 0), MakeKeyMessage(0xA9, 0)}},
        {"a three-byte character",
         0x20AC,
         0x20AC,
         {MakeKeyMessage(0xE2, 0), MakeKeyMessage(0x82, 0), MakeKeyMessage(0xAC, 0)}},
        {"a key that types nothing", 0xFF61, 0, {}},
        {"a control character", 0x1000, 0x01, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gtkkeys::KeyMessagesFor(c.keyval, c.unicode), c.expected);
    }
}

// Each modifier key maps to one framework modifier, with both Control keys giving cmdKey. Keys
// that are not modifiers give 0.
TEST(GtkKeysTest, ModifierKeysControlTheFrameworksModifiers) {
    struct Case {
        const char* name;
        uint32_t keyval;
        uint16_t modifier;
    };
    const std::vector<Case> cases{
        {"Control_L is command", 0xFFE3, cmdKey},
        {"Control_R is command", 0xFFE4, cmdKey},
        {"Alt_L is option", 0xFFE9, optionKey},
        {"Super_L is control", 0xFFEB, controlKey},
        {"Shift_R is shift", 0xFFE2, shiftKey},
        {"Caps_Lock", 0xFFE5, alphaLock},
        {"a letter is none", 'a', 0},
        {"Escape is none", 0xFF1B, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gtkkeys::ModifierOfKey(c.keyval), c.modifier);
    }
}

// Only Return, space and Escape get a held key code: 36, 49 and 53. Every other key gives 0,
// including keypad Enter, which elsewhere produces the same character as Return.
TEST(GtkKeysTest, ReturnSpaceAndEscapeAreFollowedWhileHeld) {
    struct Case {
        const char* name;
        uint32_t keyval;
        uint8_t keyCode;
    };
    const std::vector<Case> cases{
        {"Return", 0xFF0D, 36},      {"space", 0x20, 49},  {"Escape", 0xFF1B, 53},
        {"keypad Enter", 0xFF8D, 0}, {"a letter", 'y', 0}, {"Shift_L", 0xFFE1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gtkkeys::HeldKeyCodeOf(c.keyval), c.keyCode);
    }
}

} // namespace
