// Replacing a file atomically: write a temporary file beside it, then rename it over the old one.
#pragma once

#include "platform/core/FileDescriptor.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace platform {

// Writes a new version of a file without touching the old one until Commit: the bytes go to a
// temporary file in the target's folder; Commit syncs it, gives it the old file's permissions
// (owner and mode; the usual permissions for a new file) and renames it over the target, so a
// reader sees either the whole old file or the whole new one. When the target is a symbolic
// link, the file it points to is replaced (or created, for a link to no file yet) and the link
// stays. Destroyed without Commit (or after a failed one), the temporary file is removed and the
// old file is left whole. The temporary file is hidden, named after the target
// (".<name>.tavrin-save-XXXXXX"); those a killed save left, last written before this program
// started, are removed by the next save of the same file. Every operation throws FileError on
// failure. Move-only. Inside a DeferredSyncBatch of the target's folder, Commit leaves the
// syncing to the batch.
class AtomicFileSink {
public:
    explicit AtomicFileSink(const std::filesystem::path& target);
    ~AtomicFileSink();
    AtomicFileSink(AtomicFileSink&& other) noexcept;
    AtomicFileSink& operator=(AtomicFileSink&& other) noexcept;
    AtomicFileSink(const AtomicFileSink&) = delete;
    AtomicFileSink& operator=(const AtomicFileSink&) = delete;

    void Write(const void* bytes, std::size_t count);
    // Syncs, closes and renames the temporary file over the target. After a failure the old file
    // is untouched and the temporary file is removed. Committing twice does nothing.
    void Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon() noexcept;
    bool IsCommitted() const { return committed_; }

    const std::filesystem::path& Target() const { return target_; }
    const std::filesystem::path& TemporaryPath() const { return temporary_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileDescriptor fd_;
    bool committed_ = false;
};

// The waiting for the disk of many files at once, for files that become visible only as a whole
// later (a fabrication set staged in a folder of its own, moved in once every file is written):
// while a batch lives, an AtomicFileSink of its thread committing a file into the batch's folder
// starts writing the file to the disk and renames it, but neither waits for the file nor syncs
// the folder; the batch's Sync then waits for all of them together. One wait for the set instead
// of two per file, in a row. Batches nest; the innermost batch of a folder takes its files. A
// batch destroyed without Sync promises nothing of its files.
class DeferredSyncBatch {
public:
    explicit DeferredSyncBatch(std::filesystem::path folder);
    ~DeferredSyncBatch();
    DeferredSyncBatch(const DeferredSyncBatch&) = delete;
    DeferredSyncBatch& operator=(const DeferredSyncBatch&) = delete;

    // The batch of this thread that takes the files committed into `folder`; null when none.
    static DeferredSyncBatch* For(const std::filesystem::path& folder);

    // Takes a file committed into the batch's folder (under its final name).
    void Add(std::filesystem::path file) { files_.push_back(std::move(file)); }
    // Forces every file added, then the folder, to the disk; the files are forgotten. Throws
    // FileError naming the first file that cannot be synced.
    void Sync();

private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> files_;
};

} // namespace platform
