// Messages of file errors.
#include "platform/core/FileError.h"

#include <cstring>

namespace platform {

// The message is built once, from the path's string form and the text std::strerror gives for the
// error number.
FileError::FileError(const std::string& operation, const std::filesystem::path& path,
                     int errorNumber)
    : std::runtime_error(operation + " " + path.string() + ": " + std::strerror(errorNumber)),
      path_(path), errorNumber_(errorNumber) {}

} // namespace platform
