// Benchmark of reading many tiny records: nets without pins and library types without pads (in a
// design text), and the entries of a part list (parts of a type without pins, each at its own
// place). It measures what one record costs once read: the heap the design holds after the read,
// less what it held before, per record; and the time per million records. Reading should be
// linear (the time per million the same at every count) and a record should cost what it holds.
//
// Counters: "bytesPerRecord" the heap per record (malloc's count of bytes in use, less the free
// blocks of the copper model's pool), "secondsPerMillion" the read's time per million records,
// "cpuSecondsPerMillion" its CPU time (the figure to compare on a busy machine),
// "peakMiB" the process's peak resident size at the end of the read (the peak is reset before the
// text is made; the text itself is part of it).
//
// Run in Release, one core, for example:
//   taskset -c 2 build-release/bench/design/tiny_records_bench
#include "LargeDesign.h"

#include "design/Design.h"
#include "geometry/PegPool.h"
#include "geometry/Token.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

enum class Kind : int64_t { Nets, Types, PartList };

// The bytes malloc has handed out and not yet had back, less those of the pool's slabs that hold
// no object.
std::size_t HeapBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd - PegPool::FreeBytes();
}

// The CPU time the process has used, in seconds.
double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int64_t PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atoll(line.c_str() + 6);
        }
    }
    return 0;
}

// The text of `count` records of the kind: a design text, or for the part list the list's text
// (its type is read into the design first).
std::string RecordsText(Kind kind, int64_t count) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 32);
    // The part list's grid: a thousand parts wide up to a million parts, square beyond, so that
    // ten million stay within the 32-bit range of dots (100 mils apart).
    const int64_t columns = std::max<int64_t>(
        1000, static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(count)))));
    for (int64_t n = 0; n < count; ++n) {
        const std::string number = std::to_string(n);
        switch (kind) {
        case Kind::Nets:
            text += "Signal N" + number + "\n{\n}\n";
            break;
        case Kind::Types:
            text += "Type T" + number + " {\n}\n";
            break;
        case Kind::PartList:
            text += "Part DOT {\nName P" + number + "\nLoc { " + std::to_string(n % columns * 100) +
                    " " + std::to_string(n / columns * 100) + " }\n}\n";
            break;
        }
    }
    return text + "End\n";
}

void BM_TinyRecords(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const int64_t count = state.range(1);
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::string text = RecordsText(kind, count);
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    std::size_t bytes = 0;
    int64_t peakKiB = 0;
    for (auto _ : state) {
        largedesign::HeadlessView view;
        {
            Design design;
            view.view.SetDesign(design);
            if (kind == Kind::PartList) {
                CStringToken type("Type DOT {\n}\n");
                design.Read(type, view.view);
            }
            const std::size_t before = HeapBytes();
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = CpuSeconds();
            CStringToken token(text.c_str());
            if (kind == Kind::PartList) {
                design.ReadParts(token, view.view);
            } else {
                design.Read(token, view.view);
            }
            cpuSeconds = CpuSeconds() - cpuStart;
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            bytes = HeapBytes() - before;
            peakKiB = PeakKiB();
        }
        largedesign::ReleaseShared();
    }
    state.counters["bytesPerRecord"] = static_cast<double>(bytes) / static_cast<double>(count);
    state.counters["secondsPerMillion"] = seconds * 1e6 / static_cast<double>(count);
    state.counters["cpuSecondsPerMillion"] = cpuSeconds * 1e6 / static_cast<double>(count);
    state.counters["peakMiB"] = static_cast<double>(peakKiB) / 1024.0;
}

// Arguments: the kind (0 nets, 1 library types, 2 part-list entries) and the count of records.
BENCHMARK(BM_TinyRecords)
    ->ArgsProduct({{0, 1, 2}, {100000, 1000000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// Ten million records of each kind: a design of that many nets should read in well under 1.5 GB.
BENCHMARK(BM_TinyRecords)
    ->ArgsProduct({{0, 1, 2}, {10000000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
