// A length-prefixed string of at most 255 bytes, the form strings take at the platform's edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// LStr255 holds one length byte followed by up to 255 bytes of text, like the Str255 that dialog
// fields, string-list items and alert texts use. It owns its storage (256 bytes, no allocation).
// Every assignment or append that would exceed 255 bytes keeps the first 255 and drops the rest.
// The bytes are not NUL-terminated and may hold any value, NUL included.
class LStr255 {
public:
    static constexpr std::size_t kMaxLength = 255;

    LStr255() = default;
    LStr255(const char* text);
    LStr255(std::string_view text);
    LStr255(const std::string& text) : LStr255(std::string_view(text)) {}

    // Copies a length-prefixed string (length byte, then the bytes); null gives an empty string.
    static LStr255 FromPascal(const unsigned char* lengthPrefixed);

    LStr255& operator=(std::string_view text);
    LStr255& operator=(const char* text);
    LStr255& operator=(const std::string& text) { return *this = std::string_view(text); }

    LStr255& operator+=(std::string_view text);
    LStr255& operator+=(const char* text) {
        return *this += (text == nullptr ? std::string_view() : std::string_view(text));
    }
    LStr255& operator+=(const std::string& text) { return *this += std::string_view(text); }
    LStr255& operator+=(const LStr255& other) { return *this += other.View(); }
    LStr255& operator+=(char c);

    std::size_t Length() const { return bytes_[0]; }
    bool IsEmpty() const { return bytes_[0] == 0; }
    // Sets the length byte; a length above 255 is cut to 255. Bytes past the old length are
    // whatever the buffer held (zero for a fresh string).
    void SetLength(std::size_t length);

    // The length-prefixed form: element 0 is the length, elements 1..Length() the text.
    unsigned char* StringPtr() { return bytes_; }
    const unsigned char* StringPtr() const { return bytes_; }
    // The text without its length byte.
    unsigned char* TextPtr() { return bytes_ + 1; }
    const unsigned char* TextPtr() const { return bytes_ + 1; }

    std::string_view View() const { return {reinterpret_cast<const char*>(bytes_ + 1), bytes_[0]}; }
    std::string ToString() const { return std::string(View()); }
    explicit operator std::string() const { return ToString(); }

    friend bool operator==(const LStr255& a, const LStr255& b) { return a.View() == b.View(); }

private:
    unsigned char bytes_[kMaxLength + 1] = {};
};
