// FabricationSet: writing the files of one fabrication set so that the set's folder holds either
// the whole new set or the whole previous one.
#pragma once

#include "platform/core/AtomicFileSink.h"
#include "platform/core/FileDescriptor.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The files of a set are written into a staging folder made inside the set's folder (so on the
// same file system), and Commit moves them into the set's folder once all are written. A set file
// this run did not write is removed from the folder by Commit, so no file of an earlier set is
// left beside the new one; files of other names are never touched. Without Commit (an exception
// is unwinding) the folder is left as it was. The staging folder is removed on every exit.
//
// A staging folder holds a lock (flock) on itself for as long as its set lives; the system drops
// the lock when the process ends, however it ends. A staging folder that a crash left behind is
// therefore one whose lock is free: each new set removes those of the folder it writes into,
// once they have also gone unchanged for kStaleAfter (which covers the moment between making a
// folder and locking it, and file systems that do not share locks). Only real folders named as
// staging folders are removed; a link of that name, and everything else, stays.
//
// A set names its files in two ways: by a list of fixed names ("DRILL.TXT"), and by numbered
// families, a prefix, a number and a suffix ("LAYER" 3 ".GBR"), for sets with one file per layer.
// A numbered name is the prefix, a decimal number from 1 without leading zeros, and the suffix.
// Names match exactly: a name differing only in case is not the set's.
class FabricationSet {
public:
    // A family of numbered file names: `prefix` + number + `suffix`.
    struct NumberedName {
        std::string prefix;
        std::string suffix;
    };

    // How long a staging folder whose lock is free must have gone unchanged to be taken for one
    // a crash left behind.
    static constexpr std::chrono::seconds kStaleAfter = std::chrono::hours(1);

    // A set of the files `names` and the numbered families `numbered` for the existing folder
    // `folder`; removes the stale staging folders in it. Throws WriteError when the staging
    // folder cannot be made.
    FabricationSet(const std::filesystem::path& folder, std::vector<std::string> names,
                   std::vector<NumberedName> numbered = {});
    // Removes the staging folder with what is in it. Never throws.
    ~FabricationSet();
    FabricationSet(const FabricationSet&) = delete;
    FabricationSet& operator=(const FabricationSet&) = delete;

    // Whether `name` is the name of a file of the set.
    bool IsSetName(std::string_view name) const;

    // The folder the files of the set are written into before Commit.
    const std::filesystem::path& StagingFolder() const { return staging_; }
    // Where to write the set file `name`; std::invalid_argument for a name not in the set.
    std::filesystem::path StagedPath(std::string_view name) const;

    // Moves the written files into the set's folder, replacing the files of the same names (a
    // replacing file takes the owner and mode of the file, or linked file, it replaces), and
    // removes the files (and links) of set names that this run did not write; anything else of a
    // set name this run did not write (a folder) stays. Before anything moves, every name this
    // run wrote must be free or a file in the folder (a folder or other object there throws
    // WriteError and changes nothing); should a move still fail, what had moved is put back and
    // WriteError passes on. A file in the staging folder that is not a set file is a programming
    // error (std::logic_error, nothing moved). Committing twice is a logic error. Returns how
    // many files this run wrote.
    std::size_t Commit();

private:
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    std::vector<NumberedName> numbered_;
    std::filesystem::path staging_;
    // The staging folder, open and locked for the life of the set (none where it cannot be).
    platform::FileDescriptor stagingLock_;
    // Takes the syncs of the files written into the staging folder.
    std::optional<platform::DeferredSyncBatch> syncs_;
    bool committed_ = false;
};
