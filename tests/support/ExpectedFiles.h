// Output files compared byte for byte with the expected files kept beside the tests.
// TAVRIN_REWRITE_EXPECTED=1 in the environment rewrites the expected files instead of comparing,
// after a deliberate change of the output.
#pragma once

#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace expected {

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    return ReadWholeFile(path);
}

// The files of a folder by name, with their bytes. Hidden files (the repository's attributes) are
// no output and are left out.
inline std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() != '.') {
            files[name] = ReadFile(entry.path());
        }
    }
    return files;
}

inline bool Rewriting() {
    const char* rewrite = std::getenv("TAVRIN_REWRITE_EXPECTED");
    return rewrite != nullptr && std::string(rewrite) == "1";
}

// Compares the written files with those of `expectedFolder`: the same names, and each file the
// same bytes. When rewriting, the folder is made to hold exactly the written files instead.
inline void CompareWithFolder(const std::map<std::string, std::string>& written,
                              const std::filesystem::path& expectedFolder) {
    if (Rewriting()) {
        std::filesystem::create_directories(expectedFolder);
        for (const auto& [name, text] : FilesIn(expectedFolder)) {
            std::filesystem::remove(expectedFolder / name);
        }
        for (const auto& [name, text] : written) {
            std::ofstream(expectedFolder / name, std::ios::binary) << text;
        }
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(expectedFolder)) << expectedFolder;
    const std::map<std::string, std::string> expected = FilesIn(expectedFolder);
    std::vector<std::string> writtenNames;
    std::vector<std::string> expectedNames;
    for (const auto& entry : written) {
        writtenNames.push_back(entry.first);
    }
    for (const auto& entry : expected) {
        expectedNames.push_back(entry.first);
    }
    EXPECT_EQ(writtenNames, expectedNames);
    for (const auto& [name, text] : expected) {
        SCOPED_TRACE(name);
        const auto found = written.find(name);
        if (found != written.end()) {
            EXPECT_EQ(found->second, text);
        }
    }
}

} // namespace expected
