// FabricationSet: writing the files of one fabrication set so that the set's folder holds either
// the whole new set or the whole previous one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The files of a set are written into a staging folder made inside the set's folder (so on the
// same file system), and Commit moves them into the set's folder once all are written. A set file
// this run did not write is removed from the folder by Commit, so no file of an earlier set is
// left beside the new one; files of other names are never touched. Without Commit (an exception
// is unwinding) the folder is left as it was. The staging folder is removed on every exit.
class FabricationSet {
public:
    // A set of the files `names` for the existing folder `folder`. Throws WriteError when the
    // staging folder cannot be made.
    FabricationSet(const std::filesystem::path& folder, std::vector<std::string> names);
    // Removes the staging folder with what is in it. Never throws.
    ~FabricationSet();
    FabricationSet(const FabricationSet&) = delete;
    FabricationSet& operator=(const FabricationSet&) = delete;

    // The folder the files of the set are written into before Commit.
    const std::filesystem::path& StagingFolder() const { return staging_; }
    // Where to write the set file `name`; std::invalid_argument for a name not in the set.
    std::filesystem::path StagedPath(std::string_view name) const;

    // Moves the written files into the set's folder, replacing the files of the same names, and
    // removes the set files this run did not write. Before anything moves, every set name in the
    // folder must be a file (a folder or other object of that name throws WriteError and changes
    // nothing); should a move still fail, what had moved is put back and WriteError passes on.
    // Committing twice is a logic error.
    void Commit();

private:
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    std::filesystem::path staging_;
    bool committed_ = false;
};
