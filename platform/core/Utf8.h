// UTF-8 sequences: where one character of a text ends, and the code points of a text. Used by the
// drawing layer, the font rasteriser and the model's stroke text, which all take a text as
// characters rather than bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the well-formed UTF-8 sequence starting at byte `at` of the text (1 to 4), or 0
// when none starts there (a stray continuation byte, a truncated sequence, an overlong form, a
// surrogate or a value above U+10FFFF). `at` must be inside the text.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// The code points of the text; each byte that does not begin a well-formed sequence gives
// U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// The longest start of the text of at most `maxBytes` bytes that ends between characters: a
// well-formed sequence that would cross the limit is left out whole (a stray byte counts as one).
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);
