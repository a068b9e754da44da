// The drawing layer's font service: the font families installed on the machine.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The names of the installed scalable font families, sorted, each once.
std::vector<std::string> InstalledFontFamilies();

} // namespace platform
