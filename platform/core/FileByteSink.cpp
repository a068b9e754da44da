// File writing on POSIX descriptors.
#include "platform/core/FileByteSink.h"

#include "platform/core/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform {

FileByteSink::FileByteSink(const std::filesystem::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        throw FileError("cannot open for writing", path, errno);
    }
}

FileByteSink::~FileByteSink() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileByteSink::FileByteSink(FileByteSink&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

FileByteSink& FileByteSink::operator=(FileByteSink&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FileByteSink::Write(const void* bytes, std::size_t count) {
    if (fd_ < 0) {
        throw FileError("cannot write to closed file", path_, EBADF);
    }
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t written = ::write(fd_, next, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError("cannot write", path_, errno);
        }
        next += written;
        count -= static_cast<std::size_t>(written);
    }
}

std::uint64_t FileByteSink::Position() const {
    off_t position = fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
    if (position < 0) {
        throw FileError("cannot get the position in", path_, fd_ < 0 ? EBADF : errno);
    }
    return static_cast<std::uint64_t>(position);
}

void FileByteSink::TruncateHere() {
    auto position = static_cast<off_t>(Position());
    if (::ftruncate(fd_, position) != 0) {
        throw FileError("cannot set the end of", path_, errno);
    }
}

void FileByteSink::Sync() {
    if (fd_ < 0 || ::fsync(fd_) != 0) {
        throw FileError("cannot sync", path_, fd_ < 0 ? EBADF : errno);
    }
}

void FileByteSink::Close() {
    if (fd_ < 0) {
        return;
    }
    // The descriptor is gone after close() whatever it returns; never retry it.
    int result = ::close(std::exchange(fd_, -1));
    if (result != 0 && errno != EINTR) {
        throw FileError("cannot close", path_, errno);
    }
}

} // namespace platform
