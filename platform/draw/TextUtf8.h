// Private to platform/draw: text handed to the rasteriser is made valid UTF-8 first, because one
// invalid byte would stop the rasteriser from drawing anything more.
#pragma once

#include <string>
#include <string_view>

// The text with every byte that does not begin a well-formed UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
