// Tests of reading files in chunks.
#include "platform/core/FileByteSource.h"

#include "platform/core/FileError.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace {

TEST(FileByteSourceTest, ReadsInChunksToTheEnd) {
    TemporaryFolder folder;
    std::filesystem::path path = folder.Path() / "data.bin";
    std::string content(10000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        // Multiplying by 7 and truncating to char spreads the bytes over every value, NULs
        // included, so any text-mode or NUL-terminated handling would show up as a mismatch.
        content[i] = static_cast<char>(i * 7);
    }
    std::ofstream(path, std::ios::binary) << content;

    platform::FileByteSource source(path);
    std::string read;
    char chunk[4096];
    // Read returns the byte count and 0 at the end: 10000 bytes arrive as 4096, 4096, 1808, then
    // 0.
    while (std::size_t got = source.Read(chunk, sizeof chunk)) {
        read.append(chunk, got);
    }
    EXPECT_EQ(read, content);
    // Past the end, further reads keep returning 0 rather than throwing.
    EXPECT_EQ(source.Read(chunk, sizeof chunk), 0u);

    platform::FileByteSource moved(std::move(source));
    // The moved-to source keeps the position at the end of the file.
    EXPECT_EQ(moved.Read(chunk, sizeof chunk), 0u);
}

TEST(FileByteSourceTest, RefusesWhatItCannotOpen) {
    TemporaryFolder folder;
    struct Case {
        const char* name;
        std::filesystem::path path;
        int errorNumber;
    };
    // A folder fails with EISDIR, distinct from a missing path's ENOENT, so callers can tell the
    // cases apart.
    const Case cases[] = {
        {"missing file", folder.Path() / "missing", ENOENT},
        {"folder", folder.Path(), EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            platform::FileByteSource source(c.path);
            FAIL() << "opened";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.ErrorNumber(), c.errorNumber);
            EXPECT_EQ(error.Path(), c.path);
            // The message text must name the path, not only carry it in Path().
            EXPECT_NE(std::string(error.what()).find(c.path.string()), std::string::npos);
        }
    }
}

} // namespace
