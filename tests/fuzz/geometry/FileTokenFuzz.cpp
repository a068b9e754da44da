// Fuzz target: reads arbitrary bytes from a file with every kind of read, as a design or an
// import is read: through the file's buffer refills (inputs longer than a buffer cross them), NUL
// bytes and all. Whatever the bytes, a read either succeeds or is refused with a read error.
#include "TokenReads.h"

#include "geometry/Token.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One temporary file for the whole run, rewritten for every input.
const std::filesystem::path& InputPath() {
    static const std::filesystem::path path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fuzz_file_token-XXXXXX").string();
        const int descriptor = ::mkstemp(pattern.data());
        if (descriptor < 0) {
            std::abort();
        }
        ::close(descriptor);
        std::atexit([] { std::filesystem::remove(InputPath()); });
        return std::filesystem::path(pattern);
    }();
    return path;
}

void WriteInput(const uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    WriteInput(data, size);
    FileToken token(InputPath());
    tokenfuzz::ReadAll(token, data, size);
    // Whatever stopped the reads, the data end for good: reading on finds their end.
    try {
        while (!token.AtEnd()) {
            ++token;
        }
    } catch (const ReadError&) {
    }
    (void)token.CurrentLine();
    return 0;
}
