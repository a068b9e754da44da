// Staged writing of a fabrication set: write everything aside, then move it in.
#include "output/FabricationSet.h"

#include "geometry/TvError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
}

// Something of that name is there (a dangling link included).
bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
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

} // namespace

FabricationSet::FabricationSet(const std::filesystem::path& folder, std::vector<std::string> names)
    : folder_(folder), names_(std::move(names)) {
    std::string pattern = (folder_ / ".tavrin-staging-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw SystemWriteError(folder_.filename().string(), errno);
    }
    staging_ = pattern;
}

FabricationSet::~FabricationSet() {
    std::error_code ignored;
    std::filesystem::remove_all(staging_, ignored);
}

std::filesystem::path FabricationSet::StagedPath(std::string_view name) const {
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) {
        throw std::invalid_argument("FabricationSet: \"" + std::string(name) +
                                    "\" is not a file of the set");
    }
    return staging_ / name;
}

void FabricationSet::Commit() {
    if (committed_) {
        throw std::logic_error("FabricationSet: committed twice");
    }
    std::vector<const std::string*> written;
    std::vector<const std::string*> present;
    for (const std::string& name : names_) {
        if (IsFile(staging_ / name)) {
            written.push_back(&name);
        }
        const std::filesystem::path target = folder_ / name;
        if (!Exists(target)) {
            continue;
        }
        // Only a file (or a link) of a set name is replaced or removed; anything else there stops
        // the set before a file moves.
        std::error_code error;
        const auto status = std::filesystem::symlink_status(target, error);
        if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_symlink(status)) {
            throw SystemWriteError(name, std::filesystem::is_directory(status) ? EISDIR : EEXIST);
        }
        present.push_back(&name);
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
        for (const std::string* name : present) {
            Rename(folder_ / *name, previous / *name, *name);
            movedAside.push_back(name);
        }
        for (const std::string* name : written) {
            Rename(staging_ / *name, folder_ / *name, *name);
            movedIn.push_back(name);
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
}
