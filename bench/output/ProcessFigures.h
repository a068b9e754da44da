// The figures the output benchmarks report beside their times: the process's resident memory and
// its peak, the thread's processor time, and the bytes an output folder holds.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>

namespace benchfigures {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline int64_t StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::atoll(line.c_str() + field.size() + 1);
        }
    }
    return 0;
}

// Makes the peak resident size the resident size now.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The processor time of this thread in seconds.
inline double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The bytes of the files directly in a folder.
inline uint64_t FolderBytes(const std::filesystem::path& folder) {
    uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        bytes += entry.file_size();
    }
    return bytes;
}

// Runs `write` once in each iteration of the benchmark, only the writing timed, with the peak
// resident size reset before each. Returns the most that one write raised the peak above the
// resident size before it, in KiB.
template <class Write> int64_t RunWrites(benchmark::State& state, const Write& write) {
    int64_t growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeak();
        const int64_t before = StatusKiB("VmRSS");
        state.ResumeTiming();
        write();
        state.PauseTiming();
        growth = std::max(growth, StatusKiB("VmHWM") - before);
        state.ResumeTiming();
    }
    return growth;
}

} // namespace benchfigures
