// An owned POSIX file descriptor with the checked writes and closes the file services share.
#pragma once

#include <cstddef>
#include <filesystem>
#include <utility>

namespace platform {

// Owns one open descriptor (or none, -1) and closes it on destruction. The path given to the
// checked operations only names the file in their FileError. Move-only.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

    // Closes quietly (for destructors and clean-up after another failure).
    void Reset() noexcept;
    // Closes and throws FileError when the system reports a failure; closing none does nothing.
    void Close(const std::filesystem::path& path);
    // Writes all `count` bytes at the current position, retrying interrupted and short writes;
    // throws FileError on failure or when no descriptor is open.
    void WriteAll(const void* bytes, std::size_t count, const std::filesystem::path& path) const;

private:
    int fd_ = -1;
};

} // namespace platform
