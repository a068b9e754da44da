// Tests of atomic file replacement.
#include "platform/core/AtomicFileSink.h"

#include "platform/core/FileError.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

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
