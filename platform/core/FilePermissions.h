// Giving a new file the owner and mode of the file it replaces.
#pragma once

#include <filesystem>

namespace platform {

// Gives the file open as `fd` the owner and mode of the file at `replaced` (a link is followed),
// or, when there is no such file, the mode a newly created file gets under the umask. An owner
// that cannot be given (that needs privileges) is left as it is, and the group given when it can
// be: as a plain rewrite of the file would leave them. Returns false, with errno set, when the
// mode cannot be set.
bool TakeOwnerAndModeOf(int fd, const std::filesystem::path& replaced);

} // namespace platform
