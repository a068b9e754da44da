// UTF-8 sequences: where one character of a text ends, the code points of a text, and a text made
// valid for showing. Used by the drawing layer, the font rasteriser and the model's stroke text,
// which all take a text as characters rather than bytes, and by the alerts.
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

// The text with every byte that does not begin a well-formed sequence written as "\xNN" (two lower
// case hex digits): valid UTF-8 that still shows which bytes were there, for texts shown to the
// user that came from a file.
std::string EscapeInvalidUtf8(std::string_view text);
