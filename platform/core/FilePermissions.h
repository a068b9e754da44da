// Giving a new file the owner and mode of the file it replaces; whether a file forbids writing.
#pragma once

#include <filesystem>

namespace platform {

// Gives the file open as `fd` the owner and mode of the file at `replaced` (a link is followed),
// or, when there is no such file, the mode a newly created file gets under the umask. An owner
// that cannot be given (that needs privileges) is left as it is, and the group given when it can
// be: as a plain rewrite of the file would leave them. Returns false, with errno set, when the
// mode cannot be set.
bool TakeOwnerAndModeOf(int fd, const std::filesystem::path& replaced);

// True when `file` exists (a link is followed) and its permissions forbid this user to write it,
// or give no one write permission (mode 0444, which binds even a user the system lets write
// anything): a save, which could replace it all the same, asks first.
bool ForbidsWriting(const std::filesystem::path& file);

} // namespace platform
