#include "fuzz/FuzzCoverage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The program's edge counters: one section, which the linker bounds with these names, the range
// the instrumentation hands libFuzzer at start-up. This file is built without coverage: in a file
// with instrumented code, the compiler's own declarations of these names (for the start-up call
// that hands libFuzzer the range) would be renamed apart from these, and that call, shared by
// every file, could come from this one and hand libFuzzer nothing.
extern "C" {
extern std::uint8_t __start___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
extern std::uint8_t __stop___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
}

namespace fuzzcoverage {

void ForgetSetUp() {
    std::uint8_t* const first = __start___sancov_cntrs;
    std::uint8_t* const end = __stop___sancov_cntrs;
    if (first != nullptr && end > first) {
        std::memset(first, 0, static_cast<std::size_t>(end - first));
    }
}

} // namespace fuzzcoverage
