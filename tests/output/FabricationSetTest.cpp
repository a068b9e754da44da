// Staged writing of a fabrication set: the files move in only on Commit, stale set files go,
// other files stay, and a failure leaves the folder as it was, with no staging folder.
#include "output/FabricationSet.h"

#include "support/TemporaryFolder.h"

#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Every entry of the folder with its bytes ("<folder>" for a folder).
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string bytes = "<folder>";
        if (!entry.is_directory()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            bytes = text.str();
        }
        contents[entry.path().filename().string()] = bytes;
    }
    return contents;
}

void WriteStaged(const FabricationSet& set, const char* name, const char* bytes) {
    std::ofstream(set.StagedPath(name), std::ios::binary) << bytes;
}

TEST(FabricationSetTest, CommitMovesTheWrittenFilesInAndRemovesStaleSetFiles) {
    TemporaryFolder folder;
    folder.Write("a.dxf", "old a");
    folder.Write("b.dxf", "old b");
    folder.Write("other.txt", "kept");
    {
        FabricationSet set(folder.Path(), {"a.dxf", "b.dxf", "c.dxf"});
        WriteStaged(set, "a.dxf", "new a");
        WriteStaged(set, "c.dxf", "new c");
        // Nothing has moved before Commit.
        EXPECT_EQ(Contents(folder.Path()).at("a.dxf"), "old a");
        set.Commit();
        EXPECT_THROW(set.Commit(), std::logic_error);
    }
    const std::map<std::string, std::string> expected{
        {"a.dxf", "new a"}, {"c.dxf", "new c"}, {"other.txt", "kept"}};
    EXPECT_EQ(Contents(folder.Path()), expected);
}

TEST(FabricationSetTest, WithoutCommitTheFolderStaysAsItWas) {
    TemporaryFolder folder;
    folder.Write("a.dxf", "old a");
    {
        FabricationSet set(folder.Path(), {"a.dxf", "b.dxf"});
        WriteStaged(set, "a.dxf", "new a");
        WriteStaged(set, "b.dxf", "new b");
    }
    const std::map<std::string, std::string> expected{{"a.dxf", "old a"}};
    EXPECT_EQ(Contents(folder.Path()), expected);
}

TEST(FabricationSetTest, SomethingOtherThanAFileOfASetNameStopsTheSetBeforeAnythingMoves) {
    TemporaryFolder folder;
    folder.Write("a.dxf", "old a");
    folder.Write("c.dxf", "old c");
    std::filesystem::create_directory(folder.Path() / "b.dxf");
    folder.Write("b.dxf/inside.txt", "inside");
    const auto before = Contents(folder.Path());
    {
        FabricationSet set(folder.Path(), {"a.dxf", "b.dxf", "c.dxf"});
        WriteStaged(set, "a.dxf", "new a");
        WriteStaged(set, "b.dxf", "new b");
        EXPECT_THROW(set.Commit(), WriteError);
    }
    EXPECT_EQ(Contents(folder.Path()), before);
    EXPECT_EQ(Contents(folder.Path() / "b.dxf").at("inside.txt"), "inside");
}

TEST(FabricationSetTest, ANameOutsideTheSetAndAMissingFolderAreRefused) {
    TemporaryFolder folder;
    {
        FabricationSet set(folder.Path(), {"a.dxf"});
        EXPECT_THROW(set.StagedPath("b.dxf"), std::invalid_argument);
        EXPECT_THROW(set.StagedPath("../a.dxf"), std::invalid_argument);
    }
    EXPECT_THROW(FabricationSet(folder.Path() / "missing", {"a.dxf"}), WriteError);
    EXPECT_EQ(folder.Entries(), 0u);
}

} // namespace
