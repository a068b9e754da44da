// End-to-end test of the design document's exports on an X display (run under Xvfb), as a user
// works: `tavrin board.tav` started in the design's folder; File > Export > Net List… saved under
// the name proposed; File > Compare > Nets… with that file, answered by the note that the nets
// match; File > Export > Gerber Set, answered by the final check's alert about the deferred part
// and the photoplot options; File > Export > PostScript Set, answered likewise; File > Export >
// sCAM Files…, its dialog's OK taken with Return; "50000 scam" typed on the command line, which
// writes the same files; then every file of "GerberFiles" rendered by gerbv, a plated and an
// unplated hole probed on the first copper layer and in their drill files, all from the datum,
// LAYER1.EPS rendered by Ghostscript with R1's pad at its pixel, Ctrl+Q ending the program
// without asking to save, and the design file left as it was.
// Screenshots of the alerts and dialogs, and the renderings, go to the folder named by
// TAVRIN_SCREENSHOTS when it is set.
#include "support/DesignTexts.h"
#include "support/ProgramOnDisplay.h"
#include "support/XTestClient.h"

#include "platform/draw/PixelImage.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::Screenshot;
using xclient::WaitUntil;
using xclient::XScreen;

// Two copper layers; a through-hole part type with two 200-mil square pads; R1 and R2 placed and
// joined on the first layer by the net N1's trace; R3 left deferred (it has no location); a
// datum pin at (100, 100) mils and an unplated 125-mil mounting hole MH1 at (3000, 1500) mils in
// a 160-mil pad, its name on the silk.
const std::string kDesignText = designtext::JoinedBigPads(
    true, "Part BIG { Name R3 }\nSignal N1 { R1-2 R2-1 }\n"
          "Type DATUM { NameData { 0 0 0 0 } Pad A { Circle 50 } Pin S_DATUM { A A A 0 0 0 U } }\n"
          "Part DATUM { Name D1 Loc { 100 100 } }\n"
          "Type MHOLE { NameData { 80 -130 130 0 } Pad M { Circle 160 }\n"
          "  Pin 1 { M M M 0 0 125 U } }\n"
          "Part MHOLE { Name MH1 Loc { 3000 1500 } }\n");
// Every file of the set is written from the datum: R1's first pad (850, 1000 mils on the board),
// MH1's hole and a point of the bare board (1500, 1600 mils) as the files place them.
constexpr int kDatumMils = 100;
constexpr int kPadXMils = 850 - kDatumMils;
constexpr int kPadYMils = 1000 - kDatumMils;
constexpr int kHoleXMils = 3000 - kDatumMils;
constexpr int kHoleYMils = 1500 - kDatumMils;
constexpr int kBareXMils = 1500 - kDatumMils;
constexpr int kBareYMils = 1600 - kDatumMils;

// The File menu's title in the menu bar, from the window's left edge.
constexpr int kFileTitleX = 15;

// Where the File menu's items are, counted from 0 as the keyboard reaches them from the top of
// the menu (Down steps over separators and disabled items: New, Open…, Open Recent, Close,
// Save As…, Save a Copy…, Import, Export, Compare for a design opened from its file and not
// changed since), and the place of the item in the submenu.
struct MenuPath {
    int fileItem;
    int submenuItem;
};
constexpr MenuPath kExportNetList{7, 2};
constexpr MenuPath kCompareNets{8, 0};
constexpr MenuPath kExportGerberSet{7, 4};
constexpr MenuPath kExportPostScriptSet{7, 6};
constexpr MenuPath kExportScamFiles{7, 7};

// Types a path into a file chooser: a leading '/' opens its location field.
void TypePath(XScreen& screen, const std::string& path) {
    for (char c : path) {
        switch (c) {
        case '/':
            screen.Tap(XK_slash);
            break;
        case '.':
            screen.Tap(XK_period);
            break;
        case '-':
            screen.Tap(XK_minus);
            break;
        default:
            screen.Type(std::string(1, c));
            break;
        }
    }
}

// Opens the File menu by its title, opens the submenu of the path's item (Return on it opens it
// with its first item selected) and chooses the submenu's item.
void ChooseFromFileMenu(XScreen& screen, const ScreenRect& window, const MenuPath& path,
                        const std::string& shot) {
    const std::size_t popups = screen.PopupCount();
    screen.ChooseMenuItem(window, kFileTitleX, path.fileItem + 1);
    // The File menu and its submenu up before the keys go to the submenu.
    screen.WaitForPopups(popups + 2, 10s);
    std::this_thread::sleep_for(300ms);
    for (int step = 0; step < path.submenuItem; ++step) {
        screen.Tap(XK_Down);
    }
    std::this_thread::sleep_for(200ms);
    Screenshot(shot);
    screen.Tap(XK_Return);
}

// Answers the one alert now shown with Return.
bool AnswerAlert(XScreen& screen, const std::string& what, const std::string& shot) {
    const bool shown = screen.WaitForOneUntitledWindow(15s).has_value();
    Check(shown, what);
    if (!shown) {
        return false;
    }
    std::this_thread::sleep_for(300ms);
    Screenshot(shot);
    screen.Tap(XK_Return);
    const bool gone = screen.WaitForNoUntitledWindow(10s);
    Check(gone, "Return answers it: " + what);
    return gone;
}

// A file chooser (or dialog) by its title, answered with Return.
bool AnswerWithReturn(XScreen& screen, const std::string& title, const std::string& what,
                      const std::string& shot) {
    const bool shown = screen.WaitForWindow(title, 15s).has_value();
    Check(shown, what + " (\"" + title + "\")");
    if (!shown) {
        return false;
    }
    std::this_thread::sleep_for(500ms);
    Screenshot(shot);
    screen.Tap(XK_Return);
    const bool gone = screen.WaitForWindowGone(title, 10s);
    Check(gone, "Return closes \"" + title + "\"");
    return gone;
}

// A plot or drill file rendered by gerbv to a PNG of 100 pixels an inch over the board's first
// four inches by two, black on white: its exit status and what it said.
struct Rendering {
    std::optional<int> status;
    std::string said;
    std::unique_ptr<PixelImage> image;

    bool Dark(int xMils, int yMils) const {
        if (!image) {
            return false;
        }
        const uint32_t pixel = image->GetPixel(xMils / 10, image->Height() - 1 - yMils / 10);
        return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128;
    }
};

Rendering Render(const std::string& gerbv, const std::filesystem::path& file,
                 const std::filesystem::path& png) {
    Rendering result;
    LaunchedProgram render(gerbv, {"--export=png", "--output=" + png.string(), "--dpi=100",
                                   "--border=0", "--origin=0x0", "--window_inch=4x2",
                                   "--foreground=#000000", "--background=#ffffff", file.string()});
    result.status = render.WaitForExit(60s);
    result.said = render.Output() + render.Errors();
    if (std::filesystem::exists(png)) {
        try {
            result.image = std::make_unique<PixelImage>(1, 1);
            result.image->ReadPNG(png);
        } catch (const std::exception& error) {
            result.image.reset();
            result.said += error.what();
        }
    }
    return result;
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return std::string();
}

void CheckGerberSet(const std::filesystem::path& set, const std::filesystem::path& renders) {
    const std::string gerbv = FindProgram("gerbv");
    if (gerbv.empty()) {
        std::printf("skipped: gerbv is not installed, the set is not rendered\n");
        return;
    }
    std::filesystem::create_directories(renders);
    std::vector<std::filesystem::path> plots;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(set, missing)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".GBR" || name == "DRILL.TXT" || name == "NPTH.TXT") {
            plots.push_back(entry.path());
        }
    }
    Check(plots.size() >= 4, "the set holds the plots and both drill files (" +
                                 std::to_string(plots.size()) + " of them)");
    const char* shots = std::getenv("TAVRIN_SCREENSHOTS");
    for (const std::filesystem::path& plot : plots) {
        const std::string name = plot.filename().string();
        const Rendering rendering = Render(gerbv, plot, renders / (name + ".png"));
        Check(rendering.status == 0 && rendering.image != nullptr &&
                  rendering.said.find("CRITICAL") == std::string::npos &&
                  rendering.said.find("rror") == std::string::npos,
              "gerbv loads " + name + " cleanly (it said: " + rendering.said + ")");
        if (shots != nullptr && *shots != '\0' &&
            std::filesystem::exists(renders / (name + ".png"))) {
            std::filesystem::copy_file(renders / (name + ".png"),
                                       std::filesystem::path(shots) / ("render-" + name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const bool onPad = rendering.Dark(kPadXMils, kPadYMils);
        const bool onHole = rendering.Dark(kHoleXMils, kHoleYMils);
        if (name == "LAYER1.GBR") {
            Check(onPad && onHole && !rendering.Dark(kBareXMils, kBareYMils),
                  "R1's pad and MH1's are dark in LAYER1's image, the bare board is not");
        } else if (name == "DRILL.TXT") {
            Check(onPad && !onHole, "R1's plated hole is drilled on its pad, MH1's is not here");
        } else if (name == "NPTH.TXT") {
            Check(onHole && !onPad, "MH1's unplated hole is drilled on its pad in NPTH.TXT alone");
        }
    }
}

// LAYER1.EPS rendered by Ghostscript at 100 pixels an inch, cropped to its box: R1's first pad
// dark at its pixel (EPS is drawn from the board's origin, not the datum), the bare board light.
void CheckPostScriptSet(const std::filesystem::path& set, const std::filesystem::path& renders) {
    const std::string gs = FindProgram("gs");
    if (gs.empty()) {
        std::printf("skipped: Ghostscript is not installed, the pictures are not rendered\n");
        return;
    }
    std::filesystem::create_directories(renders);
    const std::filesystem::path picture = set / "LAYER1.EPS";
    const std::string text = xclient::ReadWholeFile(picture);
    int llx = 0;
    int lly = 0;
    int urx = 0;
    int ury = 0;
    const std::size_t box = text.find("%%BoundingBox: ");
    Check(box != std::string::npos &&
              std::sscanf(text.c_str() + box, "%%%%BoundingBox: %d %d %d %d", &llx, &lly, &urx,
                          &ury) == 4,
          "LAYER1.EPS declares its box");
    const std::filesystem::path png = renders / "LAYER1.EPS.png";
    LaunchedProgram render(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                "-sDEVICE=pnggray", "-r100", "-o", png.string(), picture.string()});
    const std::optional<int> status = render.WaitForExit(60s);
    Check(status == 0 && render.Errors().empty(),
          "Ghostscript renders LAYER1.EPS cleanly (it said: " + render.Errors() + ")");
    if (!std::filesystem::exists(png)) {
        return;
    }
    PixelImage image(1, 1);
    image.ReadPNG(png);
    if (const char* shots = std::getenv("TAVRIN_SCREENSHOTS"); shots != nullptr && *shots != '\0') {
        std::filesystem::copy_file(png, std::filesystem::path(shots) / "render-LAYER1.EPS.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    auto dark = [&](int xMils, int yMils) {
        const int column = static_cast<int>((xMils * 0.072 - llx) * 100.0 / 72.0);
        const int row = static_cast<int>((ury - yMils * 0.072) * 100.0 / 72.0);
        const uint32_t pixel = image.GetPixel(column, row);
        return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128;
    };
    Check(dark(850 + 60, 1000) && !dark(1500, 1600),
          "R1's pad is dark at its pixel in LAYER1.EPS, the bare board is not");
}

void ExportCompareAndPlot(const std::string& tavrin) {
    // A folder of lower-case letters and digits, so that its path can be typed.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrin-fabrication-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path design = folder / "board.tav";
    std::ofstream(design, std::ios::binary) << kDesignText;
    // The program is started as a user starts it in the design's folder.
    std::filesystem::current_path(folder);

    XScreen screen;
    LaunchedProgram program(tavrin, {"board.tav"});
    std::optional<ScreenRect> window;
    const bool opened = WaitUntil(20s, [&] {
        ScreenRect bounds;
        if (screen.FindWindow("board.tav", &bounds) != 0 &&
            bounds.width >= xclient::kDesignLayoutWidth) {
            window = bounds;
        }
        return window.has_value();
    });
    Check(opened, "the design window opens titled \"board.tav\"");
    if (opened) {
        std::this_thread::sleep_for(500ms);
        Screenshot("01-opened");

        // File > Export > Net List…: the name proposed is the design's with ".net" after it.
        ChooseFromFileMenu(screen, *window, kExportNetList, "02-menu-net-list");
        AnswerWithReturn(screen, "Export Net List", "File > Export > Net List… asks for a file",
                         "03-net-list-chooser");
        const std::filesystem::path netList = folder / "board.tav.net";
        Check(WaitUntil(10s, [&] { return std::filesystem::exists(netList); }),
              "Return saves the net list under the name proposed, board.tav.net");
        Check(xclient::ReadWholeFile(netList).find("N1") != std::string::npos,
              "the net list holds the net N1");

        // File > Compare > Nets… with that file: the nets match.
        ChooseFromFileMenu(screen, *window, kCompareNets, "04-menu-compare-nets");
        const bool chooser = screen.WaitForWindow("Compare Nets", 15s).has_value();
        Check(chooser, "File > Compare > Nets… asks for a net list");
        if (chooser) {
            std::this_thread::sleep_for(500ms);
            TypePath(screen, netList.string());
            std::this_thread::sleep_for(500ms);
            Screenshot("05-compare-chooser");
            screen.Tap(XK_Return);
            Check(screen.WaitForWindowGone("Compare Nets", 30s), "Return opens the file");
            AnswerAlert(screen, "the note that the nets match shows", "06-nets-match");
            Check(!std::filesystem::exists(folder / "NetDifferences.txt"),
                  "no report is written when the nets match");
        }

        // File > Export > Gerber Set: the final check's alert, then the photoplot options.
        ChooseFromFileMenu(screen, *window, kExportGerberSet, "07-menu-gerber-set");
        if (AnswerAlert(screen, "the final check says parts remain deferred", "08-final-check")) {
            AnswerWithReturn(screen, "Photoplot Options", "then the photoplot options show",
                             "09-photoplot-options");
        }
        // The built-in glyphs draw the board's ASCII labels; a character beyond them would be
        // reported once, and the user would answer it.
        if (screen.WaitForOneUntitledWindow(5s)) {
            std::printf("note: the set reported a missing glyph\n");
            AnswerAlert(screen, "the missing-glyph alert shows once", "10-missing-glyph");
        }
        const std::filesystem::path set = folder / "GerberFiles";
        Check(WaitUntil(20s,
                        [&] {
                            return std::filesystem::exists(set / "LAYER1.GBR") &&
                                   std::filesystem::exists(set / "BOM.TXT");
                        }),
              "\"GerberFiles\" beside the design holds the set");
        std::this_thread::sleep_for(500ms);
        Screenshot("11-after-the-set");

        // File > Export > PostScript Set: the final check again, then the photoplot options.
        ChooseFromFileMenu(screen, *window, kExportPostScriptSet, "12-menu-postscript-set");
        if (AnswerAlert(screen, "the PostScript set's final check shows", "13-final-check")) {
            AnswerWithReturn(screen, "Photoplot Options", "then the photoplot options show",
                             "14-photoplot-options");
        }
        if (screen.WaitForOneUntitledWindow(5s)) {
            AnswerAlert(screen, "the missing-glyph alert shows once", "15-missing-glyph");
        }
        const std::filesystem::path pictures = folder / "PostScriptFiles";
        Check(WaitUntil(20s,
                        [&] {
                            return std::filesystem::exists(pictures / "LAYER2.EPS") &&
                                   std::filesystem::exists(pictures / "SILK1.EPS");
                        }),
              "\"PostScriptFiles\" beside the design holds the pictures");

        // File > Export > sCAM Files…: the milling dialog proposes half a millimetre; Return is
        // its OK.
        ChooseFromFileMenu(screen, *window, kExportScamFiles, "16-menu-scam-files");
        AnswerWithReturn(screen, "Isolation Milling",
                         "File > Export > sCAM Files… shows its dialog", "17-isolation-milling");
        const std::filesystem::path milling = folder / "sCAM_Files";
        Check(WaitUntil(20s,
                        [&] {
                            return std::filesystem::exists(milling / "layer1.sCAM") &&
                                   std::filesystem::exists(milling / "layer2.sCAM");
                        }),
              "\"sCAM_Files\" beside the design holds both layers' files");
        std::this_thread::sleep_for(500ms);
        const std::string layer1 = xclient::ReadWholeFile(milling / "layer1.sCAM");
        Check(layer1.find(",1,500\r\n") != std::string::npos,
              "the isolation paths are milled with the half-millimetre tool");
        // The command line's "scam" writes the same files again.
        std::filesystem::remove_all(milling);
        screen.Tap(XK_Escape);
        std::this_thread::sleep_for(300ms);
        screen.Type("50000 scam");
        std::this_thread::sleep_for(200ms);
        Screenshot("18-scam-typed");
        screen.Tap(XK_Return);
        Check(WaitUntil(20s,
                        [&] {
                            return std::filesystem::exists(milling / "layer2.sCAM") &&
                                   xclient::ReadWholeFile(milling / "layer1.sCAM") == layer1;
                        }),
              "\"50000 scam\" writes the files the dialog wrote");
        std::this_thread::sleep_for(500ms);
        Screenshot("19-after-scam");

        screen.Tap(XK_q, XK_Control_L);
        // The exports changed nothing the user made: Ctrl+Q asks nothing. Should the design ask
        // to be saved all the same, it is not.
        const std::optional<ScreenRect> ask = screen.WaitForWindow("Save Changes", 2s);
        Check(!ask.has_value(), "Ctrl+Q ends without asking to save: the exports left the design "
                                "unmodified");
        if (ask) {
            Screenshot("20-ask-to-save");
            xclient::ClickDontSave(screen, *ask);
        }
    }
    xclient::CheckEndsCleanly(program, 20s, "Ctrl+Q ends the program", "the exports' run");
    Check(xclient::ReadWholeFile(design) == kDesignText, "board.tav is left as it was");
    if (opened) {
        CheckGerberSet(folder / "GerberFiles", folder / "renders");
        CheckPostScriptSet(folder / "PostScriptFiles", folder / "renders");
    }
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, [](const std::string& tavrin) {
        ExportCompareAndPlot(std::filesystem::absolute(tavrin).string());
    });
}
