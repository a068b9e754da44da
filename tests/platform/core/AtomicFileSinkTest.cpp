// Tests of atomic file replacement.
#include "platform/core/AtomicFileSink.h"

#include "platform/core/FileError.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

mode_t Mode(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(AtomicFileSinkTest, ReplacesTheFileOnlyOnCommit) {
    TemporaryFolder folder;
    fs::path path = folder.Path() / "board.tav";
    std::ofstream(path) << "old text that is longer";
    ::chmod(path.c_str(), 0604);

    {
        platform::AtomicFileSink sink(path);
        sink.Write("new", 3);
        EXPECT_EQ(ReadWholeFile(path), "old text that is longer");
        EXPECT_EQ(folder.Entries(), 2u);
        EXPECT_EQ(sink.TemporaryPath().parent_path(), path.parent_path());
    }
    EXPECT_EQ(ReadWholeFile(path), "old text that is longer");
    EXPECT_EQ(folder.Entries(), 1u) << "the temporary file was left behind";

    platform::AtomicFileSink sink(path);
    sink.Write("new", 3);
    sink.Commit();
    sink.Commit();
    EXPECT_TRUE(sink.IsCommitted());
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(Mode(path), 0604u);
    EXPECT_EQ(folder.Entries(), 1u);
}

TEST(AtomicFileSinkTest, NewFilesGetTheUsualPermissions) {
    TemporaryFolder folder;
    mode_t mask = ::umask(022);
    {
        platform::AtomicFileSink sink(folder.Path() / "new.tav");
        sink.Commit();
    }
    ::umask(mask);
    EXPECT_EQ(Mode(folder.Path() / "new.tav"), 0644u);
}

TEST(AtomicFileSinkTest, FollowsSymbolicLinks) {
    TemporaryFolder folder;
    fs::path real = folder.Path() / "real.tav";
    fs::path link = folder.Path() / "link.tav";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    platform::AtomicFileSink sink(link);
    sink.Write("new", 3);
    sink.Commit();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), "new");
}

// A link to no file yet (dangling, directly or through another link, relative or absolute) is
// saved through: the file it names is created and the link stays a link.
TEST(AtomicFileSinkTest, SavesThroughADanglingLinkToItsTarget) {
    const struct {
        const char* name;
        bool absolute;
        bool chained;
    } cases[] = {
        {"relative link", false, false},
        {"absolute link", true, false},
        {"link to a link", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        fs::create_directory(folder.Path() / "real");
        const fs::path real = folder.Path() / "real" / "board.tav";
        const fs::path link = folder.Path() / "link.tav";
        const fs::path pointed = c.absolute ? real : fs::path("real") / "board.tav";
        if (c.chained) {
            fs::create_symlink(pointed, folder.Path() / "middle.tav");
            fs::create_symlink("middle.tav", link);
        } else {
            fs::create_symlink(pointed, link);
        }
        platform::AtomicFileSink sink(link);
        sink.Write("new", 3);
        sink.Commit();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadWholeFile(real), "new");
        EXPECT_EQ(ReadWholeFile(link), "new");
    }
}

// Temporary files that killed saves left (of this file's own pattern, last written before this
// program started) go with the next save of the file; everything else stays: another file's,
// names of another shape, and a temporary file written since (another program's save running).
TEST(AtomicFileSinkTest, RemovesTheTemporariesOfKilledSavesOfTheSameFile) {
    TemporaryFolder folder;
    const fs::path target = folder.Path() / "board.tav";
    std::ofstream(target) << "old";
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const struct {
        const char* name;
        bool old;
        bool removed;
    } files[] = {
        {".board.tav.tavrin-save-a1B2c3", true, true},
        {".board.tav.tavrin-save-Zz9yY8", true, true},
        {".board.tav.tavrin-save-q1w2e3", false, false},
        {".other.tav.tavrin-save-a1B2c3", true, false},
        {".board.tav.tavrin-save-a1B2c3d", true, false},
        {"board.tav.tavrin-save-a1B2c3", true, false},
        {".board.tav.bak", true, false},
    };
    for (const auto& file : files) {
        std::ofstream(folder.Path() / file.name) << "partial";
        if (file.old) {
            fs::last_write_time(folder.Path() / file.name, hourAgo);
        }
    }
    platform::AtomicFileSink sink(target);
    sink.Write("new", 3);
    sink.Commit();
    EXPECT_EQ(ReadWholeFile(target), "new");
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(fs::exists(folder.Path() / file.name), !file.removed);
    }
}

TEST(AtomicFileSinkTest, ReportsFailures) {
    TemporaryFolder folder;
    EXPECT_THROW(platform::AtomicFileSink(folder.Path() / "none" / "x.tav"), platform::FileError);

    // The target turned into a folder: the rename fails, the temporary file goes away.
    fs::path target = folder.Path() / "x.tav";
    platform::AtomicFileSink sink(target);
    sink.Write("data", 4);
    fs::create_directory(target);
    std::ofstream(target / "keep") << "k";
    EXPECT_THROW(sink.Commit(), platform::FileError);
    EXPECT_FALSE(sink.IsCommitted());
    EXPECT_EQ(folder.Entries(), 1u);
    EXPECT_TRUE(fs::is_directory(target));
}

TEST(AtomicFileSinkTest, MovesKeepOneOwner) {
    TemporaryFolder folder;
    platform::AtomicFileSink first(folder.Path() / "a.tav");
    first.Write("a", 1);
    platform::AtomicFileSink second(std::move(first));
    second.Commit();
    EXPECT_EQ(ReadWholeFile(folder.Path() / "a.tav"), "a");
    EXPECT_EQ(folder.Entries(), 1u);
}

// A batch takes the files committed into its own folder on its thread, the innermost batch of
// that folder first; the files are in place at once, and its Sync waits for each of them.
TEST(AtomicFileSinkTest, ABatchTakesTheSyncsOfItsFolderOnly) {
    TemporaryFolder folder;
    const fs::path staging = folder.Path() / "staging";
    fs::create_directory(staging);
    const auto commit = [](const fs::path& path) {
        platform::AtomicFileSink sink(path);
        sink.Write("plot", 4);
        sink.Commit();
    };
    EXPECT_EQ(platform::DeferredSyncBatch::For(staging), nullptr);
    {
        platform::DeferredSyncBatch outer(staging);
        platform::DeferredSyncBatch other(folder.Path());
        EXPECT_EQ(platform::DeferredSyncBatch::For(staging), &outer);
        {
            platform::DeferredSyncBatch inner(staging);
            EXPECT_EQ(platform::DeferredSyncBatch::For(staging), &inner);
        }
        EXPECT_EQ(platform::DeferredSyncBatch::For(staging), &outer);

        commit(staging / "LAYER1.GBR");
        commit(staging / "DRILL.TXT");
        EXPECT_EQ(ReadWholeFile(staging / "LAYER1.GBR"), "plot");
        EXPECT_EQ(ReadWholeFile(staging / "DRILL.TXT"), "plot");
        EXPECT_NO_THROW(outer.Sync());

        // The batch syncs every file it took: one gone by then is reported by name.
        commit(staging / "SILK1.GBR");
        fs::remove(staging / "SILK1.GBR");
        try {
            outer.Sync();
            ADD_FAILURE() << "a file the batch took and could not sync went unreported";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.Path(), staging / "SILK1.GBR");
        }
    }
    EXPECT_EQ(platform::DeferredSyncBatch::For(staging), nullptr);
}

} // namespace
