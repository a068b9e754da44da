// The output visitors: the peg walks that write copper into the fabrication files.
#pragma once

#include "geometry/PegOperation.h"

class DXF_File;
class GerberFile;
class PostscriptFile;

// Each visitor holds the file it writes (not owned) for one walk. Only what the model calls is
// declared so far; the fabrication-output work builds their Op, which until then refuses with
// std::logic_error.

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

// Registers the pads of surface pins for a solder-paste file.
class OpSetupGerberSurfacePads : public PegOperation {
public:
    explicit OpSetupGerberSurfacePads(GerberFile& file) : file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    GerberFile* file_;
};

// Flashes the pads of surface pins into a solder-paste file.
class OpWriteGerberSurfacePads : public PegOperation {
public:
    explicit OpWriteGerberSurfacePads(GerberFile& file) : file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    GerberFile* file_;
};

// Draws each arriving trace into an EPS file.
class OpWritePostScriptTraces : public PegOperation {
public:
    explicit OpWritePostScriptTraces(PostscriptFile& file) : file_(&file) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    [[maybe_unused]] PostscriptFile* file_;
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

// Writes the isolation-milling passes of traces, or the drill holes, into an sCAM file, mirrored
// about `mirrorX` (dots) when asked.
class OpPlotSCAM : public PegOperation {
public:
    OpPlotSCAM(DXF_File& file, bool mirror, int mirrorX)
        : file_(&file), mirror_(mirror), mirrorX_(mirrorX) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    // True writes drill holes, false traces.
    void SetHoles(bool holes) { holes_ = holes; }

private:
    [[maybe_unused]] DXF_File* file_;
    [[maybe_unused]] bool mirror_;
    [[maybe_unused]] int mirrorX_;
    [[maybe_unused]] bool holes_ = false;
};
