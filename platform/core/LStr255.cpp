// Length-prefixed strings: construction, assignment and appending, each cut at 255 bytes.
#include "platform/core/LStr255.h"

#include <algorithm>
#include <cstring>

LStr255::LStr255(const char* text) {
    *this = text;
}

LStr255::LStr255(std::string_view text) {
    *this = text;
}

LStr255 LStr255::FromPascal(const unsigned char* lengthPrefixed) {
    LStr255 result;
    if (lengthPrefixed != nullptr) {
        result =
            std::string_view(reinterpret_cast<const char*>(lengthPrefixed + 1), lengthPrefixed[0]);
    }
    return result;
}

LStr255& LStr255::operator=(std::string_view text) {
    std::size_t length = std::min(text.size(), kMaxLength);
    // memmove: the text may be a view of this string's own bytes. An empty view may be null.
    if (length > 0) {
        std::memmove(bytes_ + 1, text.data(), length);
    }
    bytes_[0] = static_cast<unsigned char>(length);
    return *this;
}

LStr255& LStr255::operator=(const char* text) {
    return *this = (text == nullptr ? std::string_view() : std::string_view(text));
}

LStr255& LStr255::operator+=(std::string_view text) {
    std::size_t length = Length();
    std::size_t added = std::min(text.size(), kMaxLength - length);
    if (added > 0) {
        std::memmove(bytes_ + 1 + length, text.data(), added);
    }
    bytes_[0] = static_cast<unsigned char>(length + added);
    return *this;
}

LStr255& LStr255::operator+=(char c) {
    return *this += std::string_view(&c, 1);
}

void LStr255::SetLength(std::size_t length) {
    bytes_[0] = static_cast<unsigned char>(std::min(length, kMaxLength));
}
