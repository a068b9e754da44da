// The set-up the output benchmarks share: the large generated design scaled to a number of fifths
// of it, in a design shown in a headless view, and a scratch folder for the files they write.
#pragma once

#include "LargeDesign.h"

#include "design/Design.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace outputbench {

// Frees the model's shared state (undo log, changed webs, interned pad shapes) when it goes; as
// the first base of a board it goes after the board's design and view.
struct SharedStateRelease {
    SharedStateRelease() = default;
    ~SharedStateRelease() { largedesign::ReleaseShared(); }
    SharedStateRelease(const SharedStateRelease&) = delete;
    SharedStateRelease& operator=(const SharedStateRelease&) = delete;
};

// The large design scaled to `fifths` fifths of it (5 is the whole), its density kept: a design
// shown in a headless view, built by Build (apart, so that a benchmark can measure the building).
class ScaledBoard : private SharedStateRelease {
public:
    explicit ScaledBoard(int64_t fifths)
        : counts(largedesign::Counts().Scaled(static_cast<double>(fifths) / 5.0)),
          side(counts.boardMils * kDotsPerMil) {
        view.view.SetDesign(design);
    }

    void Build() { largedesign::Build(design, view.view, counts); }

    static constexpr int32_t kDotsPerMil = 2540;

    const largedesign::Counts counts;
    // The side of the square board, in dots.
    const int32_t side;
    largedesign::HeadlessView view;
    Design design;
};

// A fresh folder beside the system's temporary files (on the machine's disk here), removed with
// its files.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-output-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path;
};

} // namespace outputbench
