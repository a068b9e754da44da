// Staged writing of a fabrication set: write everything aside, then move it in.
#include "output/FabricationSet.h"

#include "geometry/TvError.h"
#include "platform/core/FileError.h"
#include "platform/core/FilePermissions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

WriteError SystemWriteError(const std::string& name, int errorNumber) {
    const std::string reason = name + ": " + std::strerror(errorNumber);
    return WriteError(reason.c_str());
}

void Rename(const std::filesystem::path& from, const std::filesystem::path& to,
            const std::string& name) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throw SystemWriteError(name, errno);
    }
}

// Gives the staged file the owner and mode of the file it is to replace. Throws WriteError.
void GiveOwnerAndMode(const std::filesystem::path& staged, const std::filesystem::path& replaced,
                      const std::string& name) {
    const int fd = ::open(staged.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw SystemWriteError(name, errno);
    }
    const bool given = platform::TakeOwnerAndModeOf(fd, replaced);
    const int error = errno;
    ::close(fd);
    if (!given) {
        throw SystemWriteError(name, error);
    }
}

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
}

// Makes the renames in the folder durable. The files are in place already, so a folder that
// cannot be synced loses no data the renames did not already commit.
void SyncFolder(const std::filesystem::path& folder) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

// The names of the entries of a folder. Throws WriteError when it cannot be read.
std::vector<std::string> EntryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    if (error) {
        throw SystemWriteError(folder.filename().string(), error.value());
    }
    return names;
}

// A staging folder's name: the prefix, then the six letters or digits mkdtemp makes.
constexpr std::string_view kStagingPrefix = ".tavrin-staging-";
constexpr std::size_t kStagingSuffixLength = 6;

bool IsStagingName(std::string_view name) {
    return name.size() == kStagingPrefix.size() + kStagingSuffixLength &&
           name.starts_with(kStagingPrefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kStagingPrefix.size()),
                       name.end(), [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                  (c >= 'A' && c <= 'Z');
                       });
}

// The folder at `path` itself (never what a link there leads to), open and locked without
// waiting; none when it cannot be opened or another holds its lock.
platform::FileDescriptor LockedFolder(const std::filesystem::path& path) {
    platform::FileDescriptor folder(
        ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.IsOpen() && ::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0) {
        folder.Reset();
    }
    return folder;
}

// Removes the staging folders in `folder`, other than `own`, that a crash left behind: real
// folders of a staging name, unchanged for FabricationSet::kStaleAfter, whose lock is free. Each
// is removed while this process holds its lock, so no other set takes it for its own or removes
// it at the same time. What cannot be read or removed stays; nothing here stops the set.
void RemoveStaleStagingFolders(const std::filesystem::path& folder,
                               const std::filesystem::path& own) {
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    std::vector<std::filesystem::path> candidates;
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (IsStagingName(name) && name != own.filename().string()) {
            candidates.push_back(entry->path());
        }
    }
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code ignored;
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(candidate, ignored))) {
            continue;
        }
        const auto changed = std::filesystem::last_write_time(candidate, ignored);
        if (ignored || now - changed < FabricationSet::kStaleAfter) {
            continue;
        }
        const platform::FileDescriptor lock = LockedFolder(candidate);
        if (lock.IsOpen()) {
            std::filesystem::remove_all(candidate, ignored);
        }
    }
}

} // namespace

FabricationSet::FabricationSet(const std::filesystem::path& folder, std::vector<std::string> names,
                               std::vector<NumberedName> numbered)
    : folder_(folder), names_(std::move(names)), numbered_(std::move(numbered)) {
    std::string pattern = (folder_ / ".tavrin-staging-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw SystemWriteError(folder_.filename().string(), errno);
    }
    staging_ = pattern;
    stagingLock_ = LockedFolder(staging_);
    syncs_.emplace(staging_);
    RemoveStaleStagingFolders(folder_, staging_);
}

FabricationSet::~FabricationSet() {
    // Removed while still locked, so that no other set takes it for a stale one meanwhile.
    std::error_code ignored;
    std::filesystem::remove_all(staging_, ignored);
    stagingLock_.Reset();
}

bool FabricationSet::IsSetName(std::string_view name) const {
    if (std::find(names_.begin(), names_.end(), name) != names_.end()) {
        return true;
    }
    for (const NumberedName& family : numbered_) {
        if (name.size() <= family.prefix.size() + family.suffix.size() ||
            name.substr(0, family.prefix.size()) != family.prefix ||
            name.substr(name.size() - family.suffix.size()) != family.suffix) {
            continue;
        }
        const std::string_view number = name.substr(
            family.prefix.size(), name.size() - family.prefix.size() - family.suffix.size());
        if (number.front() != '0' && std::all_of(number.begin(), number.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; })) {
            return true;
        }
    }
    return false;
}

std::filesystem::path FabricationSet::StagedPath(std::string_view name) const {
    if (!IsSetName(name)) {
        throw std::invalid_argument("FabricationSet: \"" + std::string(name) +
                                    "\" is not a file of the set");
    }
    return staging_ / name;
}

std::size_t FabricationSet::Commit() {
    if (committed_) {
        throw std::logic_error("FabricationSet: committed twice");
    }
    // What this run wrote: every file in the staging folder, each of which must be a set file.
    std::vector<std::string> written;
    for (const std::string& name : EntryNames(staging_)) {
        const std::filesystem::path staged = staging_ / name;
        if (!IsSetName(name) || !IsFile(staged)) {
            throw std::logic_error("FabricationSet: \"" + name +
                                   "\" was staged but is not a file of the set");
        }
        written.push_back(name);
    }
    std::sort(written.begin(), written.end());
    // Every staged file on the disk before the first moves in.
    try {
        syncs_->Sync();
    } catch (const platform::FileError& error) {
        throw WriteError(error.what());
    }

    // What the folder holds of the set's names: files and links are replaced or, when this run
    // did not write them, removed. Anything else of a name this run wrote stops the set before a
    // file moves; of a name it did not write, it stays.
    std::vector<std::string> present;
    for (const std::string& name : EntryNames(folder_)) {
        if (!IsSetName(name)) {
            continue;
        }
        std::error_code error;
        const auto status = std::filesystem::symlink_status(folder_ / name, error);
        if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status)) {
            present.push_back(name);
        } else if (std::binary_search(written.begin(), written.end(), name)) {
            throw SystemWriteError(name, std::filesystem::is_directory(status) ? EISDIR : EEXIST);
        }
    }
    std::sort(present.begin(), present.end());

    // A file that replaces one keeps the replaced file's owner and mode, as a saved design does.
    for (const std::string& name : written) {
        if (std::binary_search(present.begin(), present.end(), name)) {
            GiveOwnerAndMode(staging_ / name, folder_ / name, name);
        }
    }

    // The previous files go aside into the staging folder, where they are removed with it; should
    // a move fail, everything moved so far goes back.
    const std::filesystem::path previous = staging_ / ".previous";
    if (::mkdir(previous.c_str(), 0700) != 0) {
        throw SystemWriteError(folder_.filename().string(), errno);
    }
    std::vector<const std::string*> movedAside;
    std::vector<const std::string*> movedIn;
    try {
        for (const std::string& name : present) {
            Rename(folder_ / name, previous / name, name);
            movedAside.push_back(&name);
        }
        for (const std::string& name : written) {
            Rename(staging_ / name, folder_ / name, name);
            movedIn.push_back(&name);
        }
    } catch (const WriteError&) {
        for (const std::string* name : movedIn) {
            ::rename((folder_ / *name).c_str(), (staging_ / *name).c_str());
        }
        for (const std::string* name : movedAside) {
            ::rename((previous / *name).c_str(), (folder_ / *name).c_str());
        }
        throw;
    }
    committed_ = true;
    SyncFolder(folder_);
    return written.size();
}
