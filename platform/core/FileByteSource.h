// Reading a file's bytes in chunks.
#pragma once

#include "platform/core/FileDescriptor.h"

#include <cstddef>
#include <filesystem>

namespace platform {

// A file opened read-only, read front to back. Owns the open file and closes it on destruction.
// Move-only.
class FileByteSource {
public:
    // Opens `path` for reading; throws FileError when it cannot (missing, a folder, no access).
    explicit FileByteSource(const std::filesystem::path& path);
    FileByteSource(FileByteSource&& other) noexcept = default;
    FileByteSource& operator=(FileByteSource&& other) noexcept = default;

    // Reads up to `count` bytes into `buffer`; returns how many were read, 0 only at the end of
    // the file. Throws FileError when the system reports a read error.
    std::size_t Read(void* buffer, std::size_t count);

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    FileDescriptor fd_;
};

} // namespace platform
