// File reading on POSIX descriptors.
#include "platform/core/FileByteSource.h"

#include "platform/core/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

FileByteSource::FileByteSource(const std::filesystem::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        throw FileError("cannot open", path, errno);
    }
    // Opening a folder read-only succeeds on Linux; refuse it here rather than at the first read.
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw FileError("cannot open", path, EISDIR);
    }
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileByteSource::FileByteSource(FileByteSource&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

FileByteSource& FileByteSource::operator=(FileByteSource&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::size_t FileByteSource::Read(void* buffer, std::size_t count) {
    if (fd_ < 0 || count == 0) {
        return 0;
    }
    for (;;) {
        ssize_t got = ::read(fd_, buffer, count);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw FileError("cannot read", path_, errno);
        }
    }
}

} // namespace platform
