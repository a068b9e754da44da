// Key translation.
#include "platform/gtk/GtkKeys.h"

#include "platform/framework/Events.h"

#include <array>
#include <utility>

namespace gtkkeys {

namespace {

// X keysyms of the keys that have no printable character (X11/keysymdef.h values).
struct NamedKey {
    uint32_t keyval;
    SpecialKey key;
};

// Several keys appear under two keysyms, and both give the same message. A keysym listed here wins
// over any character the key also carries.
constexpr std::array kNamedKeys{
    NamedKey{0xFF50, SpecialKey::Home},
    NamedKey{0xFF95, SpecialKey::Home},
    NamedKey{0xFF57, SpecialKey::End},
    NamedKey{0xFF9C, SpecialKey::End},
    NamedKey{0xFF55, SpecialKey::PageUp},
    NamedKey{0xFF9A, SpecialKey::PageUp},
    NamedKey{0xFF56, SpecialKey::PageDown},
    NamedKey{0xFF9B, SpecialKey::PageDown},
    NamedKey{0xFF51, SpecialKey::LeftArrow},
    NamedKey{0xFF96, SpecialKey::LeftArrow},
    NamedKey{0xFF53, SpecialKey::RightArrow},
    NamedKey{0xFF98, SpecialKey::RightArrow},
    NamedKey{0xFF52, SpecialKey::UpArrow},
    NamedKey{0xFF97, SpecialKey::UpArrow},
    NamedKey{0xFF54, SpecialKey::DownArrow},
    NamedKey{0xFF99, SpecialKey::DownArrow},
    NamedKey{0xFF0D, SpecialKey::Return},
    NamedKey{0xFF8D, SpecialKey::Enter},
    NamedKey{0xFF1B, SpecialKey::Escape},
    NamedKey{0xFF09, SpecialKey::Tab},
    NamedKey{0xFE20, SpecialKey::Tab}, // Shift-Tab arrives as ISO_Left_Tab
    NamedKey{0xFF08, SpecialKey::Backspace},
    NamedKey{0xFFFF, SpecialKey::ForwardDelete},
    NamedKey{0xFF9F, SpecialKey::ForwardDelete},
    NamedKey{0xFFBE, SpecialKey::F1},
    NamedKey{0xFFBF, SpecialKey::F2},
    NamedKey{0xFFC0, SpecialKey::F3},
    NamedKey{0xFFC1, SpecialKey::F4},
    NamedKey{0xFFC2, SpecialKey::F5},
    NamedKey{0xFFC3, SpecialKey::F6},
    NamedKey{0xFFC4, SpecialKey::F7},
    NamedKey{0xFFC5, SpecialKey::F8},
    NamedKey{0xFFC6, SpecialKey::F9},
    NamedKey{0xFFC7, SpecialKey::F10},
    NamedKey{0xFFC8, SpecialKey::F11},
    NamedKey{0xFFC9, SpecialKey::F12},
};

// Encodes a code point as UTF-8, one key message per byte with key code 0. For example, 0xE9 is
// below 0x800, so it gives 0xC0|(0xE9>>6) = 0xC3 and then 0x80|(0xE9&0x3F) = 0xA9. Code points of
// 0x110000 or more append nothing.
void AppendUtf8(std::vector<uint32_t>& out, uint32_t code) {
    auto add = [&out](uint32_t byte) {
        out.push_back(MakeKeyMessage(static_cast<uint8_t>(byte), 0));
    };
    if (code < 0x80) {
        add(code);
    } else if (code < 0x800) {
        add(0xC0 | (code >> 6));
        add(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        add(0xE0 | (code >> 12));
        add(0x80 | ((code >> 6) & 0x3F));
        add(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        add(0xF0 | (code >> 18));
        add(0x80 | ((code >> 12) & 0x3F));
        add(0x80 | ((code >> 6) & 0x3F));
        add(0x80 | (code & 0x3F));
    }
}

} // namespace

// Named keys are found first by a linear scan of the table. Otherwise the character is typed as
// its UTF-8 bytes, and a key with neither yields an empty list.
std::vector<uint32_t> KeyMessagesFor(uint32_t keyval, uint32_t unicode) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.keyval == keyval) {
            return {KeyMessageFor(named.key)};
        }
    }
    std::vector<uint32_t> messages;
    // Control characters other than the named keys (and surrogates) type nothing.
    bool printable = unicode >= 0x20 && unicode != 0x7F && !(unicode >= 0x80 && unicode < 0xA0) &&
                     !(unicode >= 0xD800 && unicode < 0xE000);
    // A unicode of 0, as for a key without a character, falls below 0x20 and so adds no message.
    if (printable) {
        AppendUtf8(messages, unicode);
        // A space is a single byte, so front() is its only message; it gets key_Space as its key
        // code instead of 0.
        if (unicode == ' ') {
            messages.front() = MakeKeyMessage(char_Space, key_Space);
        }
    }
    return messages;
}

// Only Return, space and Escape are followed as held keys; 0 means the key is not followed.
uint8_t HeldKeyCodeOf(uint32_t keyval) {
    switch (keyval) {
    case 0xFF0D: // Return
        return key_Return;
    case 0x0020: // space
        return key_Space;
    case 0xFF1B: // Escape
        return key_Escape;
    default:
        return 0;
    }
}

// The desktop's Control acts as cmdKey, Alt and AltGr as optionKey, and Super as controlKey; any
// key that is not a modifier gives 0.
uint16_t ModifierOfKey(uint32_t keyval) {
    switch (keyval) {
    case 0xFFE3: // Control_L
    case 0xFFE4: // Control_R
        return cmdKey;
    case 0xFFE9: // Alt_L
    case 0xFFEA: // Alt_R
    case 0xFE03: // ISO_Level3_Shift (AltGr)
        return optionKey;
    case 0xFFEB: // Super_L
    case 0xFFEC: // Super_R
        return controlKey;
    case 0xFFE1: // Shift_L
    case 0xFFE2: // Shift_R
        return shiftKey;
    case 0xFFE5: // Caps_Lock
        return alphaLock;
    default:
        return 0;
    }
}

} // namespace gtkkeys
