// open_and_plot: what a user does with a board, timed phase by phase. Reads a design file as
// File > Open does, writes its whole fabrication set (the Gerber set with the drill files and the
// reports, the photoplot options as the file stores them) into FOLDER as the Gerber command does
// once its dialog is confirmed, then releases the design as closing its window does.
//
//   open_and_plot FILE [FOLDER]
//
// Without FOLDER it only reads and releases. FOLDER is made when missing. One line per phase,
// then the peak resident memory of the run:
//
//   read: 0.812 s wall, 0.809 s CPU
//   set: 0.655 s wall, 0.640 s CPU, 17 files
//   release: 0.041 s wall, 0.041 s CPU
//   peak resident: 112.4 MiB
//
// CPU is the time of all the process's threads, user and system. A file that does not read is
// reported with its line and column ("FILE:LINE:COLUMN: message") and the program exits with 1;
// any other failure exits with 1 too. The Gerber command's final check, which only informs, is
// not run: the set is what is timed.
#include "LargeDesign.h"

#include "design/Design.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "platform/headless/HeadlessSession.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The CPU time of the whole process so far, every thread, user and system, in seconds.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The largest resident set of this process so far, in MiB.
double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The wall and CPU time from its making to each Report, which prints one phase's line.
class Phase {
public:
    Phase() : wall_(Clock::now()), cpu_(CpuSeconds()) {}

    void Report(const char* name, const std::string& more = std::string()) const {
        const double wall = std::chrono::duration<double>(Clock::now() - wall_).count();
        std::printf("%s: %.3f s wall, %.3f s CPU%s\n", name, wall, CpuSeconds() - cpu_,
                    more.c_str());
        std::fflush(stdout);
    }

private:
    Clock::time_point wall_;
    double cpu_;
};

// Prints the alerts the design showed on the way (a missing label glyph, say) on the error output.
void PrintAlerts(HeadlessSession& session) {
    for (const platform::Alert& alert : session.Alerts().Shown()) {
        std::fprintf(stderr, "open_and_plot: alert: %s %s\n", alert.message.c_str(),
                     alert.explanation.c_str());
    }
    session.Alerts().Clear();
}

int OpenAndPlot(const std::filesystem::path& file, const std::filesystem::path* folder) {
    HeadlessSession session;
    largedesign::HeadlessView view;
    auto design = std::make_unique<Design>();
    view.view.SetDesign(*design);
    {
        const Phase phase;
        FileToken token(file);
        try {
            design->Read(token, view.view);
        } catch (const ReadError& error) {
            // As the document's alert does: the error's own place, else where the reading stood.
            const bool placed = error.Line() > 0;
            const std::string line = std::to_string(placed ? error.Line() : token.GetLineNumber());
            const std::string column =
                std::to_string(placed ? error.Column() : token.GetColumnNumber());
            std::fprintf(stderr, "%s:%s:%s: %s\n", file.c_str(), line.c_str(), column.c_str(),
                         error.Message());
            return 1;
        }
        phase.Report("read");
    }
    PrintAlerts(session);
    if (folder != nullptr) {
        std::filesystem::create_directories(*folder);
        const Phase phase;
        const std::size_t files =
            design->WriteGerberSet(*folder, view.view.ShowNames(), view.view.ShowValues());
        phase.Report("set", ", " + std::to_string(files) + " files");
        PrintAlerts(session);
    }
    {
        const Phase phase;
        design.reset();
        largedesign::ReleaseShared();
        phase.Report("release");
    }
    std::printf("peak resident: %.1f MiB\n", PeakResidentMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: open_and_plot FILE [FOLDER]\n", stderr);
        return 2;
    }
    const std::filesystem::path file = argv[1];
    const std::filesystem::path folder = argc == 3 ? argv[2] : "";
    try {
        return OpenAndPlot(file, argc == 3 ? &folder : nullptr);
    } catch (const TvError& error) {
        std::fprintf(stderr, "open_and_plot: %s\n", error.Message());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "open_and_plot: %s\n", error.what());
    }
    return 1;
}
