// Fuzz target: reads arbitrary bytes from a file with every kind of read, as a design or an
// import is read: through the file's buffer refills (inputs longer than a buffer cross them), NUL
// bytes and all. Whatever the bytes, a read either succeeds or is refused with a read error.
#include "TokenReads.h"

#include "fuzz/FuzzInputFile.h"
#include "geometry/Token.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::filesystem::path& input = fuzzfile::WriteInput("fuzz_file_token", data, size);
    FileToken token(input);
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
