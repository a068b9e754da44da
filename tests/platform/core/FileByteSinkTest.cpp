// Tests of writing files in place.
#include "platform/core/FileByteSink.h"

#include "platform/core/FileError.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(FileByteSinkTest, WritesFromTheStartAndEndsWhereTold) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.Path() / "out.txt";
    std::ofstream(path) << "old old old";

    // Opening an existing file keeps its contents; writing starts at offset 0.
    platform::FileByteSink sink(path);
    sink.Write("new", 3);
    EXPECT_EQ(sink.Position(), 3u);
    sink.Close();
    // Three bytes overwrite the first three of eleven, leaving the rest in place.
    EXPECT_EQ(ReadWholeFile(path), "new old old") << "no truncation unless asked";

    platform::FileByteSink again(path);
    again.Write("ab", 2);
    // Cuts the file at the current position, 2, dropping everything after "ab".
    again.TruncateHere();
    again.Sync();
    again.Close();
    // A second Close is accepted; a Write after Close throws FileError.
    again.Close();
    EXPECT_EQ(ReadWholeFile(path), "ab");
    EXPECT_THROW(again.Write("x", 1), platform::FileError);
}

TEST(FileByteSinkTest, CreatesMissingFilesAndReportsBadFolders) {
    TemporaryFolder folder;
    platform::FileByteSink created(folder.Path() / "new.txt");
    created.Write("x", 1);
    created.Close();
    EXPECT_EQ(ReadWholeFile(folder.Path() / "new.txt"), "x");
    // A missing parent folder makes the constructor throw; the file is not created.
    EXPECT_THROW(platform::FileByteSink(folder.Path() / "none" / "x.txt"), platform::FileError);
}

} // namespace
