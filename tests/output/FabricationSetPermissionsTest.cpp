// A set file that replaces one keeps the replaced file's mode (a link's file's, for a link);
// a file new to the folder gets the mode a new file gets under the umask.
#include "output/FabricationSet.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

TEST(FabricationSetPermissionsTest, ReplacedFilesKeepTheirMode) {
    struct Case {
        const char* name;
        std::optional<mode_t> oldMode; // none: no file of that name before
        bool throughLink;              // the folder holds a link to a file of that mode
        mode_t expected;
    };
    const Case cases[] = {
        {"readable by the group only", 0640, false, 0640},
        {"private", 0600, false, 0600},
        {"executable", 0755, false, 0755},
        {"read-only for everyone", 0444, false, 0444},
        {"a link to a file", 0604, true, 0604},
        {"new to the folder", std::nullopt, false, NewFileMode()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const fs::path target = folder.Path() / "DRILL.TXT";
        if (c.oldMode) {
            const fs::path old = c.throughLink ? folder.Path() / "elsewhere.txt" : target;
            std::ofstream(old) << "the old drill file";
            ASSERT_EQ(::chmod(old.c_str(), *c.oldMode), 0);
            if (c.throughLink) {
                fs::create_symlink(old, target);
            }
        }
        FabricationSet set(folder.Path(), {"DRILL.TXT"});
        std::ofstream(set.StagedPath("DRILL.TXT")) << "the new drill file";
        set.Commit();
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target)));
        EXPECT_EQ(ModeOf(target), c.expected);
    }
}

} // namespace
