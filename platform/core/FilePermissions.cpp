// Owner and mode of a replaced file, given to the file that replaces it.
#include "platform/core/FilePermissions.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

mode_t CurrentUmask() {
    // umask can only be read by setting it; the program is single-threaded.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

bool TakeOwnerAndModeOf(int fd, const std::filesystem::path& replaced) {
    struct stat old {};
    mode_t mode = 0666 & ~CurrentUmask();
    if (::stat(replaced.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        }
    }
    return ::fchmod(fd, mode) == 0;
}

bool ForbidsWriting(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return false;
    }
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::access(file.c_str(), W_OK) != 0;
}

} // namespace platform
