#include "fuzz/FuzzCoverage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

namespace {

std::size_t CounterCount() {
    const std::uint8_t* const first = __start___sancov_cntrs;
    const std::uint8_t* const end = __stop___sancov_cntrs;
    if (first == nullptr || end <= first) {
        return 0;
    }
    return static_cast<std::size_t>(end - first);
}

// The counters set aside: made once, at the first SetAside, and kept to the end of the process.
std::vector<std::uint8_t>& Aside() {
    static auto* aside = new std::vector<std::uint8_t>(CounterCount());
    return *aside;
}

} // namespace

void ForgetSetUp() {
    if (const std::size_t count = CounterCount(); count > 0) {
        std::memset(__start___sancov_cntrs, 0, count);
    }
}

void SetAside() {
    if (const std::size_t count = CounterCount(); count > 0) {
        std::memcpy(Aside().data(), __start___sancov_cntrs, count);
    }
}

void PutBack() {
    if (const std::size_t count = CounterCount(); count > 0) {
        std::memcpy(__start___sancov_cntrs, Aside().data(), count);
    }
}

} // namespace fuzzcoverage
