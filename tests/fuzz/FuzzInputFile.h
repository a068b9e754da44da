// The one file a fuzz target that reads from a file feeds its inputs through: made on first use in
// the temporary folder, rewritten for every input, removed when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzfile {

inline std::filesystem::path& InputPath() {
    static std::filesystem::path path;
    return path;
}

// Writes the input into the process's file (named from `prefix` when first made) and gives its
// path. A file that cannot be written ends the run: no input could be tried.
inline const std::filesystem::path& WriteInput(const char* prefix, const uint8_t* data,
                                               std::size_t size) {
    std::filesystem::path& path = InputPath();
    if (path.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        const int descriptor = ::mkstemp(pattern.data());
        if (descriptor < 0) {
            std::abort();
        }
        ::close(descriptor);
        path = pattern;
        std::atexit([] { std::filesystem::remove(InputPath()); });
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
    return path;
}

} // namespace fuzzfile
