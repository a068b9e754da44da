// The installed clipboard, with the in-memory one as the fallback.
#include "platform/core/Clipboard.h"

#include "platform/core/HeadlessClipboard.h"

namespace platform {

namespace {

// A function-local static, made on first use and alive for the whole process; Current answers with
// it whenever the slot is null.
Clipboard& BuiltInClipboard() {
    static HeadlessClipboard clipboard;
    return clipboard;
}

// Returns the slot itself, which starts null, so Install can overwrite it.
Clipboard*& InstalledClipboard() {
    static Clipboard* installed = nullptr;
    return installed;
}

} // namespace

// An empty TEXT flavour counts as no text.
bool Clipboard::HoldsText() const {
    const std::optional<std::string> text = GetData(kTextFlavour);
    return text.has_value() && !text->empty();
}

Clipboard& Clipboard::Current() {
    Clipboard* installed = InstalledClipboard();
    return installed != nullptr ? *installed : BuiltInClipboard();
}

// The previous one is read through Current, so it is never null.
Clipboard* Clipboard::Install(Clipboard* clipboard) {
    Clipboard* previous = &Current();
    InstalledClipboard() = clipboard;
    return previous;
}

} // namespace platform
