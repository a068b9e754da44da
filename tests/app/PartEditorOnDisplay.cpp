// The part editor of the `tavrin` program on an X display (run under Xvfb), as a user works: R1
// clicked with the select tool and Part > Edit Part… chosen opens a window titled "R1" with the
// footprint in the middle of its board; the second pad dragged 300 mils to the right with the
// select tool; OK closes the editor and R1 on the board shows its pad moved; Ctrl+S saves and
// Ctrl+Q ends the program cleanly. The saved file, opened again, shows the moved pad. Driven
// through the tests' X client (support/XTestClient.h). Screenshots go to the folder named by
// TAVRIN_SCREENSHOTS.
#include "support/ProgramOnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/XTestClient.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using xclient::Check;
using xclient::ClickOnScreen;
using xclient::kPaletteHeight;
using xclient::kScrollBarWidth;
using xclient::LaunchedProgram;
using xclient::ScreenRect;
using xclient::Screenshot;
using xclient::WaitUntil;
using xclient::XScreen;

// The palette's select button has its middle at (36 + 28, 17).
constexpr int kSelectButtonX = 36 + 28 * 1;
constexpr int kButtonY = 17;
// The Part menu's title, and Edit Part… among its enabled items while a part is selected.
constexpr int kPartTitleX = 148;
constexpr int kEditPartItem = 5;
// The part editor: its buttons' strip under the palette, OK's middle 61 pixels from the content's
// right edge.
constexpr int kEditorStripHeight = 30;
constexpr int kOkFromRight = 61;

// R1 of the type BIG: two 200-mil square pads 300 mils apart, at (3000, 2000) mils. At actual
// size a mil is 0.072 pixels and the board's origin is at the view's last row: R1's pads stand 11
// pixels either side of (216, 144 up). The pad dragged 300 mils on moves 22 pixels.
const std::string kDesignText = "Setup {\nLayers 2 TraceWidth 40 Spacing 10 SolderMaskRing 10\n}\n"
                                "Type BIG {\n"
                                "Pad A { Rectangle 200 200 }\n"
                                "Pin 1 { A 0 0 -150 0 0 U }\n"
                                "Pin 2 { A 0 0 150 0 0 U }\n"
                                "}\n"
                                "Part BIG { Name R1 Loc { 3000 2000 } }\n"
                                "End\n";
constexpr int kPartX = 216;
constexpr int kPartUp = 144;
constexpr int kPadOffset = 11;
constexpr int kPadMove = 22;

// A pad's outline, red or dark, or its grey while selected: neither the white board, the pale
// grid nor the blue reference mark.
bool IsPadInk(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    return xclient::IsStrongRed(pixel) || (red < 0xB0 && green < 0xB0 && blue < 0xB0);
}

// Pads are drawn as outlines (filled grey while selected): a pad whose middle is the point has
// ink within 8 pixels of it, the 200-mil pad's edges lying 7 pixels from its middle.
bool PadAt(XScreen& screen, int x, int y) {
    return xclient::AnyNear(screen, x, y, 8, IsPadInk);
}

// R1's second pad stands moved on the board of the design window `content`: ink where it went,
// none where it was, the first pad where it was.
bool SecondPadMoved(XScreen& screen, const ScreenRect& content) {
    const int x = content.x + kPartX;
    const int y = content.y + content.height - kScrollBarWidth - 1 - kPartUp;
    return PadAt(screen, x - kPadOffset, y) && PadAt(screen, x + kPadOffset + kPadMove, y) &&
           !PadAt(screen, x + kPadOffset, y);
}

void EditR1(const std::string& path) {
    TemporaryFolder folder;
    const std::string file = folder.Write("editor.tav", kDesignText).string();
    {
        XScreen screen;
        LaunchedProgram program(path, {file});
        std::optional<ScreenRect> content;
        const bool shown = WaitUntil(20s, [&] {
            return (content = xclient::DesignContent(screen, "editor.tav")).has_value();
        });
        Check(shown, "the design window opens titled by its file, \"editor.tav\"");
        if (shown) {
            const int x = content->x;
            const int y = content->y;
            const int partY = y + content->height - kScrollBarWidth - 1 - kPartUp;
            ClickOnScreen(screen, x + kSelectButtonX, y + kButtonY);
            ClickOnScreen(screen, x + kPartX - kPadOffset, partY);
            std::this_thread::sleep_for(300ms);
            if (const std::optional<ScreenRect> window = screen.WaitForWindow("editor.tav", 5s)) {
                screen.ChooseMenuItem(*window, kPartTitleX, kEditPartItem);
            }

            std::optional<ScreenRect> editor;
            Check(WaitUntil(
                      10s,
                      [&] { return (editor = xclient::DesignContent(screen, "R1")).has_value(); }),
                  "Part > Edit Part… opens a part editor titled \"R1\"");
            if (editor) {
                // The board view under the palette and the buttons, its middle the footprint's.
                const int boardTop = editor->y + kPaletteHeight + kEditorStripHeight;
                const int middleX = editor->x + (editor->width - kScrollBarWidth) / 2;
                const int middleY =
                    boardTop + (editor->y + editor->height - kScrollBarWidth - boardTop) / 2;
                Check(WaitUntil(5s,
                                [&] {
                                    return PadAt(screen, middleX - kPadOffset, middleY) &&
                                           PadAt(screen, middleX + kPadOffset, middleY) &&
                                           !PadAt(screen, middleX - kPadOffset - kPadMove,
                                                  middleY) &&
                                           !PadAt(screen, middleX + kPadOffset + kPadMove, middleY);
                                }),
                      "the footprint's two pads lie either side of the editor board's middle");
                Screenshot("part-editor-opened");

                ClickOnScreen(screen, editor->x + kSelectButtonX, editor->y + kButtonY);
                xclient::DragOnScreen(screen, middleX + kPadOffset, middleY,
                                      middleX + kPadOffset + kPadMove, middleY,
                                      "part-editor-dragging");
                Check(WaitUntil(
                          5s,
                          [&] { return PadAt(screen, middleX + kPadOffset + kPadMove, middleY); }),
                      "the select tool drags the second pad 300 mils to the right");
                Screenshot("part-editor-dragged");

                ClickOnScreen(screen, editor->x + editor->width - kOkFromRight,
                              editor->y + kPaletteHeight + kEditorStripHeight / 2);
                Check(screen.WaitForWindowGone("R1", 5s), "OK closes the part editor");
                Check(WaitUntil(5s, [&] { return SecondPadMoved(screen, *content); }),
                      "R1 on the board shows its second pad moved");
                Screenshot("part-editor-ok");
            }
            screen.Tap(XK_s, XK_Control_L);
            std::string saved;
            Check(WaitUntil(5s,
                            [&] {
                                saved = xclient::ReadWholeFile(file);
                                return !saved.empty() && saved != kDesignText;
                            }),
                  "Ctrl+S saves the design");
            screen.Tap(XK_q, XK_Control_L);
        }
        xclient::CheckEndsCleanly(program, 15s, "Ctrl+Q ends the program", "the part editor's run");
    }

    // The saved design, opened again, shows the moved pad.
    XScreen screen;
    LaunchedProgram program(path, {file});
    std::optional<ScreenRect> content;
    const bool shown = WaitUntil(
        20s, [&] { return (content = xclient::DesignContent(screen, "editor.tav")).has_value(); });
    Check(shown, "the saved design opens again");
    if (shown) {
        Check(WaitUntil(5s, [&] { return SecondPadMoved(screen, *content); }),
              "the saved R1 reads back with its second pad moved");
        Screenshot("part-editor-read-back");
        screen.Tap(XK_q, XK_Control_L);
    }
    xclient::CheckEndsCleanly(program, 15s, "Ctrl+Q ends the program", "the read-back run");
}

} // namespace

int main(int argc, char** argv) {
    return xclient::RunOnDisplay(argc, argv, EditR1);
}
