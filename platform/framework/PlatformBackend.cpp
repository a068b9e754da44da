// The installed backend, the backing-store factory, the tick clock and the key tables.
#include "platform/framework/PlatformBackend.h"

#include <stdexcept>

namespace {

// The installed backend, not owned here. Install replaces it without a check, and Uninstall clears
// it only for the same pointer, so uninstalling a backend that has already been replaced leaves
// the newer one in place.
PlatformBackend* gBackend = nullptr;
// Empty until SetBackingStoreFactory is called. Passing an empty function there empties it again,
// and MakeBackingStore then falls back to the plain store.
BackingStoreFactory gStoreFactory;

} // namespace

// Throws rather than returning null, so every caller, TickCount and Delay among them, fails loudly
// when no backend is installed.
PlatformBackend& PlatformBackend::Current() {
    if (gBackend == nullptr) {
        throw std::logic_error("no platform backend is installed (headless or GTK)");
    }
    return *gBackend;
}

bool PlatformBackend::IsInstalled() {
    return gBackend != nullptr;
}

void PlatformBackend::Install(PlatformBackend* backend) {
    gBackend = backend;
}

void PlatformBackend::Uninstall(PlatformBackend* backend) {
    if (gBackend == backend) {
        gBackend = nullptr;
    }
}

void SetBackingStoreFactory(BackingStoreFactory factory) {
    gStoreFactory = std::move(factory);
}

// Uses the installed factory when there is one. Otherwise it makes a base BackingStore, which
// tracks only its size and whose MovePixels returns false, so scrolling through it moves nothing.
std::unique_ptr<BackingStore> MakeBackingStore(SDimension32 size) {
    if (gStoreFactory) {
        return gStoreFactory(size);
    }
    return std::make_unique<BackingStore>(size);
}

uint32_t TickCount() {
    return PlatformBackend::Current().TickCount();
}

void Delay(uint32_t ticks) {
    PlatformBackend::Current().Delay(ticks);
}

// The twelve function keys share char_FunctionKey as their character and differ only by key code.
// The throw after the switch is reached only for a value outside the listed enumerators, such as
// an integer cast to SpecialKey.
uint32_t KeyMessageFor(SpecialKey key) {
    switch (key) {
    case SpecialKey::Home:
        return MakeKeyMessage(char_Home, key_Home);
    case SpecialKey::End:
        return MakeKeyMessage(char_End, key_End);
    case SpecialKey::PageUp:
        return MakeKeyMessage(char_PageUp, key_PageUp);
    case SpecialKey::PageDown:
        return MakeKeyMessage(char_PageDown, key_PageDown);
    case SpecialKey::LeftArrow:
        return MakeKeyMessage(char_LeftArrow, key_LeftArrow);
    case SpecialKey::RightArrow:
        return MakeKeyMessage(char_RightArrow, key_RightArrow);
    case SpecialKey::UpArrow:
        return MakeKeyMessage(char_UpArrow, key_UpArrow);
    case SpecialKey::DownArrow:
        return MakeKeyMessage(char_DownArrow, key_DownArrow);
    case SpecialKey::Return:
        return MakeKeyMessage(char_Return, key_Return);
    case SpecialKey::Enter:
        return MakeKeyMessage(char_Enter, key_Enter);
    case SpecialKey::Escape:
        return MakeKeyMessage(char_Escape, key_Escape);
    case SpecialKey::Tab:
        return MakeKeyMessage(char_Tab, key_Tab);
    case SpecialKey::Backspace:
        return MakeKeyMessage(char_Backspace, key_Backspace);
    case SpecialKey::ForwardDelete:
        return MakeKeyMessage(char_ForwardDelete, key_ForwardDelete);
    case SpecialKey::F1:
        return MakeKeyMessage(char_FunctionKey, key_F1);
    case SpecialKey::F2:
        return MakeKeyMessage(char_FunctionKey, key_F2);
    case SpecialKey::F3:
        return MakeKeyMessage(char_FunctionKey, key_F3);
    case SpecialKey::F4:
        return MakeKeyMessage(char_FunctionKey, key_F4);
    case SpecialKey::F5:
        return MakeKeyMessage(char_FunctionKey, key_F5);
    case SpecialKey::F6:
        return MakeKeyMessage(char_FunctionKey, key_F6);
    case SpecialKey::F7:
        return MakeKeyMessage(char_FunctionKey, key_F7);
    case SpecialKey::F8:
        return MakeKeyMessage(char_FunctionKey, key_F8);
    case SpecialKey::F9:
        return MakeKeyMessage(char_FunctionKey, key_F9);
    case SpecialKey::F10:
        return MakeKeyMessage(char_FunctionKey, key_F10);
    case SpecialKey::F11:
        return MakeKeyMessage(char_FunctionKey, key_F11);
    case SpecialKey::F12:
        return MakeKeyMessage(char_FunctionKey, key_F12);
    }
    throw std::logic_error("KeyMessageFor: unknown key");
}

// Builds a key map holding only the held modifier keys, one bit per key code: word code/32, bit
// code%32. For example, code 37 sets bit 5 of word 1. Modifier bits other than the five tested are
// ignored.
KeyMap KeyMapFromModifiers(uint16_t modifiers) {
    KeyMap keys{};
    auto press = [&keys](uint8_t keyCode) { keys[keyCode / 32] |= 1U << (keyCode % 32); };
    if (modifiers & cmdKey) {
        press(key_Command);
    }
    if (modifiers & shiftKey) {
        press(key_Shift);
    }
    if (modifiers & alphaLock) {
        press(key_CapsLock);
    }
    if (modifiers & optionKey) {
        press(key_Option);
    }
    if (modifiers & controlKey) {
        press(key_Control);
    }
    return keys;
}
