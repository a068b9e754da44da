// design_generator: builds a large design through the model and writes it as a design file, or
// reads such a file once and reports the time and the peak memory of the run.
//
//   design_generator [--two-pin N] [--dips N] [--vias N] [--segments N] [--layers N]
//                    [--board-mils N] [--seed N] [--fraction F] [--fault-free] --out FILE
//   design_generator --read FILE [--out FILE]
//
// The defaults are the large design: 9,000 two-pin parts (half on the back), 1,000 DIP-16s and
// 10,000 vias on a 20 x 20 inch board, 250,000 trace segments over 4 copper layers. --fraction
// scales every count (and the board's area) by F. The same counts and seed give the same file.
// With --read, --out writes the design read again (it must give the same text). --fault-free
// builds the board the interference check finds nothing on (LargeDesign.h).
#include "LargeDesign.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The largest resident set of this process so far, in MiB.
double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The CPU time this process has used so far, user and system.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Usage() {
    std::fputs("usage: design_generator [--two-pin N] [--dips N] [--vias N] [--segments N]\n"
               "                        [--layers N] [--board-mils N] [--seed N] [--fraction F]\n"
               "                        [--fault-free] --out FILE\n"
               "       design_generator --read FILE [--out FILE]\n",
               stderr);
}

int ReadOnly(const char* path, const char* rewrite) {
    largedesign::HeadlessView view;
    const Clock::time_point start = Clock::now();
    const double startCpu = CpuSeconds();
    {
        Design design;
        view.view.SetDesign(design);
        FileToken token(path);
        design.Read(token, view.view);
        const double readSeconds = SecondsSince(start);
        const double readCpu = CpuSeconds() - startCpu;
        std::printf("read %s: %.3f s (%.3f s of CPU), %zu parts, %zu nets, %zu paths\n", path,
                    readSeconds, readCpu, design.AllParts().size(), design.Signals().size(),
                    design.AllPaths().size());
        if (rewrite != nullptr) {
            SaveFileFS out(rewrite);
            design.Write(out);
            out.Close();
        }
    }
    largedesign::ReleaseShared();
    std::printf("peak resident set: %.1f MiB\n", PeakResidentMiB());
    return 0;
}

int Generate(const largedesign::Counts& counts, const char* path) {
    largedesign::HeadlessView view;
    Design design;
    view.view.SetDesign(design);
    const Clock::time_point start = Clock::now();
    const largedesign::Built built = largedesign::Build(design, view.view, counts);
    std::printf("built: %d parts, %d pins, %d nets, %d traces in %d paths (%.2f s)\n", built.parts,
                built.pins, built.nets, built.traces, built.paths, SecondsSince(start));
    const Clock::time_point writing = Clock::now();
    SaveFileFS out(path);
    design.Write(out);
    out.Close();
    std::printf("wrote %s (%.2f s); peak resident set: %.1f MiB\n", path, SecondsSince(writing),
                PeakResidentMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    largedesign::Counts counts;
    std::optional<double> fraction;
    const char* out = nullptr;
    const char* read = nullptr;
    for (int n = 1; n < argc; ++n) {
        const std::string option = argv[n];
        if (option == "--fault-free") {
            counts.faultFree = true;
            continue;
        }
        if (n + 1 >= argc) {
            Usage();
            return 2;
        }
        const char* value = argv[++n];
        const int number = std::atoi(value);
        if (option == "--two-pin") {
            counts.twoPinParts = number;
        } else if (option == "--dips") {
            counts.dips = number;
        } else if (option == "--vias") {
            counts.vias = number;
        } else if (option == "--segments") {
            counts.segments = number;
        } else if (option == "--layers") {
            counts.copperLayers = number;
        } else if (option == "--board-mils") {
            counts.boardMils = number;
        } else if (option == "--seed") {
            counts.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        } else if (option == "--fraction") {
            fraction = std::atof(value);
        } else if (option == "--out") {
            out = value;
        } else if (option == "--read") {
            read = value;
        } else {
            Usage();
            return 2;
        }
    }
    try {
        if (read != nullptr) {
            return ReadOnly(read, out);
        }
        if (out == nullptr) {
            Usage();
            return 2;
        }
        if (fraction) {
            counts = counts.Scaled(*fraction);
        }
        return Generate(counts, out);
    } catch (const TvError& error) {
        std::fprintf(stderr, "design_generator: %s\n", error.Message());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "design_generator: %s\n", error.what());
    }
    return 1;
}
