// The window and dialog layouts built into the program, and the listener lists that link dialogs
// to their controls. A layout is a tree of pane descriptions (see platform/framework/Layout.h);
// the frame of the root is the window's content rectangle on the screen, the frame of every other
// pane is relative to its parent's image.
#include "platform/framework/Layout.h"

#include "platform/framework/LDocument.h"
#include "resources/layouts/LayoutGroups.h"

namespace {

// 1000: the ask-to-save dialog of a modified document being closed.
LayoutResource SaveChangesDialog() {
    return {
        kSaveChangesLayoutID,
        {.classID = FourCC("dlog"),
         .frame = {240, 180, 660, 310},
         .title = "Save Changes",
         .flags = kLayoutHidden,
         .kind = kWindowModal,
         .children = {
             {.classID = FourCC("stxt"), .paneID = kSaveChangesTextID, .frame = {20, 20, 400, 70}},
             {.classID = FourCC("pbut"),
              .paneID = msg_DontSave,
              .frame = {20, 90, 130, 112},
              .title = "Don't Save",
              .message = msg_DontSave},
             {.classID = FourCC("pbut"),
              .paneID = msg_Cancel,
              .frame = {200, 90, 290, 112},
              .title = "Cancel",
              .message = msg_Cancel},
             {.classID = FourCC("pbut"),
              .paneID = msg_OK,
              .frame = {310, 90, 400, 112},
              .title = "Save",
              .message = msg_OK},
         }}};
}

// 128: the design window. The tool palette runs across the top: the shift arrows either side
// of the tools' icon strip, with the tool buttons over their icons, and under them the message
// line, the zoom read-out and the coordinate read-out. The layer popup and the current layer's
// colour swatch sit at the right of the palette; the board view fills the rest.
LayoutPane ToolButton(int index) {
    constexpr int32_t kStripLeft = 22;
    constexpr int32_t kTop = 3;
    constexpr int32_t kCell = 28;
    const int32_t left = kStripLeft + index * kCell;
    return {.classID = FourCC("Ttcn"),
            .paneID = 3000 + index,
            .frame = {left, kTop, left + kCell, kTop + kCell},
            .message = 3000 + index,
            .maxValue = 1,
            .flags = kLayoutHidden,
            .kind = FourCC("tbbi")};
}

// The design window's layout under `layoutID`: the window of pane class `windowClass`, its board
// view of pane class `viewClass`, and `strip`: panes in a strip of `stripHeight` pixels between
// the palette and the board view (their frames' tops measured from the strip's top), bound to the
// window's right edge.
LayoutResource DesignWindowLayout(ResIDT layoutID, ClassIDT windowClass, ClassIDT viewClass,
                                  std::vector<LayoutPane> strip, int32_t stripHeight) {
    constexpr int32_t kWidth = 900;
    constexpr int32_t kHeight = 640;
    constexpr int32_t kPaletteWidth = 746;
    constexpr int32_t kPaletteHeight = 64;
    const int32_t boardTop = kPaletteHeight + stripHeight;
    std::vector<LayoutPane> palette{
        {.classID = FourCC("Tarr"),
         .paneID = FourCCId("Left"),
         .frame = {2, 3, 20, 31},
         .message = FourCCId("Left")},
        {.classID = FourCC("Ticn"), .paneID = 3100, .frame = {22, 3, 722, 31}},
    };
    for (int index = 0; index < 25; ++index) {
        palette.push_back(ToolButton(index));
    }
    palette.push_back({.classID = FourCC("Tarr"),
                       .paneID = FourCCId("Rite"),
                       .frame = {724, 3, 742, 31},
                       .message = FourCCId("Rite")});
    palette.push_back({.classID = FourCC("Ttxt"),
                       .paneID = 5000,
                       .frame = {4, 36, 452, 60},
                       .message = 5000,
                       .maxValue = 255});
    palette.push_back({.classID = FourCC("Ttxt"), .paneID = 5100, .frame = {458, 36, 522, 60}});
    palette.push_back({.classID = FourCC("Ttxt"), .paneID = 5200, .frame = {528, 36, 742, 60}});
    std::vector<LayoutPane> panes{
        {.classID = FourCC("Tbox"),
         .paneID = 1003,
         .frame = {0, 0, kPaletteWidth, kPaletteHeight},
         .children = std::move(palette)},
        // The layer popup and the colour bar widen with the window; the board view grows with
        // it both ways.
        {.classID = FourCC("LPop"),
         .paneID = 1104,
         .frame = {kPaletteWidth + 4, 5, kWidth - 6, 31},
         .message = 1104,
         .flags = kLayoutBindLeft | kLayoutBindTop | kLayoutBindRight,
         .kind = FourCC("tbbi")},
        {.classID = FourCC("Colo"),
         .paneID = FourCCId("colo"),
         .frame = {kPaletteWidth + 4, 38, kWidth - 6, 58},
         .flags = kLayoutBindLeft | kLayoutBindTop | kLayoutBindRight},
    };
    for (LayoutPane& pane : strip) {
        pane.frame.top += kPaletteHeight;
        pane.frame.bottom += kPaletteHeight;
        pane.flags |= kLayoutBindTop | kLayoutBindRight;
        panes.push_back(std::move(pane));
    }
    // The board view inside a scroller whose bars take the right and bottom 15 pixels.
    panes.push_back({.classID = FourCC("sclv"),
                     .frame = {0, boardTop, kWidth, kHeight},
                     .flags = kLayoutBindAll,
                     .children = {{.classID = viewClass,
                                   .paneID = 1002,
                                   .frame = {0, 0, kWidth - 15, kHeight - boardTop - 15},
                                   .flags = kLayoutBindAll}}});
    return {layoutID,
            {.classID = windowClass,
             .frame = {40, 60, 40 + kWidth, 60 + kHeight},
             .title = "untitled",
             .flags = kLayoutCloseBox | kLayoutResizable,
             .kind = kWindowRegular,
             .children = std::move(panes)}};
}

LayoutResource DesignWindow() {
    return DesignWindowLayout(128, FourCC("Twnd"), FourCC("VTav"), {}, 0);
}

// 129: the part editor, the design window with its part editor view and, under the palette at
// the right, Save As, Cancel and OK.
LayoutResource PartEditorWindow() {
    std::vector<LayoutPane> buttons{
        {.classID = FourCC("pbut"),
         .paneID = FourCCId("PBsa"),
         .frame = {594, 4, 684, 26},
         .title = "Save As\u2026",
         .message = FourCCId("PBsa")},
        {.classID = FourCC("pbut"),
         .paneID = FourCCId("PBcn"),
         .frame = {694, 4, 784, 26},
         .title = "Cancel",
         .message = 901},
        {.classID = FourCC("pbut"),
         .paneID = FourCCId("PBok"),
         .frame = {794, 4, 884, 26},
         .title = "OK",
         .message = 900},
    };
    return DesignWindowLayout(129, FourCC("Pedt"), FourCC("VPsm"), std::move(buttons), 30);
}

// 2036: the photoplot options shown before Gerber and PostScript output. Each of the four kinds
// of layer has a box whose title line is its output check box ('Norm', 'Plan', 'Silk', 'Sold'),
// holding the check boxes that mirror its odd and even layers.
LayoutPane GerberOptionsGroup(int32_t top, const char* title, PaneIDT outputID, PaneIDT oddID,
                              PaneIDT evenID) {
    return {.classID = FourCC("gbox"),
            .frame = {20, top, 380, top + 70},
            .children = {
                {.classID = FourCC("cbox"),
                 .paneID = outputID,
                 .frame = {10, 4, 340, 24},
                 .title = title},
                {.classID = FourCC("cbox"),
                 .paneID = oddID,
                 .frame = {30, 34, 180, 54},
                 .title = "Mirror odd layers"},
                {.classID = FourCC("cbox"),
                 .paneID = evenID,
                 .frame = {190, 34, 340, 54},
                 .title = "Mirror even layers"},
            }};
}

LayoutResource GerberOptionsDialog() {
    return {2036,
            {.classID = FourCC("dlog"),
             .frame = {260, 120, 660, 500},
             .title = "Photoplot Options",
             .flags = kLayoutHidden,
             .kind = kWindowModal,
             .children = {
                 GerberOptionsGroup(16, "Copper layers", FourCCId("Norm"), FourCCId("NorO"),
                                    FourCCId("NorE")),
                 GerberOptionsGroup(96, "Plane layers", FourCCId("Plan"), FourCCId("PlaO"),
                                    FourCCId("PlaE")),
                 GerberOptionsGroup(176, "Silk layers", FourCCId("Silk"), FourCCId("SilO"),
                                    FourCCId("SilE")),
                 GerberOptionsGroup(256, "Solder-mask layers", FourCCId("Sold"), FourCCId("SolO"),
                                    FourCCId("SolE")),
                 {.classID = FourCC("pbut"),
                  .paneID = msg_Cancel,
                  .frame = {190, 340, 280, 362},
                  .title = "Cancel",
                  .message = msg_Cancel},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_OK,
                  .frame = {290, 340, 380, 362},
                  .title = "OK",
                  .message = msg_OK},
             }}};
}

// 2018: the name of a new part type, asked when a placed part is made a type.
LayoutResource PartTypeNameDialog() {
    return {
        2018,
        {.classID = FourCC("dlog"),
         .frame = {300, 200, 640, 320},
         .title = "Part Type Name",
         .flags = kLayoutHidden,
         .kind = kWindowModal,
         .children = {
             {.classID = FourCC("stxt"), .frame = {20, 20, 120, 40}, .title = "Type name:"},
             {.classID = FourCC("etxt"), .paneID = FourCCId("Name"), .frame = {120, 18, 320, 40}},
             {.classID = FourCC("pbut"),
              .paneID = msg_Cancel,
              .frame = {130, 76, 220, 98},
              .title = "Cancel",
              .message = msg_Cancel},
             {.classID = FourCC("pbut"),
              .paneID = msg_OK,
              .frame = {230, 76, 320, 98},
              .title = "OK",
              .message = msg_OK},
         }}};
}

} // namespace

const std::vector<LayoutResource>& BuiltInLayouts() {
    static const std::vector<LayoutResource> layouts = [] {
        std::vector<LayoutResource> all{
            // clang-format off
            DesignWindow(),
            PartEditorWindow(),
            SaveChangesDialog(),
            GerberOptionsDialog(),
            PartTypeNameDialog(),
            // clang-format on
        };
        // The layouts of each area, kept in files of their own.
        for (LayoutGroup group : kLayoutGroups) {
            for (LayoutResource& layout : group()) {
                all.push_back(std::move(layout));
            }
        }
        return all;
    }();
    return layouts;
}

const std::vector<ListenerListResource>& BuiltInListenerLists() {
    static const std::vector<ListenerListResource> lists = [] {
        std::vector<ListenerListResource> all;
        for (ListenerListGroup group : kListenerListGroups) {
            for (ListenerListResource& list : group()) {
                all.push_back(std::move(list));
            }
        }
        return all;
    }();
    return lists;
}
