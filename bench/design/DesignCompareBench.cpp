// Benchmarks of the net-list and part-list comparisons on the large design (the generator's
// default: 20,000 parts and vias with every pin on a net) and on one a fifth its size. Each run
// compares the design with its own net list or part list, read from a file as the document's
// Compare commands read it: every record of the file is read, the design's side gathered, vias
// removed, and both sides pared down to nothing.
#include "LargeDesign.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/TestNetList.h"
#include "parts/TestPartList.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <unistd.h>

namespace {

// A file of the given text in the temporary folder, removed with the object.
class ListFile {
public:
    explicit ListFile(const std::string& text) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-compare-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            throw std::runtime_error("no temporary file for the benchmark");
        }
        ::close(fd);
        path_ = pattern;
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    }
    ~ListFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

template <class List> void RunComparison(benchmark::State& state, bool nets) {
    largedesign::HeadlessView view;
    Design design;
    view.view.SetDesign(design);
    largedesign::Build(design, view.view,
                       largedesign::Counts().Scaled(static_cast<double>(state.range(0)) / 5.0));
    StringSave written;
    if (nets) {
        design.WriteNets(written);
    } else {
        design.WriteParts(written);
    }
    const ListFile file(written.Text());
    state.counters["bytes"] = static_cast<double>(written.Text().size());
    for (auto _ : state) {
        List designSide;
        List fileSide;
        FileToken token(file.Path());
        if constexpr (std::is_same_v<List, TestNetList>) {
            design.CompareNets(token, designSide, fileSide);
        } else {
            design.CompareParts(token, designSide, fileSide);
        }
        if (!designSide.Empty() || !fileSide.Empty()) {
            state.SkipWithError("the design differs from its own list");
            break;
        }
    }
    design.DumpDesign();
    largedesign::ReleaseShared();
}

void BM_CompareNets(benchmark::State& state) {
    RunComparison<TestNetList>(state, true);
}

void BM_CompareParts(benchmark::State& state) {
    RunComparison<TestPartList>(state, false);
}

// Argument: the size in fifths of the large design.
BENCHMARK(BM_CompareNets)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompareParts)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
