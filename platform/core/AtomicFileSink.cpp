// Atomic file replacement: temporary file, fsync, rename, folder fsync.
#include "platform/core/AtomicFileSink.h"

#include "platform/core/FileError.h"
#include "platform/core/FilePermissions.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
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

// The name of a temporary file begins with this, after a dot and the target's name, and ends in
// mkostemp's six characters.
constexpr std::string_view kTemporaryMark = ".tavrin-save-";
constexpr std::size_t kTemporaryUniqueLength = 6;

// When this program started (static initialisation, before main): a temporary file last written
// before it belongs to a save that was killed, never to one still running in this program.
const fs::file_time_type kProgramStart = fs::file_time_type::clock::now();

// The most links followed to the target, as the system's own limit on a path's links.
constexpr int kMostLinksFollowed = 40;

// Where the new file must land: a symbolic link is followed (a chain of them too) so that the
// link survives the save; a link to a file that does not exist yet leads to where that file will
// be, which the save then creates.
fs::path ResolveTarget(const fs::path& target) {
    std::error_code error;
    fs::path resolved = target;
    for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
        if (!fs::is_symlink(fs::symlink_status(resolved, error))) {
            break;
        }
        const fs::path pointed = fs::read_symlink(resolved, error);
        if (error) {
            return target;
        }
        resolved = pointed.is_absolute() ? pointed : resolved.parent_path() / pointed;
    }
    if (resolved == target) {
        return target;
    }
    fs::path canonical = fs::weakly_canonical(resolved, error);
    return error ? resolved : canonical;
}

// Removes the temporary files that killed saves of `target` left beside it: hidden files of its
// own name's pattern, last written before this program started. Another program's save in
// progress writes its temporary file now, and is left alone; so is every other file.
void RemoveStaleTemporaries(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string prefix(".");
    prefix.append(target.filename().string()).append(kTemporaryMark);
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        return;
    }
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + kTemporaryUniqueLength || !name.starts_with(prefix)) {
            continue;
        }
        std::error_code ignored;
        if (!entry.is_regular_file(ignored) || entry.is_symlink(ignored)) {
            continue;
        }
        const fs::file_time_type written = entry.last_write_time(ignored);
        if (!ignored && written < kProgramStart) {
            fs::remove(entry.path(), ignored);
        }
    }
}

} // namespace

AtomicFileSink::AtomicFileSink(const fs::path& target) : target_(ResolveTarget(target)) {
    RemoveStaleTemporaries(target_);
    fs::path folder = target_.parent_path();
    // Built with append rather than operator+: GCC 12 at -O3 misreports the concatenation as an
    // overlapping copy (-Wrestrict).
    std::string hiddenName(".");
    hiddenName.append(target_.filename().string()).append(kTemporaryMark).append("XXXXXX");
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
