// Layer: one layer of a layer group, with its webs, parts, settings and the strip index.
#pragma once

#include "geometry/Peg.h"
#include "geometry/StripIndex.h"
#include "geometry/WebList.h"
#include "geometry/WebPartition.h"
#include "parts/PartPtr.h"
#include "platform/core/PixelTypes.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class BigRect;
class CTavrinView;
class DXF_File;
class Design;
class LayerPeg;
class OutwardPegOperation;
class Part;
class PegOperation;
class PegWeb;
class Pin;
class SaveStream;
class Signal;
class SuperWeb;
class TOpRoute;
class Token;
class Trace;
class TraceOperation;

// One layer of a layer group (copper, silk, solder mask, aux or rats nest) of a Design: the webs
// drawn on it, the parts installed on it, its display and plane settings, and the strip index of
// its pegs and traces that answers every neighbourhood query of the program.
//
// Ownership: the layer owns its strip arrays and its pad colour only. The webs belong to the
// design or to their parts and the parts to the design; the layer lists them. Its group owns the
// layer. Lengths are dots.
//
// The strip index (StripIndex, StripScheme) lists the pegs and the traces by the strips their
// coordinates lie in. Invariants:
// - a planted peg (its planted flag set) stands exactly once in the X list of its x strip and
//   exactly once in the Y list of its y strip (read across the X lists: PointStripIndex); an
//   unplanted peg stands in no list;
// - a planted trace is listed in one axis only: by X when the number of X strips its bounds span
//   is not larger than the number of Y strips, else by Y; it stands exactly once in every list of
//   that axis from the strip of its low end to the strip of its high end;
// - copper is unplanted before it moves or is deleted and planted again after; the index never
//   recomputes positions by itself. There is at least one strip per axis.
class Layer {
public:
    // The width of a strip and its half (StripScheme).
    static constexpr int32_t kStripWidth = StripScheme::kStripWidth;
    static constexpr int32_t kHalfStrip = StripScheme::kHalfStrip;
    // Strips per axis of a new layer, until the design sizes it to its board.
    static constexpr int kInitialStrips = 30;

    // Layer `id` of its group in `design`: empty name, not visible, not selected, outer, no
    // plane, no flood, default width and spacing 0, plane rings 20, 20 and 10 mil, black path
    // colour, 30 by 30 empty strips. Enters itself among the design's layers (Design::EnterLayer),
    // whose free paths are read from them; the design must outlive it.
    Layer(int id, Design& design);
    // Leaves the design's layers and frees the strip arrays and the pad colour; webs and parts are
    // left to their owners.
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // ---- Settings ----

    Design& GetDesign() const { return *design_; }
    // Position of the layer in its group, from 0.
    int LayerID() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // Drawn: always-visible, or the current layer.
    bool Visible() const { return alwaysVisible_ || selected_; }
    // The "Visible" setting alone.
    bool AlwaysVisible() const { return alwaysVisible_; }
    void SetVisible(bool visible) { alwaysVisible_ = visible; }
    // The current layer of the design.
    bool Selected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }
    // Colour of traces and floods.
    const RGBColor& GetTraceColor() const { return pathColor_; }
    void SetTraceColor(const RGBColor& color) { pathColor_ = color; }
    // Colour of this layer's pads; null means the view's own pad fill colour.
    const RGBColor* PadColor() const { return padColor_.get(); }
    void SetPadColor(const RGBColor& color);
    int32_t DefaultWidth() const { return defaultWidth_; }
    void SetDefaultWidth(int32_t width) { defaultWidth_ = width; }
    int32_t DefaultSpacing() const { return defaultSpacing_; }
    void SetDefaultSpacing(int32_t spacing) { defaultSpacing_ = spacing; }
    // Front or back layer, as opposed to inner.
    bool IsOuter() const { return outer_; }
    void SetOuter(bool outer) { outer_ = outer; }
    // The free area is copper: the flood setting, never on a plane.
    bool CopperFlood() const { return copperFlood_ && !plane_; }
    // Stores the setting; a plane layer keeps it off.
    void SetCopperFlood(bool flood) { copperFlood_ = flood && !plane_; }

    // ---- Planes ----

    // A signal plane: a solid copper layer carrying one net.
    bool IsSignalPlane() const { return plane_; }
    int32_t AnnularRing() const { return annularRing_; }
    int32_t VoidRing() const { return voidRing_; }
    int32_t SurroundWidth() const { return surroundWidth_; }
    void GetPlaneParameters(int32_t& annularRing, int32_t& voidRing, int32_t& surroundWidth) const;
    // Name of the plane's net.
    const std::string& PlaneSignal() const { return planeSignal_; }
    void SetPlaneSignal(const std::string& name) { planeSignal_ = name; }
    // Makes the layer a plane of `net` with the given rings (dots) and gives every pin pad on it
    // its plane pad.
    void MakeSignalPlane(Signal* net, int32_t annularRing, int32_t voidRing, int32_t surroundWidth);
    // Makes the layer an ordinary one again and gives every pin pad its ordinary pad.
    void MakeNoSignalPlane();
    // Sets the plane flag and gives every pin pad its plane pad, without a net.
    void SetSignalPlane(bool plane);

    // ---- Strip arithmetic ----

    int XStrips() const { return pegs_.X().Count(); }
    int YStrips() const { return pegs_.Y().Count(); }
    // Clip a strip number to 0 .. count - 1.
    void ClipX(int& strip) const;
    void ClipY(int& strip) const;
    // The strip of a coordinate, clipped.
    int StripX(int32_t x) const;
    int StripY(int32_t y) const;
    // The two strips nearest to the point's coordinate: its own strip and the neighbour on the
    // nearer side (the upper one from half a strip on), clipped; they cover every coordinate
    // within half a strip of it.
    void FindXRange(const Peg& point, int& low, int& high) const;
    void FindYRange(const Peg& point, int& low, int& high) const;
    // The low end of a search from `c`: its strip, less one below the strip's middle; clipped.
    int MinIndexX(int32_t c) const;
    int MinIndexY(int32_t c) const;
    // The high end of a search to `c`: its strip, plus one beyond the strip's middle; clipped.
    int MaxIndexX(int32_t c) const;
    int MaxIndexY(int32_t c) const;

    // True when the trace is listed by X strips (its X span is not wider than its Y span).
    bool ListedByX(const Trace& trace) const;

    // ---- The strip lists (copies, in list order) ----

    std::vector<LayerPeg*> PegListX(int strip) const;
    std::vector<LayerPeg*> PegListY(int strip) const;
    std::vector<Trace*> TraceListX(int strip) const;
    std::vector<Trace*> TraceListY(int strip) const;

    // ---- Planting ----
    //
    // Each marks the design dirty when it changes the index.

    // Lists the peg at its position, at the end of its lists or at the places `place` names (as
    // UnplantPeg gave them); nothing when it is planted already.
    void PlantPeg(LayerPeg& peg, const PegPlace& place = {});
    // Removes every entry of the peg from the lists of its position; nothing when not planted.
    // Returns where it stood, for planting it back in its place.
    PegPlace UnplantPeg(LayerPeg& peg);
    // Where the peg stands in the lists of its position; unknown when it is not planted.
    PegPlace PlaceOf(const LayerPeg& peg) const;
    // Lists the trace over its span; nothing when it is planted already. Both ends must be set.
    void PlantTrace(Trace& trace);
    // Removes every entry of the trace from the lists of its span; nothing when not planted.
    void UnplantTrace(Trace& trace);
    // True when the peg stands exactly once in the X and in the Y list of its position.
    bool IsPlanted(const LayerPeg& peg) const;
    // True when every list of the trace's span holds it exactly once.
    bool IsPlanted(const Trace& trace) const;
    // The heap the strip index of the pegs and the traces holds, in bytes.
    std::size_t IndexBytes() const { return pegs_.Bytes() + traces_.Bytes(); }

    // ---- Neighbourhood queries ----

    // Visits the pegs within half a strip of `point` across the axis holding fewer pegs there
    // (Y on a tie) and less than a strip from it along that axis, strip by strip in list order;
    // nothing when either axis holds no peg near the point. Break is asked after each visit.
    void ForAllNeighborPegs(const Peg& point, PegOperation& op) const;
    // Visits the pegs in squares widening about `point`, each peg once, the nearer squares first:
    // a square visits, in strip and list order, the pegs lying farther from the point across X or
    // across Y than the square before reached and no farther than its own half-side. Ends after
    // the square whose half-side reaches `op.Reach()` (every peg left lies farther away), or once
    // every peg was visited. Reads only the strips and bins of the squares.
    void ForPegsOutward(const Peg& point, OutwardPegOperation& op) const;
    // Visits the traces listed in the two X strips, then the two Y strips, nearest to `point`
    // that may be the nearest of them to it, in list order: every trace of those strips no
    // farther from the point (Trace::DistanceTo) than the nearest one, and others near it along
    // the strips; traces farther away along the strips are passed over. A trace listed in both
    // strips of a range is visited twice; Break is not asked. Entries without both end pegs met
    // on the way are dropped from the index. Reads the strips' bins round the point only.
    void ForAllNeighborTraces(const Peg& point, TraceOperation& op);
    // The first trace of another web (null: the peg's own web) and not of a flood web that the
    // peg interferes with; null when none.
    Trace* FirstInterTrace(const LayerPeg& peg, const PegWeb* web) const;
    // The first trace of another web (null: the trace's web) and not of a flood web that crosses
    // the trace; null when none.
    Trace* FirstCrossingTrace(const Trace& trace, const PegWeb* web) const;
    // The first peg of another web (null: the trace's web) and not of a flood web that the trace
    // comes too near; null when none.
    LayerPeg* FirstInterPeg(const Trace& trace, const PegWeb* web) const;
    // The peg a design-file peg reference names at `point`: for index 0, -1, -2, ... the peg of
    // that rank among the pegs exactly at the point in LayerPegsComp order (only those of
    // sub-design `subDesign` when it is above 0); for index 1 and above the peg at the point that
    // carries that ID. Null when there is none.
    LayerPeg* IndexedPegAt(const Peg& point, int index, int subDesign) const;
    // Appends the pin of every pin pad in the square of half-side `radius` about `point` (edges
    // included) whose signal web is not `signalWeb`.
    void GatherNearbyPegs(std::list<Pin*>& pins, const Peg& point, int32_t radius,
                          const SuperWeb* signalWeb) const;

    // ---- Webs and parts ----

    const WebList& Webs() const { return webs_; }
    // Installed parts, in installation order, held through part handles (a destroyed part reads
    // as null until it is uninstalled).
    const std::vector<PartPtr>& Parts() const { return parts_; }
    // Gives back the spare room of the list of installed parts (after a file read).
    void TrimParts();
    // Lists the web unless it is installed already, and marks it installed; plants nothing.
    void InstallWeb(PegWeb& web);
    // Takes an installed web off the list and clears its mark; unplants nothing.
    void UnInstallWeb(PegWeb& web);
    // The place of a web on the list (0: first), which the layer group writes and numbers webs
    // in; kNotListed when the web is not on it. Linear in the web's place.
    std::size_t WebPlace(const PegWeb& web) const;
    // Moves a web on the list to `place` (to the end when past it); nothing for one not on it.
    void MoveWebTo(PegWeb& web, std::size_t place);
    // The key of a web on the list: it grows along the list (a web listed anew gets a larger one
    // than any before), so that a web moved back to its key stands again between the same webs,
    // whatever was listed or dropped since. Found without a walk over the list, for the undo
    // records of joins and cuts; kNotListed when the web is not on the list.
    std::size_t WebKey(const PegWeb& web) const;
    // Moves a web on the list back to a key: before the first web of a larger key (to the end
    // when there is none); nothing for a web not on the list.
    void MoveWebToKey(PegWeb& web, std::size_t key);
    // Moves a web on the list to its end, with a key larger than any before; nothing for a web
    // not on it.
    void MoveWebToEnd(PegWeb& web);
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    // Installs and plants each web.
    void InsertWebs(std::list<PegWeb*>& webs);
    // Unplants and uninstalls every web and moves them all to the end of `out`.
    void ExtractAllWebs(std::list<PegWeb*>& out);
    void InstallPart(Part& part);
    // Removes every entry of the part.
    void UnInstallPart(Part& part);
    // Makes the layer number `id` of its group and stamps the index into every installed web.
    void ReIndex(int id);
    // Walks every installed web in list order; a stop ends the walk of that web only.
    void ForAllPegs(PegOperation& op);
    // The installed webs in the order the layer lists them once its design is read back from
    // its file: the webs its placed parts install (Part::GatherInstalledWebs), part by part in
    // the design's order, then the others (the free paths, which the file writes in list order)
    // in list order. Edits list webs in an order of their own (a part placed after the paths
    // comes last), which the file does not keep.
    std::vector<PegWeb*> WebsAsRead() const;
    // Walks the webs in that order, each from where the design file starts it
    // (PegWeb::WrittenStart): the walk of the plots and of the pad-change records, which must
    // not depend on the order of edits or on where an edit left a root.
    void ForAllPegsAsWritten(PegOperation& op);
    // Appends every web that is a closed outline.
    void FindLoops(std::list<PegWeb*>& loops) const;
    // Toggles every freehand web lying in `area` in and out of `selection` and redraws it.
    void SelectPegWebs(std::list<PegWeb*>& selection, const BigRect& area, CTavrinView& view);
    // Builds the clearance contours of the webs inside `outline` into `part`.
    void MakeMoatWithin(PegWeb& outline, int32_t width, int32_t spacing, Part& part);
    // No web is installed.
    bool IsEmpty() const { return webs_.empty(); }
    // Some trace is listed.
    bool HasTraces() const;

    // ---- Whole-layer changes ----

    // Sizes the strip index to a board of `width` by `height` dots (width / kStripWidth + 1
    // strips across X, at least one) and lists everything that was listed again.
    void Resize(int32_t width, int32_t height);
    // Destroys the webs, pegs and traces of the layer (taking the webs out of `design`); the
    // layer is left empty. Not undoable: the undo log must hold nothing that points here.
    void DeleteLayer(Design& design);
    // Deletes the freehand copper of the layer and destroys its webs; webs of parts stay with
    // their parts. The web list and the strip index are left empty.
    void DumpAllTraces();

    // ---- Drawing and output ----

    void Draw(CTavrinView& view);
    void DrawHoles(CTavrinView& view);
    // A redraw in parts: whether Draw (and with `withHoles` DrawHoles after it) draws anything in
    // `view`; what the redraw will draw, chosen by reading the layer alone, so that the choices
    // of several layers can be made at once; and Draw, and Draw and then DrawHoles, of that.
    struct Redraw {
        WebPartition webs; // the webs the view may show (see WebPartition)
        // The live parts whose labels the layer holds and the view may show, in list order.
        std::vector<Part*> labelled;
    };
    bool DrawsIn(const CTavrinView& view, bool withHoles) const;
    Redraw RedrawFor(const CTavrinView& view,
                     WebPartition::Walking walking = WebPartition::Walking::Now) const;
    void Draw(CTavrinView& view, Redraw& redraw);
    void DrawWithHoles(CTavrinView& view, Redraw& redraw);
    void DrawPinNames(CTavrinView& view);
    // Appends the web of every planted peg lying within `pegReach` dots of the box of board dots
    // (left, bottom, right, top), across X and across Y, and of every planted trace whose bounds
    // come within `traceReach` of it; a web once for each run of its copper met in a row, in no
    // particular order. Reads only the strips and bins round the box.
    void WebsNear(int64_t left, int64_t bottom, int64_t right, int64_t top, int64_t pegReach,
                  int64_t traceReach, std::vector<PegWeb*>& webs) const;
    // Makes the layer's colour the view's drawing colour (the background colour for an inverted
    // plane).
    void SetColor(CTavrinView& view) const;
    // The DXF text (name and value labels) of the installed parts.
    void Write_DXF_Text(DXF_File& file);

    // ---- Photo plots ----

    // The file of a layer's plot: `base` + the layer's number (id + 1) + ".GBR".
    static std::string PlotFileName(const std::string& base, int id);
    // Writes the layer's photo plot, PlotFileName(base, id) in `folder`, named in the file
    // after the design and the file: floods, the flood background, clearance islands, pads and
    // traces, and the labels of the installed parts that are shown, every point taken from the
    // design's datum. Mirrored, X is turned over about `imageWidth` (the mirrored image covers
    // the image, so the axis is at half the width) and a comment says so; the image (dots) spans
    // the flood background. A plane is written as copper over the board with its clearances cut
    // out. A plot that draws nothing says in a comment that the layer is empty. Throws
    // WriteError; the old file stays then.
    void WriteGerber(const std::string& base, const std::filesystem::path& folder, Design& design,
                     bool mirror, int32_t imageWidth, int32_t imageHeight, bool showNames,
                     bool showValues);
    // Writes the solder-paste plot "SPASTE" + (id + 1) + ".GBR" in `folder`: the pads of the
    // surface pins on the layer, from the design's datum; a comment says when there are none.
    // Throws WriteError.
    void WriteSurfaceGerber(const std::filesystem::path& folder, Design& design);

    // ---- EPS pictures and milling files ----

    // The local time an EPS header shows; an empty clock is the time now.
    using PictureClock = std::function<std::tm()>;
    // The file of a layer's EPS picture: `base` + the layer's number (id + 1) + ".EPS".
    static std::string PictureFileName(const std::string& base, int id);
    // Writes the layer's EPS picture, PictureFileName(base, id) in `folder`, in inches from the
    // board's origin: floods, the flood background, white clearance islands, traces, the labels
    // of the installed parts that are shown, then pads with their holes on top. The bounding box
    // holds the layer's pegs, the origin and the image (dots), grown by the default spacing and
    // 5 points. Mirrored, X is turned over about the middle of that box, so the picture still
    // fills it. A plane is a black board with its clearances white. Throws WriteError; the old
    // file stays then.
    void WritePostScript(const std::string& base, const std::filesystem::path& folder,
                         Design& design, bool mirror, int32_t imageWidth, int32_t imageHeight,
                         bool showNames, bool showValues, const PictureClock& clock);
    // The file of a layer's milling paths: "layer" + the layer's number (id + 1) + ".sCAM".
    static std::string ScamFileName(int id);
    // Writes the layer's milling file, ScamFileName(id) in `folder`: the isolation contour of a
    // tool `toolWidth` (dots) wide round every web on a net, the traces of the webs on none as
    // single passes, then the holes. Layers of an odd number are mirrored about `imageWidth`.
    // Throws WriteError (a contour walk that does not close names the layer and a peg); the old
    // file stays then.
    void WriteSCAM(const std::filesystem::path& folder, int32_t toolWidth, int32_t imageWidth);

    // ---- Design text ----

    // Reads the parameter block from its "{" (the next token) to its "}", which is left current:
    // the words "Plane", "Outer", "Inner", "AnnularRing", "VoidRing", "SurroundWidth" (each with a
    // length), "PathColor" and "PadColor" (each with three components 0 .. 65535), "PlaneSignal"
    // (with the net name), "Visible", "Invisible" and "CopperFlood", in any order and any number
    // of times. Throws SyntaxError without "{" or at an unknown word, ReadError (list 711) for a
    // colour component out of range or a text that ends inside the block, and the tokenizer's
    // errors for a bad number; the settings read before the error stay.
    void ReadParams(Token& token);
    // Writes the block from "{" to "}" and its line end (the group writes the keyword and the
    // layer number before it).
    void WriteParams(SaveStream& out) const;
    // Stamps the peg IDs of every installed web that belongs to no part and is more than a single
    // peg, one ID per web from `counter`, which is advanced; each such web's root moves to an
    // end first.
    void IndexWebs(int& counter);
    // Writes the "Path" or "FloodPath" record of every web IndexWebs stamps.
    void WriteWebs(SaveStream& out);

    // ---- Checks and diagnostics ----

    // The interference check of the layer's traces, web by web, driving `route`; ends at once
    // when the user stops the check.
    void CheckAllTraces(TOpRoute& route, CTavrinView& view);
    // Lists the peg strips on the diagnostic stream.
    void ReportPegs() const;
    // Lists every trace entry of the strips on the diagnostic stream.
    void ReportTraces() const;

private:
    // The group swaps the copper settings of two layers when the board turns over.
    friend class LayerGroup;

    // The holes of the partition's pin pads, when the view shows holes.
    void DrawPartitionHoles(CTavrinView& view, WebPartition& partition);

    // An entry keeps the position its object was planted at: planted copper does not move, so
    // the searches pass over distant entries without reaching into the objects. A peg's entry
    // also tells whether the peg is a pin pad (the flag of its reference), which a peg is or is
    // not for its whole life.
    struct PegEntry {
        StripRef<LayerPeg> object;
        int32_t x;
        int32_t y;
    };
    struct TraceEntry {
        StripRef<Trace> object;
        int32_t minX;
        int32_t maxX;
        int32_t minY;
        int32_t maxY;
    };
    using TraceAxis = StripAxis<TraceEntry>;

    // Makes both indexes `xStrips` by `yStrips` empty strips.
    void MakeStrips(int xStrips, int yStrips);
    // A distance (dots) along the strips `xStrips` and `yStrips` (X and Y) within which the
    // nearest trace of those strips to `point` lies: found in a window along them widened until
    // it holds a trace; -1 when the strips list no trace with both ends.
    int64_t NearestTraceBound(const Peg& point, StripRange xStrips, StripRange yStrips) const;
    // The axis a trace is listed in, and the strips of its span there.
    TraceAxis& AxisOf(const Trace& trace, StripRange& span);
    const TraceAxis& AxisOf(const Trace& trace, StripRange& span) const;
    // Takes everything still listed out of the index, clearing the planted flags; returns the
    // pegs and traces in list order, each once.
    void TakeAllListed(std::vector<LayerPeg*>& pegs, std::vector<Trace*>& traces);
    // Empties the index, clearing the planted flags of everything it listed: TakeAllListed for
    // a caller that wants nothing back (the layer's copper is being freed).
    void UnlistAll();

    Design* design_;
    std::string name_;
    int id_;
    bool alwaysVisible_ = false;
    bool selected_ = false;
    RGBColor pathColor_{};
    std::unique_ptr<RGBColor> padColor_;
    int32_t defaultWidth_ = 0;
    int32_t defaultSpacing_ = 0;
    bool plane_ = false;
    bool outer_ = true;
    bool copperFlood_ = false;
    int32_t annularRing_;
    int32_t voidRing_;
    int32_t surroundWidth_;
    WebList webs_;
    // The key of the next web listed at the end of a list, shared by every layer. Keys are
    // spaced widely, so that a web moved between two others finds a key between theirs.
    static std::size_t NextWebKey() { return nextWebKey_ += std::size_t{1} << 24; }
    static inline std::size_t nextWebKey_ = 0;
    std::vector<PartPtr> parts_;
    std::string planeSignal_;
    PointStripIndex<PegEntry> pegs_;
    StripIndex<TraceEntry> traces_;
};
