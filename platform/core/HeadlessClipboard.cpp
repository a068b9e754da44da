// In-memory clipboard.
#include "platform/core/HeadlessClipboard.h"

namespace platform {

void HeadlessClipboard::SetData(ScrapFlavour flavour, std::string bytes) {
    // Setting a flavour replaces its earlier bytes and leaves the other flavours as they are.
    data_[flavour] = std::move(bytes);
}

std::optional<std::string> HeadlessClipboard::GetData(ScrapFlavour flavour) const {
    auto found = data_.find(flavour);
    if (found == data_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool HeadlessClipboard::HoldsText() const {
    auto found = data_.find(kTextFlavour);
    // Text held as an empty string counts as no text, though GetData still returns it.
    return found != data_.end() && !found->second.empty();
}

} // namespace platform
