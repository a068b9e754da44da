// The string lists built into the program: message texts, layer names and report headings.
// An item is found by list id and 1-based index (GetIndString); an empty item is one no code
// uses. Texts are UTF-8, at most 255 bytes each.
#include "platform/core/StringLists.h"

namespace {

// 300: undo texts, by undo index (the Edit menu shows "Undo " or "Redo " and the text).
constexpr const char* kList300[] = {
    /* 1 */ "Edit",
    /* 2 */ "Move",
    /* 3 */ "Choose",
    /* 4 */ "Cut",
    /* 5 */ "Move Peg",
    /* 6 */ "Wrap",
    /* 7 */ "Turn",
    /* 8 */ "Flip",
    /* 9 */ "Index",
    /* 10 */ "Width",
    /* 11 */ "Info",
    /* 12 */ "Check",
    /* 13 */ "Text",
    /* 14 */ "Surround",
    /* 15 */ "Draw",
    /* 16 */ "Change Pad",
    /* 17 */ "Change Pin",
    /* 18 */ "Fillet",
    /* 19 */ "Magnify",
    /* 20 */ "New Pin",
    /* 21 */ "Via",
    /* 22 */ "New Part",
    /* 23 */ "Route",
    /* 24 */ "Swap",
    /* 25 */ "Attach",
};

// 305: the tools' help texts, by undo index (shown on the palette's message line).
constexpr const char* kList305[] = {
    /* 1 */ "Select: click or drag a box to select; drag the selection to move it",
    /* 2 */ "Move: drag a part, a path or a selected point",
    /* 3 */ "Choose: click a pin or path to choose its net; drag to connect",
    /* 4 */ "Cut: click a trace or path to cut it; click a pin to split its net",
    /* 5 */ "Move point: drag a single point of a path",
    /* 6 */ "Wrap: drag a trace round a pad or point, keeping its clearance",
    /* 7 */ "Turn: click a part, path or label to turn it; Alt turns the other way",
    /* 8 */ "Flip: click a part to move it to the other side of the board",
    /* 9 */ "Index: click to move the origin mark",
    /* 10 */ "Width: click a trace to give it the width and spacing; Shift picks them up",
    /* 11 */ "Info: click to see what lies under the pointer",
    /* 12 */ "Check: click a path to check it against its neighbours",
    /* 13 */ "Text: click to place text; Shift picks up the settings of a text",
    /* 14 */ "Surround: click a pin to clear a plane round it",
    /* 15 */ "Draw: drag to draw a line, rectangle or oval of traces",
    /* 16 */ "Change pad: click a pad to give it the set shape",
    /* 17 */ "Change pin: click a pin to give it the set pads",
    /* 18 */ "Fillet: click a corner of a path to round it",
    /* 19 */ "Magnify: click or drag to zoom in; Alt zooms out",
    /* 20 */ "New pin: click to add a pin to the part",
    /* 21 */ "Via: click on a path to place a via",
    /* 22 */ "New part: click to place the part chosen in the library",
    /* 23 */ "Route: click a connection, then each corner; click its end or press Esc to lay it",
    /* 24 */ "Swap: drag from one pin to another to swap their nets",
    /* 25 */ "Attach: drag a path end onto a pin or point to attach it",
};

// 700: general messages.
constexpr const char* kList700[] = {
    "The operation could not be completed.",
    "There is not enough memory to complete the operation.",
};

// 702: the fast router's alerts: a click on a layer that is not copper, a route end with no pad
// on the layer it is laid on.
constexpr const char* kList702[] = {
    /* 1 */ "Routing works on copper layers only. Choose a copper layer first.",
    /* 2 */ "The route cannot be laid: a pin it joins has no pad on the layer of the route.",
};

// 703: the grid dialog's captions of the X step: both steps equal, X step alone.
constexpr const char* kList703[] = {
    /* 1 */ "Grid step:",
    /* 2 */ "X step:",
};

// 704: the replacement window's label over its preview: a type of the library shown, the new type
// (or the part) of the part selected.
constexpr const char* kList704[] = {
    /* 1 */ "Library type:",
    /* 2 */ "Selected part:",
};

// 705: the pad dialog's title of its first group: with a separate isolated pad, without.
constexpr const char* kList705[] = {
    /* 1 */ "Connected pad",
    /* 2 */ "Pad",
};

// 706: the pin dialog's title of its first group: complex pin (its own isolated pad), regular or
// surface pin.
constexpr const char* kList706[] = {
    /* 1 */ "Connected pad",
    /* 2 */ "Pad (connected and isolated)",
};

// 707: document messages: the read-error alert's labels, report headings, default file names,
// export errors.
constexpr const char* kList707[] = {
    /* 1 */ "The file could not be read.",
    /* 2 */ "Line: ",
    /* 3 */ "Column: ",
    /* 4 */ "The file could not be written.",
    /* 5 */ "The file could not be opened.",
    /* 6 */ "The report file could not be created.",
    /* 7 */ "Nets of the design that differ from the net list:\n",
    /* 8 */ "\nNets of the net list that differ from the design:\n",
    /* 9 */ "Parts of the design that differ from the part list:\n",
    /* 10 */ "\nParts of the part list that differ from the design:\n",
    /* 11 */ "The parts of the design match the part list.",
    /* 12 */ "The nets of the design match the net list.",
    /* 13 */ "TavrinCopy",
    /* 14 */ "TavrinLibrary.lib",
    /* 15 */ "TavrinPartList.prt",
    /* 16 */ "TavrinNetList.net",
    /* 17 */ "TavrinSetup.rc",
    /* 18 */ "Save the design before exporting: the output goes into folders beside it.",
    /* 19 */ "The folder \"GerberFiles\" could not be made.",
    /* 20 */ "A Gerber file could not be made in the folder \"GerberFiles\".",
    /* 21 */ "The folder \"PostScriptFiles\" could not be made.",
    /* 22 */ "A PostScript file could not be made in the folder \"PostScriptFiles\".",
    /* 23 */ "The folder \"DXF_Files\" could not be made.",
    /* 24 */ "A DXF file could not be made in the folder \"DXF_Files\".",
    /* 25 */ "The folder \"sCAM_Files\" could not be made.",
    /* 26 */ "An sCAM file could not be made in the folder \"sCAM_Files\".",
    /* 27 */
    "The design could not be checked in: the revision control program \"ci\" (RCS) "
    "could not be started.",
    /* 28 */ "The design could not be checked in.",
    /* 29 */ "The revision control program \"ci\" ended with status ",
    /* 30 */ "The revision control program \"ci\" was stopped by signal ",
    /* 31 */
    " ends in \",v\", the ending of the revision files of the revision control program \"ci\" "
    "(RCS), which would take the design for one. Save the design under a name that does not "
    "end so, then check it in.",
    /* 32 */ "Wrote ",
    /* 33 */ " files to ",
    /* 34 */ " file to ",
    /* 35 */ "The isolation-milling tool must be wider than 0.",
    /* 36 */ "Field: Tool width",
};

// 708: the tokenizer's read errors, after "Read Error " (items that begin "in", "opening" or
// "reading" carry the title on) or "Read Error: "; the offending token follows directly.
// 709: the board view's prompts: the line and column labels of a paste's read error, the
// caution before deleting the current layer, the prompts of the colour choosers (both hole
// colours share one), the name a new part type starts with.
constexpr const char* kList709[] = {
    /* 1 */ "Line: ",
    /* 2 */ "Column: ",
    /* 3 */ "Delete the current layer and everything on it?",
    /* 4 */ "Current layer path color",
    /* 5 */ "Pad color",
    /* 6 */ "Imperial grid color",
    /* 7 */ "Metric grid color",
    /* 8 */ "Hole color",
    /* 9 */ "Background color",
    /* 10 */ "untitled",
};

constexpr const char* kList708[] = {
    /* 1 */ "in a whole number or length: ",
    /* 2 */ "in a number: ",
    /* 3 */ "in a DXF group code",
    /* 4 */ "in a number out of range: ",
    /* 5 */ "opening the file: ",
    /* 6 */ "reading the file: ",
    /* 7 */ "the text ends inside a block",
    /* 8 */ "the text holds a NUL byte",
    /* 9 */ "a word longer than 1 MB",
    /* 10 */ "not enough memory to read the text",
};

// 710: design messages: reading, pasting, the selection commands, and the names of layers.
constexpr const char* kList710[] = {
    /* 1 */ "A part type missing from the library was replaced by a placeholder.",
    /* 2 */ "unknown word in a pad change: ",
    /* 3 */ " is not placed on the board.",
    /* 4 */ "",
    /* 5 */ "Some selected parts are connected by copper or on a net. Remove them anyway?",
    /* 6 */ "There is not enough memory to copy the selection.",
    /* 7 */ "unexpected word in the pasted text: ",
    /* 8 */ "",
    /* 9 */ "no pin is named ",
    /* 10 */ "a net is named twice: ",
    /* 11 */ "",
    /* 12 */ "",
    /* 13 */ "",
    /* 14 */ "",
    /* 15 */ "The part type is used by parts of the design and cannot be removed.",
    /* 16 */ "Select a path first.",
    /* 17 */ "Select only one path.",
    /* 18 */ "The selected path is not a closed outline.",
    /* 19 */ "The traces of the outline must all have the same width.",
    /* 20 */ "Another trace crosses the outline.",
    /* 21 */ "A pin crosses the outline.",
    /* 22 */ "The traces of the outline must all have the same spacing.",
    /* 23 */ "Front Silk",
    /* 24 */ "Back Silk",
    /* 25 */ "Front Mask",
    /* 26 */ "Back Mask",
    /* 27 */ "Front Aux",
    /* 28 */ "Back Aux",
    /* 29 */ "Rats Nest",
    /* 30 */ "Copper",
    /* 31 */ "Front",
    /* 32 */ "Inner",
    /* 33 */ "Back",
    /* 34 */ "Nothing overlaps.",
    /* 35 */ "The design already holds parts or copper: it keeps its copper layers.",
    /* 36 */ "Not a Tavrin design: the file holds no design record.",
};

// 711: layer blocks.
constexpr const char* kList711[] = {
    /* 1 */ "no such layer: ",
    /* 2 */ "the text ends inside a layer block",
    /* 3 */ "a colour component outside 0 to 65535: ",
};

// 712: part and part-type records, board text.
constexpr const char* kList712[] = {
    /* 1 */ "unknown word in a part: ",
    /* 2 */ "unknown word in a part type: ",
    /* 3 */ "unknown layer word in a part type's path",
    /* 4 */ "unknown layer letter in a text part: ",
    /* 5 */ "The library has no glyph for the character \"",
    /* 6 */ "\"; it is drawn as '_'.",
    /* 7 */ "sub-parts nested more than 100 deep, at: ",
    /* 8 */ "a text part's size must be above 0: ",
    /* 9 */ "a text part with neither text nor font",
    /* 10 */ "lines per inch outside 1 to 2540000 in a text part: ",
};

// 713: prompts of the trace interference check.
constexpr const char* kList713[] = {
    /* 1 */ "Install this detour?",
    /* 2 */ "Traces cross or come too close here. Fix them?",
    /* 3 */ "Checking…",
};

// 714: paths and floods.
constexpr const char* kList714[] = {
    /* 1 */ "no such layer (letter or number) for a path, at layer ",
    /* 2 */ "no pad of the pin at the path's point: ",
    /* 3 */ "a path point cannot be joined (three traces already, or the same path)",
    /* 4 */ "a path point joined to nothing (a branch before the path's first point)",
    /* 5 */ "the text ends inside a path",
    /* 6 */ "no such layer (letter or number) for a tie, at layer ",
};

// 715: the cut tool.
constexpr const char* kList715[] = {
    /* 1 */ "This trace is part of a part's own drawing and cannot be cut here.",
};

constexpr StringListResource kStringLists[] = {
    {300, kList300}, {305, kList305}, {700, kList700}, {702, kList702}, {703, kList703},
    {704, kList704}, {705, kList705}, {706, kList706}, {707, kList707}, {708, kList708},
    {709, kList709}, {710, kList710}, {711, kList711}, {712, kList712}, {713, kList713},
    {714, kList714}, {715, kList715},
};

} // namespace

std::span<const StringListResource> AllStringLists() {
    return kStringLists;
}
