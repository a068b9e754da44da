// The error the file services throw: what failed, on which path, and the system's error number.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// Thrown by FileByteSource, FileByteSink and AtomicFileSink when the system refuses an
// operation. what() reads like "cannot open /a/b.tav: No such file or directory".
class FileError : public std::runtime_error {
public:
    FileError(const std::string& operation, const std::filesystem::path& path, int errorNumber);

    int ErrorNumber() const { return errorNumber_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    int errorNumber_;
};

} // namespace platform
