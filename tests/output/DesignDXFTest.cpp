// The DXF set of a design: every file byte for byte against the expected files, the set of a
// board without holes, the "BOARD" outline, a set written twice, and a set that fails part-way
// or follows a set of other files. Set TAVRIN_UPDATE_EXPECTED=1 to rewrite the expected files
// (review the difference before committing it).
#include "DXFSetFixture.h"

#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include "geometry/TvError.h"
#include "platform/framework/UCursor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using dxftest::DXFSetTest;
using dxftest::ReadDesign;

const std::vector<std::string> kDrawings{"silk1.dxf", "silk2.dxf", "pads1.dxf",
                                         "pads2.dxf", "aux1.dxf",  "aux2.dxf"};

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// How often `entity` (a type after a "  0" line) stands in a drawing on `layer`.
int Entities(const std::string& drawing, const std::string& entity, const std::string& layer) {
    const std::string run = "  0\r\n" + entity + "\r\n  8\r\n" + layer + "\r\n";
    int count = 0;
    for (std::size_t at = drawing.find(run); at != std::string::npos;
         at = drawing.find(run, at + 1)) {
        ++count;
    }
    return count;
}

std::map<std::string, std::string> WrittenSet(const char* text) {
    ReadDesign board(text);
    TemporaryFolder folder;
    board.design.WriteDXF(folder.Path());
    return FolderContents(folder.Path());
}

TEST_F(DXFSetTest, TheSetOfABoardIsTheExpectedFiles) {
    const std::map<std::string, std::string> set = WrittenSet(dxftest::kSetBoard);
    const std::filesystem::path expected = TAVRIN_DXF_EXPECTED;
    std::set<std::string> names{"holes.dxf", "HoleReport.txt"};
    names.insert(kDrawings.begin(), kDrawings.end());
    std::set<std::string> written;
    for (const auto& [name, bytes] : set) {
        written.insert(name);
    }
    EXPECT_EQ(written, names);
    const char* update = std::getenv("TAVRIN_UPDATE_EXPECTED");
    for (const auto& [name, bytes] : set) {
        SCOPED_TRACE(name);
        if (update != nullptr && std::string(update) == "1") {
            std::ofstream(expected / name, std::ios::binary | std::ios::trunc) << bytes;
        }
        EXPECT_EQ(bytes, ReadWholeFile(expected / name));
    }
}

TEST_F(DXFSetTest, TheBoardOutlineIsInTheHolesAndBothPadsDrawings) {
    const std::map<std::string, std::string> set = WrittenSet(dxftest::kSetBoard);
    // The outline is four lines beside two per hole cross (9 holes); the square pad of the DIP,
    // the resistors' pads (the back-side one on the back), the ovals' straight sides and the
    // turned pad (front only) give the others.
    EXPECT_EQ(Entities(set.at("holes.dxf"), "LINE", "HOLE_LOC"), 4 + 2 * 9);
    EXPECT_EQ(Entities(set.at("pads1.dxf"), "LINE", "PADS1"), 4 + 4 + 2 * 4 + 2 * 2 + 4);
    EXPECT_EQ(Entities(set.at("pads2.dxf"), "LINE", "PADS2"), 4 + 4 + 2 * 4 + 2 * 2);
    EXPECT_NE(set.at("pads1.dxf")
                  .find("  0\r\nLINE\r\n  8\r\nPADS1\r\n 10\r\n0.0000\r\n 20\r\n"
                        "0.0000\r\n 30\r\n0.0\r\n 11\r\n2.0000\r\n"),
              std::string::npos);
}

// A group's sub-parts each write their labels once, on the silk of their own side: one on the
// front and one on the back, in a group on the front and in a group on the back.
TEST_F(DXFSetTest, EachSubPartLabelIsWrittenOnceOnTheSilkOfItsSide) {
    const std::string board =
        std::string("Setup { Layers 2 }\n"
                    "Type R0805 { Pad A { Rectangle 50 60 }\n"
                    "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U }\n"
                    "  NameData { 40 -80 60 0 } }\n") +
        "Part void { Name G1 SubPart R0805 { Name RF Loc { 500 400 } }\n"
        "  SubPart R0805 { Name RB Loc { 800 400 Back } } Loc { 0 0 } }\n"
        "Part void { Name G2 SubPart R0805 { Name SF Loc { 500 800 } }\n"
        "  SubPart R0805 { Name SB Loc { 800 800 Back } } Loc { 1000 0 Back } }\n";
    const std::map<std::string, std::string> set = WrittenSet(board.c_str());
    // The text of a label as the drawing holds it.
    const auto count = [](const std::string& drawing, const std::string& text) {
        int found = 0;
        const std::string entry = "\r\n  1\r\n" + text + "\r\n";
        for (std::size_t at = drawing.find(entry); at != std::string::npos;
             at = drawing.find(entry, at + 1)) {
            ++found;
        }
        return found;
    };
    // G2 flipped the sub-parts over with it.
    const std::map<std::string, std::string> sideOf{
        {"RF", "silk1.dxf"}, {"RB", "silk2.dxf"}, {"SF", "silk2.dxf"}, {"SB", "silk1.dxf"}};
    for (const auto& [label, drawing] : sideOf) {
        SCOPED_TRACE(label);
        for (const char* silk : {"silk1.dxf", "silk2.dxf"}) {
            EXPECT_EQ(count(set.at(silk), label), silk == drawing ? 1 : 0) << silk;
        }
    }
    EXPECT_EQ(Entities(set.at("silk1.dxf"), "TEXT", "SILK1"), 2);
    EXPECT_EQ(Entities(set.at("silk2.dxf"), "TEXT", "SILK2"), 2);
}

TEST_F(DXFSetTest, ABoardWithoutHolesGetsTheSixDrawingsAlone) {
    const std::map<std::string, std::string> set = WrittenSet(dxftest::kSurfaceBoard);
    std::set<std::string> written;
    for (const auto& [name, bytes] : set) {
        written.insert(name);
    }
    EXPECT_EQ(written, std::set<std::string>(kDrawings.begin(), kDrawings.end()));
    EXPECT_EQ(Entities(set.at("pads1.dxf"), "LINE", "PADS1"), 4 + 2 * 4);
    EXPECT_EQ(Entities(set.at("silk1.dxf"), "TEXT", "SILK1"), 1);
    EXPECT_EQ(Entities(set.at("aux1.dxf"), "LINE", "AUX1"), 1);
    EXPECT_EQ(set.at("aux2.dxf"), "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\n"
                                  "EOF\r\n");
}

TEST_F(DXFSetTest, ASetWrittenTwiceIsTheSame) {
    ReadDesign board(dxftest::kSetBoard);
    TemporaryFolder folder;
    board.design.WriteDXF(folder.Path());
    EXPECT_EQ(session.Backend().CurrentCursor(), kWatchCursor);
    const auto first = FolderContents(folder.Path());
    board.design.WriteDXF(folder.Path());
    EXPECT_EQ(FolderContents(folder.Path()), first);
}

TEST_F(DXFSetTest, ASetAfterAnotherReplacesItsFilesAndRemovesItsStaleOnes) {
    TemporaryFolder folder;
    folder.Write("notes.txt", "mine");
    {
        ReadDesign holed(dxftest::kSetBoard);
        holed.design.WriteDXF(folder.Path());
    }
    ReadDesign surface(dxftest::kSurfaceBoard);
    surface.design.WriteDXF(folder.Path());
    // The holes drawing and report of the earlier set described holes that are gone.
    std::set<std::string> expected(kDrawings.begin(), kDrawings.end());
    expected.insert("notes.txt");
    EXPECT_EQ(Names(folder.Path()), expected);
    EXPECT_EQ(ReadWholeFile(folder.Path() / "notes.txt"), "mine");
}

TEST_F(DXFSetTest, ASetThatFailsLeavesThePreviousSetWhole) {
    TemporaryFolder folder;
    ReadDesign surface(dxftest::kSurfaceBoard);
    surface.design.WriteDXF(folder.Path());
    // A folder has taken the name of a file the next set writes, after the others.
    std::filesystem::create_directory(folder.Path() / "holes.dxf");
    const auto previous = FolderContents(folder.Path());
    ReadDesign holed(dxftest::kSetBoard);
    EXPECT_THROW(holed.design.WriteDXF(folder.Path()), WriteError);
    EXPECT_EQ(FolderContents(folder.Path()), previous);
}

TEST_F(DXFSetTest, ASetThatCannotMarkItsHolesLeavesThePreviousSetWhole) {
    TemporaryFolder folder;
    ReadDesign surface(dxftest::kSurfaceBoard);
    surface.design.WriteDXF(folder.Path());
    const auto previous = FolderContents(folder.Path());
    // 64 hole sizes, one more than there are marks.
    std::string text;
    for (int size = 1; size <= 64; ++size) {
        const std::string name = "H" + std::to_string(size);
        text += "Type " + name + " { Pad A { Circle 200 } Pin 1 { A A A 0 0 " +
                std::to_string(size) + " P } }\n" + "Part " + name + " { Name " + name + " Loc { " +
                std::to_string(size * 100) + " 0 } }\n";
    }
    ReadDesign holed(text);
    EXPECT_THROW(holed.design.WriteDXF(folder.Path()), WriteError);
    EXPECT_EQ(FolderContents(folder.Path()), previous);
}

TEST_F(DXFSetTest, ASetIntoAFolderThatIsMissingIsAWriteError) {
    TemporaryFolder folder;
    ReadDesign surface(dxftest::kSurfaceBoard);
    EXPECT_THROW(surface.design.WriteDXF(folder.Path() / "DXF_Files"), WriteError);
    EXPECT_EQ(folder.Entries(), 0u);
}

} // namespace
