// The output visitors: the peg walks that write copper into the fabrication files.
#pragma once

#include "geometry/Peg.h"
#include "geometry/PegOperation.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class DXF_File;
class GerberFile;
class PadType;
class PostscriptFile;

// One stroke from `from` to `to` (in that order) drawn with the round aperture of its width
// (dots); nothing for a width below 1. The trace writers and the part labels draw through it.
void DrawGerberStroke(GerberFile& file, const Peg& from, const Peg& to, int width);
// One stroke drawn as a line of its width into an EPS file; nothing for a width of 0 or less.
void DrawPostScriptStroke(PostscriptFile& file, const Peg& from, const Peg& to, int width);

// Each visitor holds the file it writes (not owned) for one walk.

// Registers the apertures that a layer's writing pass will select: trace widths, pads, surround
// and thermal-spoke widths and, in island mode, the clearance islands round traces and pads (the
// pads grown by twice their spacing and the extra width, dots).
class OpSetupGerberLayer : public PegOperation {
public:
    explicit OpSetupGerberLayer(GerberFile& file) : file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    void MakeIsland(bool island) { island_ = island; }
    void SetExtraWidth(int extraWidth) { extraWidth_ = extraWidth; }

private:
    GerberFile* file_;
    bool island_ = false;
    int extraWidth_ = 0;
};

// Draws each arriving trace into a Gerber file, from the peg the walk left to the peg it reached;
// in island mode the trace's clearance island (its width plus twice its spacing) instead.
class OpWriteGerberTraces : public PegOperation {
public:
    explicit OpWriteGerberTraces(GerberFile& file) : file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    void MakeIsland(bool island) { island_ = island; }

private:
    GerberFile* file_;
    bool island_ = false;
};

// Draws each peg's pad, plane surround or thermal spokes into a Gerber file; in island mode the
// pad's clearance island (grown by twice its spacing and the extra width, dots).
class OpWriteGerberPads : public PegOperation {
public:
    explicit OpWriteGerberPads(GerberFile& file) : file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    void MakeIsland(bool island) { island_ = island; }
    void SetExtraWidth(int extraWidth) { extraWidth_ = extraWidth; }

private:
    GerberFile* file_;
    bool island_ = false;
    int extraWidth_ = 0;
};

// A layer plot's copper from one walk, made before the file's header: each peg's apertures are
// registered as OpSetupGerberLayer registers them (island mode and extra width alike), and its
// pad and arriving trace are kept in walk order. After the header, Write draws every kept pad and
// then every kept trace as a walk of OpWriteGerberPads and then one of OpWriteGerberTraces would
// draw them, their clearance islands in island mode.
class OpKeepGerberCopper : public PegOperation {
public:
    explicit OpKeepGerberCopper(GerberFile& file) : setup_(file), file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    void MakeIsland(bool island) { setup_.MakeIsland(island); }
    void SetExtraWidth(int extraWidth) {
        setup_.SetExtraWidth(extraWidth);
        extraWidth_ = extraWidth;
    }
    void Write(bool island) const;

private:
    struct Stroke {
        Peg from;
        Peg to;
        int32_t width;
        int32_t islandWidth;
    };
    OpSetupGerberLayer setup_;
    GerberFile* file_;
    int extraWidth_ = 0;
    // The pegs that are pin pads (OpWriteGerberPads reads the rest of the pad from them). Kept
    // in blocks, which grow without the spare room and the copy of a vector's doubling: the
    // largest plot's copper is held while it is written.
    std::deque<LayerPeg*> pads_;
    std::deque<Stroke> strokes_;
};

// The pads of surface pins for a solder-paste file, from one walk: the walk keeps each such pad
// met, RegisterTools registers their apertures (before the file's header) and Write flashes them
// in the order met.
class OpGerberSurfacePads : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
    void RegisterTools(GerberFile& file) const;
    void Write(GerberFile& file) const;

private:
    struct Kept {
        const PadType* pad;
        Peg at;
        char shape;
    };
    std::vector<Kept> pads_;
};

// Draws each arriving trace of a width above 0 into an EPS file, in inches, from the peg the walk
// left to the peg it reached.
class OpWritePostScriptTraces : public PegOperation {
public:
    explicit OpWritePostScriptTraces(PostscriptFile& file) : file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    PostscriptFile* file_;
};

// Draws the clearance island of each arriving trace with a spacing above 0 into an EPS file: the
// trace widened by twice its spacing.
class OpWritePostScriptTraceIslands : public PegOperation {
public:
    explicit OpWritePostScriptTraceIslands(PostscriptFile& file) : file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    PostscriptFile* file_;
};

// Draws each peg's pad into an EPS file: a pin on the plane with a surround gets its surround
// only; any other pad is drawn (with the pin's hole when holes are shown), then the thermal
// spokes of a pin off the plane that the plane reaches through some edges.
class OpWritePostScriptPads : public PegOperation {
public:
    OpWritePostScriptPads(PostscriptFile& file, bool showHoles)
        : file_(&file), showHoles_(showHoles) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    PostscriptFile* file_;
    bool showHoles_;
};

// Draws the clearance island of each peg's pad into an EPS file: the pad grown by twice its
// spacing and the extra width (dots).
class OpWritePostScriptPadIslands : public PegOperation {
public:
    OpWritePostScriptPadIslands(PostscriptFile& file, int extra) : file_(&file), extra_(extra) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    PostscriptFile* file_;
    int extra_;
};

// Writes each arriving trace as a DXF LINE from the peg the walk left to the peg it reached, in
// inches, on the file's current layer; trace widths are not drawn.
class OpPlotDXF : public PegOperation {
public:
    explicit OpPlotDXF(DXF_File& file) : file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    DXF_File* file_;
};

// Writes one sCAM line, "x1,y1,x2,y2,tool,size" in whole numbers, into `file`.
void WriteScamLine(DXF_File& file, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t tool,
                   int64_t size);

// Writes the milling passes of traces, or the drill holes, into an sCAM file: one line
// "x1,y1,x2,y2,tool,size" a trace, from the peg the walk left to the peg it reached (a hole has
// two equal points), in micrometres (dots / 100,
// truncated towards zero), X mirrored to `mirrorX` - x (dots) when asked. Tool 1 is the isolation
// tool; trace widths and hole diameters take tools from 2 in the order first met, from one counter
// but in tables of their own, so a trace and a hole of one size still get two tools.
class OpPlotSCAM : public PegOperation {
public:
    OpPlotSCAM(DXF_File& file, bool mirror, int mirrorX)
        : file_(&file), mirror_(mirror), mirrorX_(mirrorX) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    // True writes drill holes, false traces.
    void SetHoles(bool holes) { holes_ = holes; }

private:
    // The tool of a size in a table, numbered from the counter when new.
    int ToolFor(std::map<int32_t, int>& table, int32_t size);
    // X in micrometres, mirrored when asked.
    int64_t WrittenX(int32_t x) const;

    DXF_File* file_;
    bool mirror_;
    int mirrorX_;
    bool holes_ = false;
    std::map<int32_t, int> holeTools_;
    std::map<int32_t, int> widthTools_;
    int nextTool_ = 2;
};
