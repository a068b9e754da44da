// How the desktop's keys become the framework's key events: the named keys, printable characters
// and the modifier keys. Free of GTK so that it can be tested without a display.
#pragma once

#include <cstdint>
#include <vector>

namespace gtkkeys {

// The key messages (character code and key code, Events.h) one key press types. keyval is the
// desktop's key symbol (an X keysym), unicode the character it types (0 when none). A named key
// types one message; a character types one message per byte of its UTF-8 form, so that edit
// fields receive multi-byte characters whole; a key that types nothing the framework knows types
// none.
std::vector<uint32_t> KeyMessagesFor(uint32_t keyval, uint32_t unicode);

// The key code (Events.h) that GetKeys reports while the key is held: Return, Space and Escape;
// 0 for any other key.
uint8_t HeldKeyCodeOf(uint32_t keyval);

// The framework modifier (cmdKey, optionKey, controlKey, shiftKey, alphaLock) that a modifier key
// controls; 0 for any other key.
uint16_t ModifierOfKey(uint32_t keyval);

} // namespace gtkkeys
