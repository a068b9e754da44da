// Staged writing of a fabrication set: the files move in only on Commit, stale set files go,
// other files stay, and a failure leaves the folder as it was, with no staging folder; the
// staging folders a crash left behind go with the next set, those in use stay.
#include "output/FabricationSet.h"

#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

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
        EXPECT_EQ(FolderContents(folder.Path()).at("a.dxf"), "old a");
        set.Commit();
        EXPECT_THROW(set.Commit(), std::logic_error);
    }
    const std::map<std::string, std::string> expected{
        {"a.dxf", "new a"}, {"c.dxf", "new c"}, {"other.txt", "kept"}};
    EXPECT_EQ(FolderContents(folder.Path()), expected);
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
    EXPECT_EQ(FolderContents(folder.Path()), expected);
}

TEST(FabricationSetTest, SomethingOtherThanAFileOfASetNameStopsTheSetBeforeAnythingMoves) {
    TemporaryFolder folder;
    folder.Write("a.dxf", "old a");
    folder.Write("c.dxf", "old c");
    std::filesystem::create_directory(folder.Path() / "b.dxf");
    folder.Write("b.dxf/inside.txt", "inside");
    const auto before = FolderContents(folder.Path());
    {
        FabricationSet set(folder.Path(), {"a.dxf", "b.dxf", "c.dxf"});
        WriteStaged(set, "a.dxf", "new a");
        WriteStaged(set, "b.dxf", "new b");
        EXPECT_THROW(set.Commit(), WriteError);
    }
    EXPECT_EQ(FolderContents(folder.Path()), before);
    EXPECT_EQ(FolderContents(folder.Path() / "b.dxf").at("inside.txt"), "inside");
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

// ---- Numbered families ----

// The Gerber set's way of naming: a file per layer of each group, and fixed text files.
FabricationSet LayerSet(const std::filesystem::path& folder) {
    return FabricationSet(folder, {"DRILL.TXT"}, {{"LAYER", ".GBR"}, {"SPASTE", ".GBR"}});
}

TEST(FabricationSetTest, ANumberedNameIsThePrefixANumberFromOneAndTheSuffixExactly) {
    struct Case {
        const char* name;
        bool inSet;
    };
    const Case cases[] = {
        {"LAYER1.GBR", true},      {"LAYER12.GBR", true},  {"SPASTE4.GBR", true},
        {"DRILL.TXT", true},       {"LAYER.GBR", false},   {"LAYER0.GBR", false},
        {"LAYER01.GBR", false},    {"LAYER1a.GBR", false}, {"LAYER-1.GBR", false},
        {"layer1.gbr", false},     {"LAYER1.gbr", false},  {"Layer1.GBR", false},
        {"LAYER1.GBR~", false},    {"XLAYER1.GBR", false}, {"drill.txt", false},
        {"LAYER1.GBR.bak", false}, {"SILK1.GBR", false},   {".GBR", false},
    };
    TemporaryFolder folder;
    const FabricationSet set = LayerSet(folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.IsSetName(c.name), c.inSet);
        if (c.inSet) {
            EXPECT_EQ(set.StagedPath(c.name), set.StagingFolder() / c.name);
        } else {
            EXPECT_THROW(set.StagedPath(c.name), std::invalid_argument);
        }
    }
}

TEST(FabricationSetTest, CommitRemovesStaleNumberedFilesAndLeavesEverythingElse) {
    TemporaryFolder folder;
    for (const char* name :
         {"LAYER1.GBR", "LAYER2.GBR", "LAYER3.GBR", "LAYER4.GBR", "SPASTE4.GBR", "DRILL.TXT"}) {
        folder.Write(name, std::string("old ") + name);
    }
    // Not the set's: other cases, a leading zero, a user's file. A folder of a set name this run
    // does not write is not a file of the set either.
    for (const char* name : {"layer3.gbr", "LAYER03.GBR", "notes.txt"}) {
        folder.Write(name, "kept");
    }
    std::filesystem::create_directory(folder.Path() / "LAYER9.GBR");
    std::filesystem::create_symlink("LAYER1.GBR", folder.Path() / "LAYER5.GBR");
    {
        FabricationSet set = LayerSet(folder.Path());
        WriteStaged(set, "LAYER1.GBR", "new 1");
        WriteStaged(set, "LAYER2.GBR", "new 2");
        WriteStaged(set, "SPASTE2.GBR", "new paste 2");
        set.Commit();
    }
    const std::map<std::string, std::string> expected{
        {"LAYER1.GBR", "new 1"},   {"LAYER2.GBR", "new 2"}, {"SPASTE2.GBR", "new paste 2"},
        {"layer3.gbr", "kept"},    {"LAYER03.GBR", "kept"}, {"notes.txt", "kept"},
        {"LAYER9.GBR", "<folder>"}};
    EXPECT_EQ(FolderContents(folder.Path()), expected);
}

TEST(FabricationSetTest, AFailedCommitPutsBackTheStaleFilesItMovedAside) {
    TemporaryFolder folder;
    folder.Write("LAYER3.GBR", "old 3");
    folder.Write("DRILL.TXT", "old drill");
    std::filesystem::create_directory(folder.Path() / "LAYER2.GBR");
    const auto before = FolderContents(folder.Path());
    {
        FabricationSet set = LayerSet(folder.Path());
        WriteStaged(set, "LAYER1.GBR", "new 1");
        WriteStaged(set, "LAYER2.GBR", "new 2");
        EXPECT_THROW(set.Commit(), WriteError);
    }
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

TEST(FabricationSetTest, AStagedFileOutsideTheSetIsAProgrammingError) {
    TemporaryFolder folder;
    folder.Write("LAYER1.GBR", "old 1");
    {
        FabricationSet set = LayerSet(folder.Path());
        WriteStaged(set, "LAYER1.GBR", "new 1");
        std::ofstream(set.StagingFolder() / "stray.txt") << "stray";
        EXPECT_THROW(set.Commit(), std::logic_error);
    }
    const std::map<std::string, std::string> expected{{"LAYER1.GBR", "old 1"}};
    EXPECT_EQ(FolderContents(folder.Path()), expected);
}

// ---- Staging folders a crash left behind ----

// Dates the last change of the entry at `path` (what a link leads to) `age` back.
void MakeOld(const std::filesystem::path& path, std::chrono::seconds age) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

constexpr std::chrono::seconds kLongAgo = FabricationSet::kStaleAfter + std::chrono::minutes(1);

// The names in the folder that begin as staging folders' do.
std::vector<std::string> StagingNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : FolderContents(folder)) {
        if (name.starts_with(".tavrin-staging-")) {
            names.push_back(name);
        }
    }
    return names;
}

TEST(FabricationSetTest, TheNextSetRemovesTheStagingFoldersACrashLeftBehind) {
    TemporaryFolder folder;
    // A process that ends while its set is half written, without unwinding: its staging folder
    // stays, and its lock goes with the process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* crashed = new FabricationSet(folder.Path(), {"a.dxf"});
        std::ofstream(crashed->StagedPath("a.dxf")) << "half";
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> crashed = StagingNames(folder.Path());
    ASSERT_EQ(crashed.size(), 1U);
    // A folder that a program which never locked left, with folders of its own inside.
    std::filesystem::create_directories(folder.Path() / ".tavrin-staging-Ab12Z9/.previous");
    folder.Write(".tavrin-staging-Ab12Z9/.previous/a.dxf", "older");
    for (const std::string& name : {crashed.front(), std::string(".tavrin-staging-Ab12Z9")}) {
        MakeOld(folder.Path() / name, kLongAgo);
    }
    folder.Write("a.dxf", "previous set");
    {
        FabricationSet set(folder.Path(), {"a.dxf"});
        EXPECT_EQ(StagingNames(folder.Path()),
                  std::vector<std::string>{set.StagingFolder().filename().string()});
        WriteStaged(set, "a.dxf", "new set");
        set.Commit();
    }
    const std::map<std::string, std::string> expected{{"a.dxf", "new set"}};
    EXPECT_EQ(FolderContents(folder.Path()), expected);
}

TEST(FabricationSetTest, AStagingFolderInUseOrRecentAndAnythingElseStays) {
    TemporaryFolder folder;
    TemporaryFolder elsewhere;
    elsewhere.Write("mine.txt", "kept");
    MakeOld(elsewhere.Path(), kLongAgo);
    // Another set still writing, its folder unchanged for long.
    FabricationSet writing(folder.Path(), {"a.dxf"});
    WriteStaged(writing, "a.dxf", "written meanwhile");
    MakeOld(writing.StagingFolder(), kLongAgo);
    // A staging folder made a moment ago (its set has yet to lock it).
    std::filesystem::create_directory(folder.Path() / ".tavrin-staging-young1");
    // Old entries that are no staging folders: a link of a staging name to a folder elsewhere, a
    // file of a staging name, and folders of other names.
    std::filesystem::create_directory_symlink(elsewhere.Path(),
                                              folder.Path() / ".tavrin-staging-link01");
    folder.Write(".tavrin-staging-file01", "a file");
    MakeOld(folder.Path() / ".tavrin-staging-file01", kLongAgo);
    for (const char* name :
         {".tavrin-staging-toolong", ".tavrin-staging-ab.def", "tavrin-staging-abcdef"}) {
        std::filesystem::create_directory(folder.Path() / name);
        MakeOld(folder.Path() / name, kLongAgo);
    }
    const auto before = FolderContents(folder.Path());
    {
        FabricationSet set(folder.Path(), {"b.dxf"});
        auto during = FolderContents(folder.Path());
        during.erase(set.StagingFolder().filename().string());
        EXPECT_EQ(during, before);
    }
    EXPECT_EQ(FolderContents(folder.Path()), before);
    EXPECT_EQ(FolderContents(elsewhere.Path()).at("mine.txt"), "kept");
    // The set that was writing still commits.
    writing.Commit();
    EXPECT_EQ(FolderContents(folder.Path()).at("a.dxf"), "written meanwhile");
}

} // namespace
