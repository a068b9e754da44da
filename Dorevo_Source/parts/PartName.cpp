#include "parts/PartName.h"

#include <cstring>

void PartName::Assign(std::string_view text) {
    // The text may be a piece of this name: the new form is made whole before the old is freed.
    if (text.size() <= kInline) {
        char inlined[sizeof bytes_] = {};
        std::memcpy(inlined, text.data(), text.size());
        inlined[kTag] = static_cast<char>(text.size());
        Release();
        std::memcpy(bytes_, inlined, sizeof bytes_);
        return;
    }
    const std::size_t size = text.size();
    char* block = new char[sizeof size + size];
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, text.data(), size);
    Release();
    Clear();
    std::memcpy(bytes_, &block, sizeof block);
    bytes_[kTag] = static_cast<char>(kLongTag);
}
