// UTF-8 sequences.
#include "platform/core/Utf8.h"

#include <algorithm>

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // low and high bound only the second byte. They narrow for E0, ED, F0 and F4 to exclude
    // overlong forms, surrogates and values above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Continuation bytes 80 to BF, C0 and C1 (which could start only overlong forms) and F5 to FF
    // reach the final branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as none.
    if (at + length > text.size()) {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string codePoints;
    // Each byte gives at most one code point, so this reserve bounds the result.
    codePoints.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            codePoints.push_back(U'\uFFFD');
            // Only one byte is skipped, so each byte after a bad lead is tried again as a start.
            ++at;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte keeps 7, 5, 4 or 3 bits of the value; each continuation byte 6.
        static constexpr unsigned char leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        // leadMask is indexed by length. For E2 82 AC the value goes 0x02, then (0x02 << 6) | 0x02
        // = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
        char32_t value = lead & leadMask[length];
        for (std::size_t i = 1; i < length; ++i) {
            value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        codePoints.push_back(value);
        at += length;
    }
    return codePoints;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
    std::size_t at = 0;
    while (at < text.size()) {
        // An invalid byte advances by one, so it fits or stops like a one-byte character. For
        // example, "aé" (61 C3 A9) with maxBytes 2 gives "a".
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(text, at), 1);
        if (at + length > maxBytes) {
            break;
        }
        at += length;
    }
    return text.substr(0, at);
}

std::string EscapeInvalidUtf8(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(text[at]);
            // Each bad byte becomes four ASCII characters; 0xFF gives \xff.
            escaped += "\\x";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
            ++at;
            continue;
        }
        escaped.append(text.substr(at, length));
        at += length;
    }
    return escaped;
}
