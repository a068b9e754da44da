// Checked writes and closes on POSIX descriptors.
#include "platform/core/FileDescriptor.h"

#include "platform/core/FileError.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

// Exchanging -1 in before close() leaves the object empty even when close fails, so a second Reset
// or the destructor closes nothing; the result of close() is dropped.
void FileDescriptor::Reset() noexcept {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
}

void FileDescriptor::Close(const std::filesystem::path& path) {
    if (fd_ < 0) {
        return;
    }
    // The descriptor is gone after close() whatever it returns; never retry it.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) {
        // Only failures other than EINTR throw, and the object is already empty when they do.
        throw FileError("cannot close", path, errno);
    }
}

void FileDescriptor::WriteAll(const void* bytes, std::size_t count,
                              const std::filesystem::path& path) const {
    if (fd_ < 0) {
        throw FileError("cannot write to closed file", path, EBADF);
    }
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t written = ::write(fd_, next, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError("cannot write", path, errno);
        }
        // A short write moves past the bytes that went out: of 10 bytes, a write of 4 leaves count
        // at 6, starting at next + 4. An EINTR failure retries the same bytes.
        next += written;
        count -= static_cast<std::size_t>(written);
    }
}

} // namespace platform
