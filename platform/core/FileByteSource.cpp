// File reading on POSIX descriptors.
#include "platform/core/FileByteSource.h"

#include "platform/core/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileByteSource::FileByteSource(const std::filesystem::path& path)
    : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (!fd_.IsOpen()) {
        throw FileError("cannot open", path, errno);
    }
    // Opening a folder read-only succeeds on Linux; refuse it here rather than at the first read.
    struct stat status {};
    if (::fstat(fd_.Get(), &status) == 0 && S_ISDIR(status.st_mode)) {
        fd_.Reset();
        throw FileError("cannot open", path, EISDIR);
    }
}

std::size_t FileByteSource::Read(void* buffer, std::size_t count) {
    if (!fd_.IsOpen() || count == 0) {
        return 0;
    }
    for (;;) {
        ssize_t got = ::read(fd_.Get(), buffer, count);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw FileError("cannot read", path_, errno);
        }
    }
}

} // namespace platform
