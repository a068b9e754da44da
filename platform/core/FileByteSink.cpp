// File writing on POSIX descriptors.
#include "platform/core/FileByteSink.h"

#include "platform/core/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

// Opened without O_TRUNC, an existing file keeps its old bytes until TruncateHere; for a new file,
// 0666 is narrowed by the process umask.
FileByteSink::FileByteSink(const std::filesystem::path& path)
    : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)) {
    if (!fd_.IsOpen()) {
        throw FileError("cannot open for writing", path, errno);
    }
}

void FileByteSink::Write(const void* bytes, std::size_t count) {
    fd_.WriteAll(bytes, count, path_);
}

std::uint64_t FileByteSink::Position() const {
    // Seeking 0 from SEEK_CUR reports the position without moving it; a closed file gives -1,
    // reported as EBADF.
    off_t position = fd_.IsOpen() ? ::lseek(fd_.Get(), 0, SEEK_CUR) : -1;
    if (position < 0) {
        throw FileError("cannot get the position in", path_, fd_.IsOpen() ? errno : EBADF);
    }
    return static_cast<std::uint64_t>(position);
}

void FileByteSink::TruncateHere() {
    // On a closed file, Position throws before ftruncate runs.
    auto position = static_cast<off_t>(Position());
    if (::ftruncate(fd_.Get(), position) != 0) {
        throw FileError("cannot set the end of", path_, errno);
    }
}

void FileByteSink::Sync() {
    // errno is read only when fsync ran.
    if (!fd_.IsOpen() || ::fsync(fd_.Get()) != 0) {
        throw FileError("cannot sync", path_, fd_.IsOpen() ? errno : EBADF);
    }
}

void FileByteSink::Close() {
    fd_.Close(path_);
}

} // namespace platform
