// Speed of the text reader and writer on a generated design-like text of about 20 MB, and of the
// text reader on the large design's file (the design file benchmarks' large design, written once).
#include "LargeDesign.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// Writes design-like records (parts with quoted names, paths of many points, signals) until the
// text reaches about `bytes` bytes.
void WriteDesign(SaveStream& out, std::size_t bytes, std::size_t& written) {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> coordinate(0, 100000);
    written = 0;
    for (int part = 0; written < bytes; ++part) {
        // Built with append: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
        std::string number = std::to_string(part);
        std::string name = std::string("U").append(number);
        out << "Part"
            << "DIP14" << Delimiter{"{\n"};
        out << "Name" << name << "Value"
            << "74HC00 quad nand"
            << "\n";
        out << "Position" << coordinate(random) << coordinate(random) << "Rotate" << 22.5 << "\n";
        out << Delimiter{"}\n"};
        out << "Path" << Delimiter{"{\n"} << "L" << 1 << "W" << 12 << "S" << 8 << "\n";
        for (int point = 0; point < 40; ++point) {
            out << "P" << coordinate(random) << coordinate(random);
        }
        out << Delimiter{"}\n"};
        out << "Signal" << std::string("NET").append(number) << Delimiter{"{\n"}
            << std::string(name).append("-1") << std::string(name).append("-7") << "# not a comment"
            << Delimiter{"}\n"};
        written += 1200; // a rough size of one round; the exact size is measured below
    }
}

const std::string& DesignText() {
    static const std::string text = [] {
        StringSave out;
        std::size_t estimate = 0;
        WriteDesign(out, 20u << 20, estimate);
        return out.Text();
    }();
    return text;
}

void BM_Tokenize(benchmark::State& state) {
    const std::string& text = DesignText();
    for (auto _ : state) {
        CStringToken token(text.c_str());
        std::size_t tokens = 0;
        while ((++token).length() > 0 || !token.EndOfData()) {
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

// Tokenizing as a reader does: numbers converted to lengths as they come.
void BM_TokenizeWithLengths(benchmark::State& state) {
    const std::string& text = DesignText();
    for (auto _ : state) {
        CStringToken token(text.c_str());
        int64_t sum = 0;
        while ((++token).length() > 0 || !token.EndOfData()) {
            char first = token()[0];
            if (first >= '0' && first <= '9') {
                sum += token.DotCount();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TokenizeWithLengths)->Unit(benchmark::kMillisecond);

// The large design's file: 20,000 parts and vias, 250,000 trace segments on 4 copper layers.
const std::string& LargeDesignText() {
    static const std::string text = [] {
        largedesign::HeadlessView view;
        std::string written;
        {
            Design design;
            view.view.SetDesign(design);
            largedesign::Build(design, view.view, largedesign::Counts());
            StringSave out;
            design.Write(out);
            written = out.Text();
        }
        largedesign::ReleaseShared();
        return written;
    }();
    return text;
}

// Argument: 1 to convert the tokens that begin as numbers do to lengths, as the design reader
// does with its coordinates and widths; 0 for the tokens alone.
void BM_TokenizeLargeDesign(benchmark::State& state) {
    const std::string& text = LargeDesignText();
    const bool withLengths = state.range(0) != 0;
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        CStringToken token(text.c_str());
        int64_t sum = 0;
        while ((++token).length() > 0 || !token.EndOfData()) {
            char first = token()[0];
            if (withLengths && ((first >= '0' && first <= '9') || first == '-')) {
                sum += token.DotCount();
            } else {
                ++sum;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TokenizeLargeDesign)
    ->ArgName("lengths")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
    std::size_t size = DesignText().size();
    for (auto _ : state) {
        StringSave out;
        std::size_t estimate = 0;
        WriteDesign(out, 20u << 20, estimate);
        benchmark::DoNotOptimize(out.Text().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

} // namespace
