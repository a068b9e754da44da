// Every file written from a design is the same bytes in every run: the design file, the Gerber set
// (plots, drill file, test netlist, reports, bill of materials, pick-and-place list) and the DXF
// set, written by two processes whose heaps hand out addresses in different orders, and written
// again after the design file is read back.
#include "support/CopperFixture.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"
#include "support/ViewTestSupport.h"

#include "LargeDesign.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/PegPool.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

constexpr int32_t kMil = 2540;

// A four-layer board whose nets reach pins of several parts on both sides, pins of sub-parts and
// vias. The paths come before the nets, so that giving a net to one pin takes in every pin its
// copper reaches at once; the board outline is a part of its own.
const char* const kBoard =
    "Setup { Layers 4 }\n"
    "Type OUTLINE { Path FrontAux { 10 10 W 5 2990 10 2990 1990 10 1990 10 10 } }\n"
    "Type DIP4 { Pad S { Rectangle 60 60 } Pad A { Circle 60 }\n"
    "  Pin 1 { S S S 0 0 32 P } Pin 2 { A A A 100 0 32 P }\n"
    "  Pin 3 { A A A 100 300 32 P } Pin 4 { A A A 0 300 32 P }\n"
    "  NameData { 50 -20 360 0 } ValueData { 40 -20 -100 0 } }\n"
    "Type R0805 { Pad A { Rectangle 50 60 }\n"
    "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U }\n"
    "  Path Silk { -80 -40 W 8 80 -40 80 40 -80 40 -80 -40 }\n"
    "  NameData { 40 -80 60 0 } ValueData { 30 -80 -100 0 } }\n"
    "Type VIA { Pad V { Circle 40 } Pin 1 { V V V 0 0 20 P } }\n"
    "Type PAIR { SubPart R0805 { Name A Loc { 0 0 } }\n"
    "  SubPart void { Name S Loc { 0 200 } Pad B { Circle 50 } Pin 9 { B B B 0 0 28 P } }\n"
    "  NameData { 40 -80 100 0 } }\n"
    "Part OUTLINE { Name BOARD Loc { 0 0 } }\n"
    "Part DIP4 { Name U1 Value LM358 Loc { 500 500 } }\n"
    "Part DIP4 { Name U2 Value LM358 Loc { 2000 500 Back } }\n"
    "Part R0805 { Name R1 Value 10k Loc { 1000 500 } }\n"
    "Part R0805 { Name R2 Value 10k Loc { 1000 1000 Back 90 } }\n"
    "Part R0805 { Name R3 Value 4k7 Loc { 1500 1500 } }\n"
    "Part VIA { Name V1 Loc { 800 800 } }\n"
    "Part VIA { Name V2 Loc { 1700 800 } }\n"
    "Part PAIR { Name P1 Value 1n Loc { 2500 1200 } }\n"
    "Part PAIR { Name P2 Value 1n Loc { 2500 1700 Back 180 } }\n"
    "Path L 1 { W 10 S 10 P U1-1 500 500 700 500 P R1-1 960 500 }\n"
    "Path L 1 { W 10 S 10 P R1-2 1040 500 800 650 P V1-1 800 800 }\n"
    "Path L 4 { W 10 S 10 P V1-1 800 800 P R2-1 1000 1040 }\n"
    "Path L 1 { W 10 S 10 P U1-2 600 500 600 300 1700 300 P V2-1 1700 800 }\n"
    "Path L 4 { W 10 S 10 P V2-1 1700 800 P U2-1 2000 500 }\n"
    "Path L 1 { W 10 S 10 P V2-1 1700 800 2460 1000 P P1-1 2460 1200 }\n"
    "Path L 1 { W 10 S 10 P P1-9 2500 1400 P R3-2 1540 1500 }\n"
    "Path L 4 { W 10 S 10 P U2-2 1900 500 1900 400 2300 400 2300 1500 P P2-9 2500 1500 }\n"
    "Path L 4 { W 10 S 10 P P2-1 2460 1700 1100 1800 1100 960 P R2-2 1000 960 }\n"
    "Signal N1 { R1-1 }\n"
    "Signal N2 { V2-1 }\n"
    "Signal N3 { R3-2 U1-3 }\n"
    "Signal N4 { P2-9 U1-4 R3-1 }\n"
    "Signal N5 { V1-1 }\n"
    "End\n";

// A small board from the benchmarks' generator: parts on both sides, vias, and nets of several
// parts each, built through the model rather than read.
largedesign::Counts GeneratedCounts() {
    largedesign::Counts counts;
    counts.twoPinParts = 24;
    counts.dips = 4;
    counts.vias = 12;
    counts.segments = 400;
    counts.boardMils = 3000;
    return counts;
}

// A design shown in a headless board view, as a document shows one.
struct Board {
    Board() { view.SetDesign(design); }

    void Read(const std::string& text) {
        CStringToken token(text.c_str());
        try {
            design.Read(token, view);
        } catch (const ReadError& error) {
            ADD_FAILURE() << error.Message() << " at " << error.Line() << ":" << error.Column();
        }
        DoOp::FlushAll();
    }

    Design design;
    viewtest::TestView view;
};

// The time the EPS headers show: the processes compared may run in different seconds.
std::tm PictureTime() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mday = 1;
    time.tm_wday = 4;
    return time;
}

// Writes into `folder` the Gerber set into "gerber", the DXF set into "dxf", the EPS set into
// "eps", the milling set into "scam" and the design file "design.tav". The sets come first:
// saving moves each path's root to where the file starts the path, and the sets must not depend
// on whether the design was saved before.
void WriteEverything(Design& design, const std::filesystem::path& folder) {
    std::filesystem::create_directory(folder / "gerber");
    design.WriteGerberSet(folder / "gerber", true, true);
    std::filesystem::create_directory(folder / "dxf");
    design.WriteDXF(folder / "dxf");
    std::filesystem::create_directory(folder / "eps");
    design.WritePostScriptSet(folder / "eps", true, true, PictureTime);
    std::filesystem::create_directory(folder / "scam");
    design.WriteSCAM(folder / "scam", 50000);
    {
        SaveFile file(folder / "design.tav");
        design.Write(file);
        file.Close();
    }
    PegWeb::ForgetChangedWebs();
}

// Every file under the folder by its path inside it, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), folder).string()] =
                ReadWholeFile(entry.path());
        }
    }
    return files;
}

// The same files with the same bytes; the first line that differs is shown for each file.
void ExpectSameFiles(const std::map<std::string, std::string>& first,
                     const std::map<std::string, std::string>& second) {
    std::vector<std::string> firstNames;
    std::vector<std::string> secondNames;
    for (const auto& entry : first) {
        firstNames.push_back(entry.first);
    }
    for (const auto& entry : second) {
        secondNames.push_back(entry.first);
    }
    ASSERT_EQ(firstNames, secondNames);
    for (const auto& [name, bytes] : first) {
        const std::string& other = second.at(name);
        if (bytes == other) {
            continue;
        }
        const auto [here, there] =
            std::mismatch(bytes.begin(), bytes.end(), other.begin(), other.end());
        const auto lineStart = [](const std::string& text, std::string::const_iterator at) {
            const std::size_t offset = static_cast<std::size_t>(at - text.begin());
            const std::size_t start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
            return start == std::string::npos ? 0 : start + 1;
        };
        const std::size_t firstLine = lineStart(bytes, here);
        const std::size_t secondLine = lineStart(other, there);
        ADD_FAILURE() << name << " differs at byte " << (here - bytes.begin()) << ":\n  "
                      << bytes.substr(firstLine, bytes.find('\n', firstLine) - firstLine) << "\n  "
                      << other.substr(secondLine, other.find('\n', secondLine) - secondLine);
    }
}

// ---- Two processes ----

// The environment of a child run: the folder it writes into, the seed of its throw-away
// allocations and which design it writes.
constexpr const char* kChildFolder = "TAVRIN_REPEATABLE_OUTPUT_FOLDER";
constexpr const char* kChildSeed = "TAVRIN_REPEATABLE_OUTPUT_SEED";
constexpr const char* kChildDesign = "TAVRIN_REPEATABLE_OUTPUT_DESIGN";

// Throw-away allocations of the sizes the model's objects have, given back in an order drawn from
// `seed`: the next objects of each size are handed blocks in an order of their own, so that two
// processes of different seeds lay the same objects out in different address orders.
void ScatterAllocations(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::pair<void*, std::size_t>> pooled;
    std::vector<void*> heap;
    for (std::size_t size = 8; size <= 512; size += 8) {
        const int count = 64 + static_cast<int>(random() % 64);
        for (int i = 0; i < count; ++i) {
            if (size <= PegPool::kLargestBlock) {
                pooled.emplace_back(PegPool::Allocate(size), size);
            }
            heap.push_back(::operator new(size));
        }
    }
    std::shuffle(pooled.begin(), pooled.end(), random);
    std::shuffle(heap.begin(), heap.end(), random);
    for (const auto& [block, size] : pooled) {
        PegPool::Release(block, size);
    }
    for (void* block : heap) {
        ::operator delete(block);
    }
}

// Builds the design a child run names (in its own process) and writes everything.
void WriteNamedDesign(const std::string& which, const std::filesystem::path& folder) {
    Board board;
    if (which == "generated") {
        largedesign::Build(board.design, board.view, GeneratedCounts());
    } else {
        board.Read(kBoard);
    }
    WriteEverything(board.design, folder);
}

// Runs this test program again, running only the test `test`, with the child's environment; true
// when it ran and passed. The child's heap gives freed blocks back at once (no quarantine under
// AddressSanitizer), so that the order its throw-away allocations leave takes effect.
bool RunChild(const std::string& test, const std::filesystem::path& folder, unsigned seed,
              const std::string& which) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (!variable.starts_with("ASAN_OPTIONS=")) {
            variables.push_back(variable);
        }
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    variables.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                        ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
    variables.push_back(std::string(kChildFolder) + "=" + folder.string());
    variables.push_back(std::string(kChildSeed) + "=" + std::to_string(seed));
    variables.push_back(std::string(kChildDesign) + "=" + which);
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);

    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + test;
    std::string brief = "--gtest_brief=1";
    char* arguments[] = {program.data(), filter.data(), brief.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) !=
        0) {
        return false;
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// No copper, pin, net, part or undo record may be left once a test's designs are gone; the
// shapes go after each test. The headless session shows the cursors the sets are written under.
class RepeatableOutputTest : public CopperTest {
protected:
    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
    }
    void TearDown() override {
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
        largedesign::ReleaseShared();
    }

    HeadlessSession session;
};

TEST_F(RepeatableOutputTest, TwoProcessesWriteTheSameBytes) {
    if (const char* folder = std::getenv(kChildFolder)) {
        ScatterAllocations(static_cast<unsigned>(std::atoi(std::getenv(kChildSeed))));
        WriteNamedDesign(std::getenv(kChildDesign), folder);
        return;
    }
    const std::string self = "RepeatableOutputTest.TwoProcessesWriteTheSameBytes";
    for (const char* which : {"read", "generated"}) {
        SCOPED_TRACE(which);
        TemporaryFolder first;
        TemporaryFolder second;
        ASSERT_TRUE(RunChild(self, first.Path(), 1, which));
        ASSERT_TRUE(RunChild(self, second.Path(), 2, which));
        const auto files = FilesUnder(first.Path());
        // The design file, 17 files of the Gerber set, 8 of the DXF set, 8 of the EPS set and 4
        // of the milling set.
        EXPECT_EQ(files.size(), 38u);
        ExpectSameFiles(files, FilesUnder(second.Path()));
    }
}

// ---- Read back ----

TEST_F(RepeatableOutputTest, ADesignReadBackWritesTheSameBytes) {
    for (const char* which : {"read", "generated"}) {
        SCOPED_TRACE(which);
        TemporaryFolder written;
        TemporaryFolder reread;
        // The board's size is kept in the view's block of a document's file, which the design
        // text written here leaves out: it is handed on, as a document reads it back.
        int32_t boardWidth = 0;
        int32_t boardHeight = 0;
        {
            Board board;
            if (std::string(which) == "generated") {
                largedesign::Build(board.design, board.view, GeneratedCounts());
            } else {
                board.Read(kBoard);
            }
            boardWidth = board.design.BoardWidth();
            boardHeight = board.design.BoardHeight();
            WriteEverything(board.design, written.Path());
        }
        {
            Board board;
            board.Read(ReadWholeFile(written.Path() / "design.tav"));
            board.design.Resize(boardWidth, boardHeight);
            WriteEverything(board.design, reread.Path());
        }
        ExpectSameFiles(FilesUnder(written.Path()), FilesUnder(reread.Path()));
    }
}

TEST_F(RepeatableOutputTest, APathPlotsAsTheFileWritesItWhateverItsRootAndTraceEnds) {
    // A path's root moves with edits, and each trace keeps the ends in the order it was drawn;
    // the design file writes the path from an end, and a design read back has its roots there
    // and its traces drawn in that order. Here every root is moved into its path and every
    // trace turned round: the plots still come out as those of the design read back.
    const std::string text = "Setup { Layers 2 }\n"
                             "Path L 1 { W 10 S 10 100 100 500 100 { 500 300 } 900 100 900 500 }\n"
                             "Path S 1 { W 8 S 10 100 800 400 800 400 1100 }\n"
                             "Path A 1 { W 5 S 10 200 1300 1200 1300 { 700 1500 } 1200 1500 }\n"
                             "End\n";
    TemporaryFolder turned;
    TemporaryFolder reread;
    {
        Board board;
        board.Read(text);
        for (PegWeb* path : board.design.AllPaths()) {
            OpGather walk;
            path->ForAllPegs(walk);
            for (Trace* trace : walk.Traces()) {
                trace->SetPegs(trace->Peg2(), trace->Peg1());
            }
            path->SetPeg(walk.Pegs()[walk.Pegs().size() / 2]);
        }
        WriteEverything(board.design, turned.Path());
    }
    {
        Board board;
        board.Read(ReadWholeFile(turned.Path() / "design.tav"));
        WriteEverything(board.design, reread.Path());
    }
    ExpectSameFiles(FilesUnder(turned.Path()), FilesUnder(reread.Path()));
}

TEST_F(RepeatableOutputTest, ADesignEditedBeforeItsSetsWritesThemAgainReadBack) {
    // Edits leave the layers' lists in an order of their own: a part placed after the paths, a
    // part flipped to the other side. The sets written before saving are those of the design
    // read back.
    TemporaryFolder edited;
    TemporaryFolder reread;
    {
        Board board;
        board.Read(kBoard);
        Part* type = board.design.GetLibraryPart("R0805");
        ASSERT_NE(type, nullptr);
        board.design.AddNewPart(type, "R9", Peg(1300 * kMil, 1800 * kMil));
        Part* flipped = board.design.GetNamedPart("R1");
        ASSERT_NE(flipped, nullptr);
        board.design.FlipPart(*flipped);
        DoOp::FlushAll();
        WriteEverything(board.design, edited.Path());
    }
    {
        Board board;
        board.Read(ReadWholeFile(edited.Path() / "design.tav"));
        WriteEverything(board.design, reread.Path());
    }
    ExpectSameFiles(FilesUnder(edited.Path()), FilesUnder(reread.Path()));
}

} // namespace
