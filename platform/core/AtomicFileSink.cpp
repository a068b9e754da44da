// Atomic file replacement: temporary file, fsync, rename, folder fsync.
#include "platform/core/AtomicFileSink.h"

#include "platform/core/FileError.h"
#include "platform/core/FilePermissions.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The batches alive on this thread, the innermost last.
thread_local std::vector<DeferredSyncBatch*> tBatches;

// Makes a folder's entries (a rename into it) durable. The files are in place already, so a folder
// that cannot be synced (some file systems refuse) does not make the save fail.
void SyncFolder(const fs::path& folder) {
    int folderFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

// Where the new file must land: a symbolic link is followed so that the link survives the save.
fs::path ResolveTarget(const fs::path& target) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        fs::path resolved = fs::canonical(target, error);
        if (!error) {
            return resolved;
        }
    }
    return target;
}

} // namespace

AtomicFileSink::AtomicFileSink(const fs::path& target) : target_(ResolveTarget(target)) {
    fs::path folder = target_.parent_path();
    // Built with append rather than operator+: GCC 12 at -O3 misreports the concatenation as an
    // overlapping copy (-Wrestrict).
    std::string hiddenName(".");
    hiddenName.append(target_.filename().string()).append(".tavrin-save-XXXXXX");
    std::string pattern = (folder / hiddenName).string();
    fd_ = FileDescriptor(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd_.IsOpen()) {
        throw FileError("cannot create a temporary file for", target_, errno);
    }
    temporary_ = pattern;

    // mkostemp makes the file private (0600); give it the old file's owner and mode, or the
    // permissions a newly created file would get.
    if (!TakeOwnerAndModeOf(fd_.Get(), target_)) {
        int error = errno;
        Abandon();
        throw FileError("cannot set the permissions of", temporary_, error);
    }
}

AtomicFileSink::~AtomicFileSink() {
    Abandon();
}

AtomicFileSink::AtomicFileSink(AtomicFileSink&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)),
      fd_(std::move(other.fd_)), committed_(other.committed_) {
    other.temporary_.clear();
}

AtomicFileSink& AtomicFileSink::operator=(AtomicFileSink&& other) noexcept {
    if (this != &other) {
        Abandon();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        fd_ = std::move(other.fd_);
        committed_ = other.committed_;
        other.temporary_.clear();
    }
    return *this;
}

void AtomicFileSink::Write(const void* bytes, std::size_t count) {
    fd_.WriteAll(bytes, count, temporary_);
}

void AtomicFileSink::Commit() {
    if (committed_) {
        return;
    }
    if (!fd_.IsOpen()) {
        throw FileError("cannot commit abandoned save of", target_, EBADF);
    }
    DeferredSyncBatch* batch = DeferredSyncBatch::For(target_.parent_path());
    try {
        if (batch != nullptr) {
            // Writing starts now, while the next file is made; the batch waits for it.
            ::sync_file_range(fd_.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        } else if (::fsync(fd_.Get()) != 0) {
            throw FileError("cannot sync", temporary_, errno);
        }
        fd_.Close(temporary_);
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            throw FileError("cannot replace", target_, errno);
        }
    } catch (...) {
        Abandon();
        throw;
    }
    committed_ = true;
    temporary_.clear();
    if (batch != nullptr) {
        batch->Add(target_);
    } else {
        SyncFolder(target_.parent_path());
    }
}

void AtomicFileSink::Abandon() noexcept {
    fd_.Reset();
    if (!committed_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

// ---- DeferredSyncBatch ----

DeferredSyncBatch::DeferredSyncBatch(fs::path folder) : folder_(std::move(folder)) {
    tBatches.push_back(this);
}

DeferredSyncBatch::~DeferredSyncBatch() {
    std::erase(tBatches, this);
}

DeferredSyncBatch* DeferredSyncBatch::For(const fs::path& folder) {
    for (auto batch = tBatches.rbegin(); batch != tBatches.rend(); ++batch) {
        if ((*batch)->folder_ == folder) {
            return *batch;
        }
    }
    return nullptr;
}

void DeferredSyncBatch::Sync() {
    // Every file's writing was started at its commit: the first wait takes most of the time, and
    // the file system commits the others' records with it.
    for (const fs::path& file : files_) {
        const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.IsOpen() || ::fsync(fd.Get()) != 0) {
            throw FileError("cannot sync", file, errno);
        }
    }
    files_.clear();
    SyncFolder(folder_);
}

} // namespace platform
