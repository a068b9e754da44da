// What files and folders hold, read back whole by the tests that check what was written. Needs
// nothing but the standard library, so the display tests' plain programs use it as well.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

// The bytes of a file exactly as stored; empty when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry of the folder by name with its bytes ("<folder>" for a folder), hidden ones
// included.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        contents[entry.path().filename().string()] =
            entry.is_directory() ? "<folder>" : ReadWholeFile(entry.path());
    }
    return contents;
}
