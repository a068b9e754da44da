// Writing a file's bytes in place, every write checked.
#pragma once

#include "platform/core/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

// A file opened for writing from its start; created (with the usual permissions) when missing,
// not emptied when it exists, so Truncate decides where the file ends. Every operation throws
// FileError on failure. Close reports the last errors; the destructor closes quietly (use Close
// to learn whether the data reached the file). Move-only.
class FileByteSink {
public:
    explicit FileByteSink(const std::filesystem::path& path);
    FileByteSink(FileByteSink&& other) noexcept = default;
    FileByteSink& operator=(FileByteSink&& other) noexcept = default;

    // Writes all `count` bytes at the current position, or throws.
    void Write(const void* bytes, std::size_t count);
    // The current position in bytes from the start.
    std::uint64_t Position() const;
    // Ends the file at the current position, dropping any old tail.
    void TruncateHere();
    // Forces the written data to the disk.
    void Sync();
    // Closes the file; throws when the system reports a failure. Closing twice does nothing.
    void Close();
    bool IsOpen() const { return fd_.IsOpen(); }

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    FileDescriptor fd_;
};

} // namespace platform
