// The board model of one document.
#pragma once

#include "design/GerberOptions.h"
#include "design/NameIndex.h"
#include "design/PartNameIndex.h"
#include "geometry/DesignUnits.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerReference.h"
#include "geometry/NameLayer.h"
#include "geometry/OriginLayer.h"
#include "geometry/PartListing.h"
#include "geometry/TvError.h"
#include "output/HoleTable.h"
#include "parts/PartHome.h"
#include "parts/PartPtr.h"
#include "parts/Signal.h"

#include "geometry/Peg.h"
#include <cstdint>

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class LDocument;
class Layer;
class LayerPeg;
class Part;
struct PartAttributes;
class PegWeb;
class WebReadOrder;
class Pin;
class PinPeg;
class PinPlaces;
class Token;
class Trace;
class BigRect;
class SaveStream;
class Token;
struct RGBColor;

class CTavrinView;
class LayerOp;
class PegOperation;
class Signal;
// The imports' readers and comparison lists.
class DXF_Token;
class TestNetList;
class TestPartList;

// The read error of a text that holds no record of a design (a program or a text of another kind
// given as a design file): "Not a Tavrin design", string list 710 item 36.
class NotADesignError : public ReadError {
public:
    NotADesignError();
};

// The deferred part whose pin and pad changes follow its record in a design text being read, and
// what the text's peg numbers are shifted by (a merged text's are, its pegs being numbered above
// the design's). With a part, a change record names its pin by that number alone: a deferred part
// reads back unturned, whatever turn it had when it was written (Design::WriteDeferredChanges).
struct DeferredChanges {
    Part* part = nullptr;
    int numberShift = 0;
};

// The board model of one open document, or the private design of a part editor (no document).
// It owns the part-type library, the parts, the freehand paths (through their layers), the nets,
// the selection and the layer groups; its dirty state lives in its document.
class Design : public DesignUnits {
public:
    // `document` (not owned) may be null: the part editor's design. Builds 4 copper layers and the
    // other groups (SetLayers) on a board of 10 by 10 inches.
    explicit Design(LDocument* document = nullptr);
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    // The document's modified flag; nothing (false) without a document, and nothing while an
    // output runs (StKeepModifiedMark).
    void SetDirty(bool dirty);
    bool IsDirty() const;

    // ---- The free paths ----
    //
    // The path list holds exactly the free paths on the design's layers: every web installed on a
    // copper, silk, mask or aux layer that no part owns, less a pin pad's own web (the pad alone),
    // each once. It is read from the layers whenever it is walked, so joins that merge a path
    // away, cuts that split one off, and their undo and redo never leave it stale. Its order is
    // the order the design file writes the paths in: copper, silk, mask and aux layers, each in
    // the order of its list of webs (any other group built for the design after them). The
    // selected paths are kept among the free paths: a web that is freed, or stops being one,
    // leaves the selection.

    // Installs a path on its layer (listing and planting it), which makes it one of the free paths
    // when no part owns it, after those already on its layer. Not recorded for undo. Nothing for
    // null.
    void AddPegWeb(PegWeb* web);
    // The same, putting the path at `index` of the path list as far as its layer allows (its place
    // among its layer's free paths), at the end of its layer for kNotListed.
    void AddPegWebAt(PegWeb* web, std::size_t index);
    // Takes a path out of the design without deleting it: uninstalls it from its layer
    // (unplanting its copper), which takes it off the path list, and out of the selected paths.
    // Nothing for null.
    void RemovePegWeb(PegWeb* web);
    // Takes a path out of the selected paths, leaving it on its layer (and on the path list while
    // it is a free path). Every web leaving the model calls it for the design of its layer, so
    // that no selection keeps a freed web. Nothing for null; the web is not read.
    void UnlistPegWeb(PegWeb* web);
    // The index of a path in the path list; kNotListed when it is not a free path.
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    std::size_t PathIndex(const PegWeb* web) const;
    // The free paths, brought up to date; the list stays as it is until the next call.
    const std::list<PegWeb*>& AllPaths() const { return allPaths_.Current(); }
    // Every layer made for this design enters itself when it is made and leaves when it goes
    // (Layer's constructor and destructor): the free paths are read from these layers.
    void EnterLayer(Layer& layer);
    void LeaveLayer(Layer& layer);

    // The selection of single pegs. SelectPeg inserts the peg without marking it selected,
    // DeselectPeg removes it without unmarking it: the undo records keep the mark on the peg.
    void SelectPeg(LayerPeg& peg);
    void DeselectPeg(LayerPeg& peg);
    bool InSelectedList(const LayerPeg* peg) const;

    // Whether the part is in the selected parts.
    bool InSelectedList(const Part* part) const;

    // ---- Layers ----

    // Rebuilds every layer group: `copperLayers` copper layers (red on even, blue on odd indices),
    // two silk, mask and aux layers, one rats-nest layer, with their colours, default widths,
    // visibility and names; copper layer 1 becomes current; then sizes them to the board. Only for
    // a design with no copper and no parts (IsEmpty; asserted), since the layers they stand on go;
    // the undo log is made final first. Throws std::invalid_argument for a count below 1.
    void SetLayers(int copperLayers);
    // The width and height of a new board, the design's and its board view's alike: 10 inches.
    static constexpr int32_t kNewBoardSize = 10 * dotsPerInch;
    // Resizes every layer group and the name and origin layers to a board of that size (dots).
    void Resize(int32_t width, int32_t height);
    int32_t BoardWidth() const { return boardWidth_; }
    int32_t BoardHeight() const { return boardHeight_; }

    // The layer group of a type letter: 'L' copper, 'S' silk, 'M' mask, 'A' aux, 'R' rats nest;
    // null for any other letter.
    LayerGroup* WhichLayerGroup(char letter);
    LayerGroup& NormalLayerGroup() { return copper_; }
    LayerGroup& SilkLayerGroup() { return silk_; }
    // The silk group and the name index counter, as the parts of this design reach them.
    const PartHome& Home() const { return home_; }
    LayerGroup& MaskLayerGroup() { return mask_; }
    LayerGroup& AuxLayerGroup() { return aux_; }
    LayerGroup& RatsLayerGroup() { return rats_; }
    NameLayer& MyNameLayer() { return nameLayer_; }
    OriginLayer& MyOriginLayer() { return originLayer_; }

    // How far solder-mask openings grow beyond their copper pads on each side (dots).
    int32_t SolderMaskRing() const { return solderMaskRing_; }

    // Reads the bracketed sub-design prefix of a pin or part reference ("[1 2]U3-4") into
    // `indices`, emptied first.
    static void ExtractSubDesign(const std::string& reference, std::list<int>& indices);
    // Appends to `pins` the pins that `reference` (part "-" pin) names within the listed
    // sub-designs.
    void GatherNamedPins(const std::string& reference, const std::list<int>& subDesigns,
                         std::list<Pin*>& pins);
    // The index written for a pin in pin-change and pad-change records: 0 when the pin is alone
    // at its point (on the copper and mask layers, every sub-design), else minus its place among
    // the pins there in pin order (PinComp), pins of one name, hole and plating in place order
    // (PinPlaceOrder).
    int PinID(const Pin& pin) const;
    // Deletes one trace, undoably (OpCutTrace): when both ends keep traces or a pin pad, the piece
    // cut off becomes a path of its own (OpRestoreNewTracePegWeb); an end left with no trace and
    // no pin pad has its ties collapsed, the path it heads discarded and is discarded itself. A
    // pin pad is never discarded. Null is ignored.
    void RemovePathSegment(Trace* trace);
    // Deletes the whole chain through a trace, undoably: from each end, every loose end (no pin
    // pad, one trace) is cut off and discarded in turn, up to a peg where two or more traces or a
    // pin pad remain; a peg left with nothing is discarded with the path it heads. Null is
    // ignored.
    void RemoveEntirePath(Trace* trace);

    // ---- Design core: registry, name, rules, units, the layer stack and drawing ----

    // Every live design (documents' and part editors'), in order of creation; a design leaves it
    // when it is emptied or destroyed.
    static inline std::list<Design*> designList;
    // Lengths are shown in millimetres by default (the setup's "DefaultMetric").
    static inline bool defaultMetric = false;

    // DumpDesign, then the members go.
    ~Design();

    // The document's file name, used in output headers; empty at first.
    const std::string& Name() const { return name_; }
    // From a length-prefixed string (a length byte, then the bytes); null gives an empty name.
    void SetName(const unsigned char* lengthPrefixed);

    // Design rules (dots). The outer values hold for the first and last copper layer, the inner
    // ones for the others; both go on to the copper group's defaults. None marks the design dirty
    // or files an undo record: the command that changes them does.
    int32_t InnerTraceWidth() const { return innerTraceWidth_; }
    int32_t OuterTraceWidth() const { return outerTraceWidth_; }
    int32_t InnerTraceSpacing() const { return innerTraceSpacing_; }
    int32_t OuterTraceSpacing() const { return outerTraceSpacing_; }
    void SetTraceWidth(int32_t outer, int32_t inner);
    void SetSpacing(int32_t outer, int32_t inner);
    // A new ring rebuilds the mask pads of every part; the undo log is made final first, since its
    // records may point at the pads rebuilt. The same ring changes nothing.
    void SetSolderMaskRing(int32_t ring);
    // The shortest hatch stroke of web painting (dots).
    int32_t MinimumStroke() const { return minimumStroke_; }

    // Where the next duplicate or paste lands: the offset it is moved by, and the board point a
    // paste is placed at, each with the flag saying whether it is in force.
    const Peg& DuplicateOffset() const { return duplicateOffset_; }
    bool DuplicateFlag() const { return duplicateFlag_; }
    void SetDuplicateOffset(const Peg& offset) { duplicateOffset_ = offset; }
    // Adds `delta` to the duplicate offset.
    void AdjustDuplicateOffset(const Peg& delta);
    void SetDuplicateFlag(bool set) { duplicateFlag_ = set; }
    const Peg& PasteLocation() const { return pasteLocation_; }
    bool PasteFlag() const { return pasteFlag_; }
    void SetPasteLocation(const Peg& location) { pasteLocation_ = location; }
    void SetPasteFlag(bool set) { pasteFlag_ = set; }

    GerberOptions& MyGerberOptions() { return gerberOptions_; }

    // The net the rats-nest and plane commands work on; null for none. Not owned.
    Signal* GetCurrentSignal() const { return currentSignal_; }
    void SetCurrentSignal(Signal* signal) { currentSignal_ = signal; }
    // Deletes every net, before a new net list is read: its pins leave it, and its copper groups
    // are freed with no peg pointing at them, so that the pins can join the next list's nets; the
    // current net is cleared with them.
    void DumpNetList();

    // The part type of that name in this design's library (no other design is asked); null for
    // none.
    Part* LibraryType(std::string_view name) const;
    // The part types of the library in the byte order of their names.
    std::vector<Part*> LibraryByName() const;
    // The selected parts, in selection order (not owned).
    const std::list<PartPtr>& SelectedParts() const { return selectedParts_; }

    // Units. Dots to mils, millimetres and points; and back, rounded to the nearest dot (halves
    // to even), a value beyond the 32-bit range held at its nearest end and not a number giving 0.
    static double D_mil(int32_t dots) { return dots * 1000.0 / dotsPerInch; }
    static double D_mm(int32_t dots) { return static_cast<double>(dots) / dotsPerMM; }
    static double D_pt(int32_t dots) { return static_cast<double>(dots) / dotsPerPt; }
    static int32_t I_mil(double mils);
    static int32_t I_mm(double millimetres);
    static int32_t I_pt(double points);
    // Whether a length is best shown in millimetres: with defaultMetric, when it is a whole number
    // of hundredths of a millimetre (1000 dots); otherwise when it is not a whole number of tenths
    // of a mil (254 dots).
    static bool SeemsMetric(int32_t dots);

    // The layer being edited (marked selected); tools read its index and type from it.
    LayerReference& CurrentLayerReference() { return currentLayer_; }
    // Makes layer `index` of the current layer's group current (the old one deselected, the new
    // one selected); an index outside the group changes nothing.
    void SetCurrentLayer(int index);
    // Makes entry `index` (from 0) of LayerList current; an index past the end changes nothing.
    // Nothing is redrawn.
    void SelectIndexedLayer(int index);
    // The stacking order, front to back: front aux, front mask, front silk, copper 0 to n - 1,
    // back silk, back mask, back aux, then the rats-nest layer. ForAllLayers visits every layer
    // that exists in this order; LayerList appends them to `layers`, the rats-nest layer always.
    void ForAllLayers(LayerOp& op);
    void LayerList(std::list<LayerReference>& layers);
    // Walks the copper, silk, mask, aux and rats-nest groups in that order.
    void ForAllPegs(PegOperation& op);
    // Copies the path colours of another design's copper layers 0, 1 and last, and of both silk,
    // mask and aux layers, onto the same layers here.
    void CopyLayerColors(Design& other);
    // Reports on the diagnostic stream, layer by layer in group order (copper, silk, mask, aux,
    // rats nest), every peg and trace the strip index does not list as it should; changes
    // nothing.
    void CheckAllTraces();
    // Prints "Leaks: " and the live counts of traces, layer pegs, webs and ties to the diagnostic
    // stream when any of them is not zero.
    static void AssertNoLeaks();

    // No layer holds copper and no part is placed or deferred.
    bool IsEmpty() const;
    // The part editor's layer set-up: three copper layers (front, inner, back), all shown, named
    // without numbers, and the silk, mask and aux groups as SetLayers makes them; the rats-nest
    // layer stays, the board is not resized. Copper layer 1 becomes current. Only for an empty
    // design (asserted); the undo log is made final first.
    void SetEditPartLayers();
    // Empties the design: takes it off designList, makes the undo log final, deletes the copper
    // of every layer, destroys the placed and deferred parts, the part types and the nets, and
    // clears the label and origin indexes and the selection. Each owner frees its own: the
    // layers their free copper, the parts their pins, pads and webs.
    void DumpDesign();
    // Deletes the current copper layer with everything on it, unless it is the last copper layer
    // or no copper layer is current: the parts cut their paths on it and drop it (deferred parts
    // too, their pads on it freed); the later layers are named "Layer %d"; the layer before it (or
    // the new first) becomes current; the design is marked dirty. Not undoable: the undo log is
    // made final first.
    void DeleteLayer();
    // Inserts an empty copy of copper layer `index` before or after it, and the parts (placed and
    // deferred) copy their pads on it; every copper layer is named "Layer %d" and coloured
    // anew; the current layer stays the same layer; the design is marked dirty. Nothing for an
    // index outside the group. Not undoable: the undo log is made final first.
    void DuplicateLayer(int index, bool before);

    // Paints the board back to front: the layers from back aux to front aux, skipping the current
    // layer, then the current layer on top with its holes, the outer pin names the view shows,
    // the rats nest and the origin marks.
    void Draw(CTavrinView& view);
    // Paints printed page `page`: for a page above 0, layer page - 1 of the current layer's group
    // is current while it is drawn. Every layer from back aux to front aux, then the current
    // layer's holes and the rats nest; the current layer is given back after.
    void DrawPage(int page, CTavrinView& view);

    // ---- Moving, turning and flipping one placed part or free path ----
    // The way one part or path changes where it stands (the tools move and turn through these):
    // it leaves its layers' indexes, changes and is planted again, each step through an edit
    // record, so that the caller's bracket undoes it as one action. A locked part never moves,
    // turns or flips. Nothing is redrawn.

    // Moves a part by an offset (dots); the ties based on its pegs are adjusted before it is
    // planted again.
    void MovePart(Part& part, const Peg& by);
    // Turns a part about a centre by an angle (degrees, counter-clockwise); its ties stay as
    // they are. Throws std::invalid_argument for an angle that is not finite, before anything
    // changes.
    void TurnPart(Part& part, const Peg& centre, double angleDegrees);
    // Flips a part that can be reversed (Part::CanReverse) to the other board side about its own
    // origin (or the centre given), keeping its turn: a turned part is turned back, mirrored and
    // turned again. Its pegs leave their ties first.
    void FlipPart(Part& part);
    void FlipPart(Part& part, const Peg& centre);
    // Gives a part the attributes edited in the part attributes window, each only where it
    // differs from the part's, about the part's origin as it stands: the side (as FlipPart, when
    // the part can be reversed), then the turn, the origin (ties adjusted), the name (unless
    // blank), the value and the two label heights. Every change goes through an edit record, so
    // that the caller's bracket undoes all of them as one action. The attributes are the user's
    // explicit answer: a locked part takes them too, but for the side. Throws
    // std::invalid_argument for a turn that is not finite, before anything changes.
    void SetPartAttributes(Part& part, const PartAttributes& attributes);
    // Moves a path by an offset (dots); the ties based on its pegs are adjusted before it is
    // planted again.
    void MovePath(PegWeb& path, const Peg& by);
    // Turns a path about a centre by an angle (degrees, counter-clockwise); its pegs leave their
    // ties first. Throws std::invalid_argument for an angle that is not finite, before anything
    // changes.
    void TurnPath(PegWeb& path, const Peg& centre, double angleDegrees);

    // ---- Moving, turning, flipping and aligning the selection ----
    // Each walks the selected parts in list order, then the selected paths in list order, then
    // the selected pegs in set order. A locked part never moves, turns or flips. What changes
    // placement goes through edit records, so the caller's bracket undoes it as one action; the
    // ties are re-held through their own records. Nothing is redrawn unless said.

    // Moves the selection by an offset (dots) and adds the offset to the duplicate offset, which
    // is not recorded: undoing the move leaves it. The ties of every selected part (locked ones
    // too), path and peg are re-adjusted.
    void MoveSelected(const Peg& offset);
    // Turns the selection about a centre by an angle (degrees, counter-clockwise); the ties of
    // every selected part (locked ones too), path and peg turn with it, and a tie whose corner
    // peg the selection turned already only takes its new direction. Throws
    // std::invalid_argument for an angle that is not finite.
    void RotateSelected(const Peg& centre, double angleDegrees);
    // Flips every selected part as FlipPart does.
    void FlipSelected();
    // Turns the whole board over about the vertical line at half the view's image width: every
    // placed part, then the copper, silk, mask, aux and rats-nest groups (the rats lines follow
    // their pins); deferred parts stay. Not undoable: the undo log is made final first. Ends
    // with the view's FlipOver, which keeps the same board spot in view.
    void FlipOver(CTavrinView& view);
    // Align the selected parts on a pin (AlignBottom, AlignTop, AlignRight, AlignLeft: the pin of
    // smallest y, greatest y, greatest x, smallest x) or on their origins (AlignOriginVertical
    // moves vertically, AlignOriginHorizontal horizontally). The reference is the left-most (for
    // vertical moves) or top-most (for horizontal ones) such point of the locked selected parts,
    // else of all selected parts; only a strictly better candidate replaces it, so the first of
    // equals stays. Every unlocked part with that pin is moved onto the reference's line
    // (MovePart); a part without it takes no part. Then the changed webs are cleaned up.
    void AlignBottom(CTavrinView& view);
    void AlignTop(CTavrinView& view);
    void AlignRight(CTavrinView& view);
    void AlignLeft(CTavrinView& view);
    void AlignOriginVertical(CTavrinView& view);
    void AlignOriginHorizontal(CTavrinView& view);
    // Place each selected part's name label against its silk outline (the Part member of the
    // same name), through label records.
    void AlignNameVertBottom(CTavrinView& view);
    void AlignNameVertCenter(CTavrinView& view);
    void AlignNameVertTop(CTavrinView& view);
    void AlignNameHorizRight(CTavrinView& view);
    void AlignNameHorizCenter(CTavrinView& view);
    void AlignNameHorizLeft(CTavrinView& view);
    // Turns each selected part's upside-down name label the right way up
    // (Part::StandardizeText), through label records.
    void FixText(CTavrinView& view);
    // Locks (true) or unlocks each selected part with its sub-parts. Not recorded.
    void LockSelected(bool locked);

private:
    // The one walk behind the pin and origin alignments.
    enum class AlignOn { bottomPin, topPin, rightPin, leftPin, origin };
    void AlignSelected(AlignOn on, bool vertical, CTavrinView& view);
    // Calls a label member on each live selected part.
    void ForSelectedParts(void (Part::*member)(CTavrinView&), CTavrinView& view);

private:
    // Design core: the name, the current layer and net, the photoplot options, the web-painting
    // stroke and where the next duplicate or paste lands.
    std::string name_;
    int32_t minimumStroke_ = 12'700;
    // Names copper layer 0 from the start; SetLayers makes it current again.
    LayerReference currentLayer_{'L', 0, &copper_};
    Signal* currentSignal_ = nullptr;
    std::list<PartPtr> selectedParts_;
    GerberOptions gerberOptions_;
    Peg duplicateOffset_;
    bool duplicateFlag_ = false;
    Peg pasteLocation_;
    bool pasteFlag_ = false;
    // How many records the last whole-file read read whole.
    std::size_t recordsRead_ = 0;

    // SetLayers without its checks and flush (the constructor's set-up).
    void BuildLayerSet(int copperLayers);
    // The silk, mask and aux groups with their colours, widths, names and visibility.
    void BuildSideGroups();
    // Copper layer 0 becomes the current layer, marked selected.
    void MakeFirstCopperCurrent();

    LDocument* document_;
    // The outputs running (StKeepModifiedMark): while any runs, the modified flag stays as it is.
    friend class StKeepModifiedMark;
    int outputsRunning_ = 0;
    // The webs' read-back order while an StFixedWebOrder stands (FixedWebOrder); null otherwise.
    friend class StFixedWebOrder;
    std::unique_ptr<WebReadOrder> fixedWebOrder_;
    int32_t innerTraceWidth_ = 25'400;
    int32_t outerTraceWidth_ = 25'400;
    int32_t innerTraceSpacing_ = 25'400;
    int32_t outerTraceSpacing_ = 25'400;
    int32_t solderMaskRing_ = 25'400;
    // The free paths, read from the layers made for the design whenever they are walked:
    // `for (PegWeb* path : allPaths_)` walks the list brought up to date, as Current gives it.
    // Bringing it up to date also takes out of the selected paths every web that is not a free
    // path. Declared before the layer groups, so that their layers leave it while it stands.
    class PathList {
    public:
        explicit PathList(Design& design) : design_(design) {}
        std::list<PegWeb*>::const_iterator begin() const { return Current().begin(); }
        std::list<PegWeb*>::const_iterator end() const { return Current().end(); }
        const std::list<PegWeb*>& Current() const;
        // The layers made for the design, in the order they were made.
        std::vector<Layer*>& Layers() { return layers_; }
        const std::vector<Layer*>& Layers() const { return layers_; }

    private:
        Design& design_;
        // The list as last brought up to date; only read through Current.
        mutable std::list<PegWeb*> paths_;
        std::vector<Layer*> layers_;
    };
    PathList allPaths_{*this};
    // Appends the free paths in list order.
    void CollectFreePaths(std::vector<PegWeb*>& paths) const;
    // The selected webs; not owned.
    std::list<PegWeb*> selectedWebs_;
    // The selected single pegs; not owned.
    std::set<LayerPeg*, std::less<>> selectedPegs_;
    LayerGroup copper_{'L', 0, false};
    LayerGroup silk_{'S', 0, false};
    LayerGroup mask_{'M', 0, false};
    LayerGroup aux_{'A', 0, false};
    LayerGroup rats_{'R', 0, false};
    // What the label and origin indexes recorded of each planted part, and the placed parts
    // themselves, a chain through the records (changed by AddPart, AddPartAt, AddPartBefore,
    // RemovePart, HandOffPart and the design's end), so that whether a part is placed, and taking
    // it off, are looked up rather than found by a walk; made before the indexes, gone after them.
    PartListings partListings_;
    NameLayer nameLayer_{partListings_};
    OriginLayer originLayer_{partListings_};
    int32_t boardWidth_ = kNewBoardSize;
    int32_t boardHeight_ = kNewBoardSize;

    // ---- The design file: the whole-file reader and writer, the "Setup" block, skipping ----
public:
    // The most copper layers a design may have: "Setup" refuses a larger count.
    static constexpr int kMaxCopperLayers = 64;
    // Writes the design's sections, "Setup" to "End": the setup, the photoplot options, the part
    // types, the placed and then the deferred parts (their pegs numbered from a running counter
    // that starts at 0), the nets, the layer blocks, the pin, pad and mask-pad changes of the
    // placed parts, the free paths and floods (numbered from the same counter) and the ties.
    // Makes the part names unique and renames pins whose name stands for another net first.
    // Throws WriteError.
    void Write(SaveStream& out);
    // Reads a whole design file into this design (fresh, or emptied by a revert), record by
    // record, until "End", a "}" where a keyword is due, or the end of the text; then joins each
    // part's own copper to its pins, refreshes the view and marks the design dirty, with a note
    // alert when a part named a type the library lacks. An unknown word is passed over; a "{"
    // where a keyword is due starts a block that is skipped whole; "Tools" goes to the view's
    // palette. "PinChange", "PadChange" and "MaskPadChange" records right after a deferred part's
    // record are that part's changes (WriteDeferredChanges).
    // The undo log is made final on entry and on the way out, also when an error escapes. The
    // view must show this design. Throws ReadError (and its kinds) with the line and column; what
    // was read before stays. A text with bytes but no record of a design in it throws
    // NotADesignError at its end, having changed nothing; an empty text is an empty design.
    void Read(Token& token, CTavrinView& view);
    // The records the last Read read whole (one that failed is not counted).
    std::size_t RecordsRead() const { return recordsRead_; }
    // Passes over the text as Read does, up to its first record of a design, without reading
    // one: false for a text Read would refuse as not a design (NotADesignError), true for any
    // other, the empty text among them.
    static bool IsDesignText(Token& token);
    // The "Setup" block: the copper layer count, the default trace widths and spacings (one item
    // when inner and outer agree), the mask ring and the metric default.
    void WriteSetup(SaveStream& out) const;
    // Reads the block, entered with "Setup" current and returning with its "}" current. Unknown
    // words are passed over and a nested block skipped whole. "Layers" rebuilds the layer groups
    // of a design with no parts and no copper; a design that has some keeps its layers, with a
    // note alert when the count read differs. Throws SyntaxError without "{", ReadError for a
    // layer count outside 1 .. kMaxCopperLayers, a negative length, a bad number or a block cut
    // off by the end of the text.
    void ReadSetup(Token& token);
    // Skips one record of a design file, entered with its keyword current and returning with the
    // token after the record current. Throws ReadError ("Read Error") for a keyword that is no
    // record of the file, and the skippers' errors for a malformed or cut-off record.
    static void IgnoreOthers(Token& token);
    // Reads one "Path" or "FloodPath" record of a design text (the keyword current) as a free
    // path of the design, listed after the paths before it on its layer and numbered `counter`,
    // which then counts on; `subDesign` as PegWeb::Read takes it.
    void ReadListedPath(Token& token, int subDesign, int& counter);

    // ---- Partial files and imports: library, part list, net list, setup, sub-design, DXF ----
public:
    // The writers end with a line end, "End" and a line end; they throw WriteError.
    // One "Type" record per part type, in library order.
    void WriteLibrary(SaveStream& out);
    // The placed parts, a line end, the deferred parts, each numbered from a running peg counter
    // that starts at 0; the part names are made unique first.
    void WriteParts(SaveStream& out);
    // One "Signal" record per net; the part names are made unique first.
    void WriteNets(SaveStream& out);
    // The "Setup" block, a line end, and the layer blocks of the copper, silk, mask and aux groups.
    void WriteSeparateSetup(SaveStream& out);

    // The readers read records until "End", a "}" where a keyword is due, or the end of the text.
    // A record they do not take is skipped (IgnoreOthers: ReadError "Read Error" for a word that
    // is no record of a design file). They are not undoable: the undo log is made final on entry,
    // after each part and each DXF entity, and on the way out, also when an error escapes. An
    // error (ReadError and its kinds, with the line and column) leaves what was read before it.
    //
    // "Type" records enter the library (AddPartType); the design is marked dirty only when the
    // text ends with "End".
    void ReadLibrary(Token& token);
    // "Part" records merged by name into the placed and deferred parts (HandleNewPart); placed
    // text parts are not merged into. Then the parts join their own copper, the view is
    // refreshed, the design marked dirty, with a note alert when a placeholder type was made.
    void ReadParts(Token& token, CTavrinView& view);
    // Replaces the net list: every net is deleted, then the "Signal" records are read (a
    // reference naming no pin is ReadError (710, 9)); then the pins on no net are isolated, the
    // view refreshed and the design marked dirty.
    void ReadNets(Token& token, CTavrinView& view);
    // Both of the above from one text; placed text parts are merged into too.
    void ReadPartsAndNets(Token& token, CTavrinView& view);
    // "View" (to the view), "Setup" and the layer blocks; a design holding parts or copper keeps
    // its layer count (ReadSetup). The view is refreshed and the design marked dirty.
    void ReadSeparateSetup(Token& token, CTavrinView& view);
    // Merges a whole design text as a new sub-design n (one above the largest there is): its part
    // types, parts (unlocked; text parts keep their lock), pin, pad and mask-pad changes, nets
    // (named "[n]" + their name), paths and ties; its pegs are numbered from one above the
    // largest peg ID of the design. The view, tool, setup, photoplot and layer blocks are skipped.
    // The merged items become the selection.
    void ReadSubDesign(Token& token, CTavrinView& view);
    // The LINE and TEXT entities of a DXF drawing's ENTITIES section, in inches, onto the current
    // layer: a line as a freehand trace of the layer's default width and spacing, a text as a text
    // part (undoably filed, then made final). A coordinate or height whose dots fall outside the
    // 32-bit range is ReadError (708, 4) at its line.
    void ReadDXF(DXF_Token& token, CTavrinView& view);
    // Merges one part read from a part list: a part of the same name and type takes the new
    // value; a deferred one of another type is exchanged; a placed one of another type is
    // replaced where it stands when the user agrees (CTavrinView::GetReplacementOK); a new name is
    // placed or deferred. `names` (part name to part, live parts only) is kept up to date: a part
    // leaves it before it is destroyed. The new part is destroyed when it is not kept. The undo
    // log is made final.
    void HandleNewPart(Part* part, NameIndex<Part>& names, CTavrinView& view);
    // The reading behind ReadParts and ReadPartsAndNets: "Part" records merged by name, and with
    // `withNets` the net list replaced by the file's "Signal" records.
    void ReadPartList(Token& token, CTavrinView& view, bool withNets);

    // The comparisons: the file's records go into `fileSide`, the design's parts (nets) into
    // `designSide`, and both are pared down to their differences. Nothing in the design changes.
    // Other records are skipped as the readers skip them. Vias are left out of both sides (parts
    // of the design's via types, for a part list), and board text out of the parts. A read error
    // ends the file's side where it stands; the design's side is still gathered and both pared
    // before the error passes on, so that what was read and matches is left out.
    void CompareParts(Token& token, TestPartList& designSide, TestPartList& fileSide);
    void CompareNets(Token& token, TestNetList& designSide, TestNetList& fileSide);
    // One "Signal" record into a comparison list: its name (SyntaxError for "{" or a name of 80
    // bytes or more; ReadError (710, 10) for a name the list holds) and its references as they
    // stand.
    void ReadNewSignal(Token& in, TestNetList& list);

    // ---- Clipboard copy and paste of the selection ----
public:
    // Puts the selection on the clipboard as design text: the part types the selected parts use,
    // the selected parts with their pin and pad changes (relative to each part's origin, its pegs
    // numbered from 0), the selected paths, then "End". Sets the duplicate offset to (0, 0), so
    // that a paste lands on the copied items.
    void CopySelected();
    // Read one path record of pasted text each, entered with the keyword current and returning
    // with the record's "}" current. The undo log is made final before and after; a ReadError
    // takes back what the record had read (through the undo log, which is then made final) and
    // is passed on.
    // "Path" or "FloodPath": onto the current layer with `onCurrentLayer`, else onto the layer
    // the record names (ReadError (714, 1) when this design has none such); read moved by the
    // duplicate offset (its pin joins and ties find the pins where it lands), added and
    // selected.
    void HandlePastePath(Token& token, bool onCurrentLayer, CTavrinView& view);
    // "SPath" (a single leg, the cut tool's copy of a trace): onto the current layer, where the
    // text puts it, not selected.
    void HandleSPath(Token& token, CTavrinView& view);
    // "Path" or "FloodPath" where the record puts it, on the layer it names, not selected.
    void HandleReadPath(Token& token, CTavrinView& view);

    // ---- Cutting, deferring, grouping, ungrouping and painting the selection ----
public:
    // Removes the selected parts and paths through undo records; selected single pegs stay. When
    // a selected part has copper on its pins, or a net while not being a via, a caution (710, 5)
    // is asked once first, and Cancel ends the command with nothing changed. With `copyFirst` the
    // selection goes to the clipboard first. Such parts are cut free of their copper and taken
    // off their nets; vias go through RemoveVia, locked parts are cut like any other. The parts
    // leave the selection through records, so that undo selects them again.
    void CutSelected(CTavrinView& view, bool copyFirst);
    // Sends every selected part that is neither locked nor carrying copper back to the deferred
    // parts, its origin moved to (0, 0), through undo records; its ties go with records too. Parts
    // with copper stay placed. Every selected part ends unselected, through records, so that undo
    // selects them again in their order.
    void DeferSelected(CTavrinView& view);
    // Makes one group part of the selected parts and paths, placed at the view's reference origin
    // or, with `atSelectionCorner` and no selected peg on that origin, at the lower-left corner of
    // the selection's pegs. A selected part holding only a name gives the group its name and label
    // and is destroyed; otherwise the name is asked in dialog 2017, and Cancel or a blank name
    // ends the command with nothing changed. Parts with fewer than two items are absorbed, others
    // become sub-parts. Nothing happens when no part or path is selected. Not undoable: the undo
    // log is made final once the name is settled.
    void GroupSelectedParts(CTavrinView& view, bool atSelectionCorner);
    // Breaks every selected part into its paths, sub-parts and one-pin parts, and destroys it. Not
    // undoable: the undo log is made final first when a part is selected.
    void UngroupSelectedParts(CTavrinView& view);
    // Hatches the one selected path, a closed outline of one trace width crossing no trace or pin
    // pad, with horizontal strokes of its width and spacing on the current layer, held by a new
    // part; closed outlines of the current layer inside it are left out. Throws TvError (710,
    // 16 to 21) for a selection that does not fit, and TvError when the width and spacing leave
    // no room between strokes, each before anything changes. Not undoable: the undo log is made
    // final after the checks.
    void PaintSelectedWeb(CTavrinView& view);

private:
    // Empties the selected parts through records (OpSelectPart), so that undo selects them again
    // in their order; a handle to a destroyed part just leaves.
    void DeselectPartsThroughRecords();

public:
    // ---- Placed parts: AddPart, RemovePart and the placed-parts list ----
public:
    // Places a part: installs it in its layers (Part::Install), checks its plane pads, clears its
    // deferred flag, plants its name and origin marks and appends it to the placed parts. Not
    // recorded for undo. Nothing for null or for a part placed already.
    void AddPart(Part* part);
    // The same, putting the part at `index` of the placed parts (before the part there), at the
    // end for kNotListed or an index past the end: the undo of a removal puts it back in its place.
    void AddPartAt(Part* part, std::size_t index);
    // The same, putting the part just before `next` on the placed parts, at the end when `next`
    // is null or not placed. Takes no walk of the placed parts.
    void AddPartBefore(Part* part, const Part* next);
    // The part after a placed part on the placed parts; null for the last one or a part that is
    // not placed. Takes no walk of the placed parts.
    Part* PartAfter(const Part* part) const;
    // Takes a placed part out: its name and origin marks leave their layers, it leaves its layers
    // (Part::Extract) and the placed parts. The part is not destroyed. Nothing for null.
    void RemovePart(Part* part);
    // The index of a part among the placed parts; kNotListed when it is not placed.
    std::size_t PartIndex(const Part* part) const;
    // A new part of the type (Part::Instantiate) with that name, put at the point and placed
    // with AddPart; returns it. Null for a null type.
    Part* AddNewPart(Part* type, const std::string& name, const Peg& at);
    // Places a deferred part, undoably: it goes from the deferred to the placed parts, loses its
    // deferred flag, is installed in its layers and gets its name and origin marks. Nothing for
    // null or for a part that is not deferred.
    void PlacePart(Part* part);
    // Takes a via off the board, undoably: it leaves the selection, its pins are cut out of their
    // copper, its first pin leaves its net, its supports go, and the part is unplanted and
    // discarded. Nothing for a part
    // that is not a via.
    void RemoveVia(Part& part, CTavrinView& view);
    bool InPartList(const Part* part) const;
    // The handoff record's change: moves the part at index `was` of `from` to `to`, before the
    // part at index `place` (at the end for kNotListed or an index past the end). A null list is
    // this design's placed parts; the other is its deferred parts.
    void HandOffPart(std::list<PartPtr>* from, std::size_t was, std::list<PartPtr>* to,
                     std::size_t place);
    // The placed parts, in the order they were placed.
    PlacedPartList AllParts() const { return partListings_.Placed(); }
    // The order of every layer's webs as read back, while an output holds the design still
    // (StFixedWebOrder); null when none does, and each layer works its own order out.
    const WebReadOrder* FixedWebOrder() const { return fixedWebOrder_.get(); }

private:
    // Puts the part on the placed parts before `before` (at the end for null or a part not placed)
    // and marks it placed.
    void NotePlace(Part& part, const Part* before);
    // Clears the part's placed mark, takes it off the placed parts and drops its record unless an
    // index still holds it.
    void ForgetPlace(Part& part);
    // Calls `visit` with the placed parts and then with the deferred parts, each a range of
    // handles in its order.
    template <typename Visit> void VisitPartLists(Visit&& visit) const;

    // ---- The part-type library and the deferred parts ----
public:
    // The part type of that name in this design's library. A name this library does not hold is
    // looked up in the other designs of designList, in order: the first that holds it decides,
    // and a copy of its type (Part::CopyTemplate) is entered here with AddPartType, whose result
    // is returned. Null when no design holds the name, when the deciding entry is null, and for
    // null.
    Part* GetLibraryPart(const char* name);
    // Enters a new part type, which the library owns from then on, and returns the type the
    // library holds under its name: `type` itself, or an equal type already there (`type` is then
    // destroyed). A different type of that name becomes an old version under a suffixed name
    // (MakeUniqueLibraryName), removed at once when its number passes 10 and no part uses it.
    // Marks the design dirty when the library changes.
    Part* AddPartType(Part* type);
    // The part type vias are placed from: "VIA" from the library (GetLibraryPart, so also from
    // another open design), or, when no design holds one, a one-pin type with a 50-mil round pad
    // and a 20-mil hole made from its built-in text and entered in this library. Null when the
    // type found has no pin (the type stays in the library).
    Part* ViaPartType();
    // Renames an old version: its base name (the name up to its first "~") followed by "~n~"
    // with the smallest n from 1 that the library index does not hold; returns n. A type the
    // index lists is listed under its new name.
    int MakeUniqueLibraryName(Part& type);
    // Takes a part type out of the library and destroys it, unless a placed or deferred part or
    // another part type uses it: then a stop alert says so and nothing changes. Removing one
    // makes the undo log final, since a part the last action discarded may be of that type.
    void RemoveFromLibrary(Part* type);
    // Some placed or deferred part, or a sub-part of one, or a sub-part of another part type, has
    // this type; false for null.
    bool PartIsReferenced(const Part* type) const;
    // The part types in order of arrival.
    const std::vector<PartPtr>& LibraryParts() const { return library_.types; }
    // The parts read or made and not yet placed, and the end of that list.
    const std::list<PartPtr>& DeferredParts() const { return library_.deferred; }
    void AppendDeferredPart(Part& part);
    // Renames a part type and files it in the index under the new name. Nothing for null, and
    // nothing when another type of the library holds that name already: two types under one name
    // would write a library whose parts bind to the wrong type when it is read back. A type this
    // library does not hold is only renamed.
    void RenameLibraryPart(Part* type, const std::string& newName);
    // Counts for every part type its uses (Part::LibraryReferenceCount): the placed and deferred
    // parts of that type and their sub-parts of it, at any depth, and the sub-parts of it in the
    // other part types.
    void UpdateLibraryReferenceCount();
    // Removes, in library order, every part type whose count is 0 and whose name does not begin
    // with an apostrophe (RemoveFromLibrary), then has the library window brought up to date. A
    // type only a removed type used stays until the next pruning.
    void PruneLibrary(CTavrinView& view);
    // Makes a part type of the one selected part, relative to its origin, under the name the view
    // asks for (its type's name, or "Part_Type", proposed); the type goes through AddPartType and
    // the one returned becomes the part's type. Nothing unless CanTemplatize, or when the name is
    // cancelled. Not undoable: the undo log is made final first.
    void Templatize(CTavrinView& view);

    // Replaces a placed part by a new part of `type` in its place, with its name, value, side,
    // turn, sub-designs and labels, undoably: the new part is added, takes over the old one's
    // connections, and the old part leaves the selection, is isolated, loses its nets and ties,
    // and is discarded. Unless `keepTemplate`, the new part has no type (a void part).
    void ReplacePart(Part& old, Part& type, bool keepTemplate, CTavrinView& view);
    // The same with the library's type of that name, the new part keeping it as its type; marks
    // the design dirty. Nothing when the library has no such type, or when it is the part's own
    // type and the part has not been changed since it was made.
    void ReplacePart(Part& old, const std::string& typeName, CTavrinView& view);
    // Runs the replacement window on the selected parts; on OK empties the selection and replaces
    // each part paired with a type by a copy of that type entered in the library (ReplacePart,
    // undoably), then refreshes the view. Cancel changes nothing.
    void NewReplaceSelectedParts(CTavrinView& view);
    // Runs the replacement window on the deferred parts; each part paired with a type is replaced
    // in the deferred list by a new part of a copy of that type entered in the library, with the
    // old part's name, value, sub-designs and connections; the old part is destroyed. Not undoable:
    // the undo log is made final before, before each old part is destroyed, and after.
    void ReplaceDeferredParts(CTavrinView& view);
    // Brings every placed part whose type is a placeholder or an old version ("~n~" in its name)
    // up to the current type of its base name (GetLibraryPart, so also from another open design),
    // keeping its placement, names and connections; the old parts are destroyed, the selection
    // emptied. A part whose base name no design holds stays. Not undoable, as
    // ReplaceDeferredParts.
    void UpdateInplaceParts(CTavrinView& view);
    // The same for the deferred parts, the new ones appended to the deferred list.
    void UpdateDeferredParts(CTavrinView& view);
    // Writes the selected parts (with their pin and pad changes) and paths as design text and
    // pastes it back, moved by the duplicate offset (one grid step right and down the first
    // time). Out of memory while writing: a stop alert, nothing pasted.
    void DuplicateSelected(CTavrinView& view);
    // Reads clipboard or duplicated design text into the design, until "End", a "}" or the end
    // of the text, and selects what it adds (the selection is emptied first): part types, parts
    // and text parts (moved by the duplicate offset; the first one sets that offset so that it
    // lands on the paste location when one is set), paths ("Path", "FloodPath", "SPath") and the
    // pin and pad changes of the last part read (passed over before any part). With
    // `onCurrentLayer`, pasted paths go to the current layer. Not undoable: the undo log is made
    // final when it ends, also on an error. Throws ReadError (710, 7) for any other record, and
    // the records' read errors; what was pasted before an error stays.
    void Paste(Token& token, bool onCurrentLayer, CTavrinView& view);

private:
    // Owns the library and the deferred parts. Going (before the layers they may lie on), it
    // destroys the deferred parts, then the part types, each with its pins' webs.
    //
    // The index lists exactly the live types of `types`, each under its name: a type leaves it
    // before it is renamed or destroyed (RemoveFromLibrary, DumpDesign and the store's end are
    // the only places a library type is destroyed), so no look-up meets a dead one.
    struct PartStore {
        PartStore() = default;
        ~PartStore();
        PartStore(const PartStore&) = delete;
        PartStore& operator=(const PartStore&) = delete;

        NameIndex<Part> index;
        std::vector<PartPtr> types;
        std::list<PartPtr> deferred;
    };
    PartStore library_;
    // Destroys a part the design held, its pins' webs first.
    static void DestroyPart(Part& part);
    // Takes a deferred part off the deferred list; the part is not destroyed. False when the part
    // was not on it.
    bool RemoveDeferredPart(Part& part);
    // The last steps of both ReplacePart: the new part added and handed the old one's
    // connections, the old one deselected, isolated, its nets and ties removed, unplanted and
    // discarded.
    void ExchangePart(Part& old, Part& made, CTavrinView& view);
    // The type a placed or deferred part is brought up to by the update commands; null when it is
    // not a placeholder or old version, or when no design holds its base name.
    Part* UpdatedType(const Part& part);

    // ---- The Gerber set: the whole fabrication set in one folder ----
public:
    // The Gerber command's writer: shows the photoplot options dialog (GerberOptions::DialogOK)
    // under `dialogSuper`; Cancel ends the command with nothing written and no option changed,
    // OK stores the choices (a changed choice marks the design modified) and writes the set
    // (WriteGerberSet). The watch cursor shows meanwhile, and the cursor shown before comes back
    // on every exit. Returns how many files it wrote, 0 when cancelled. Throws WriteError.
    std::size_t WriteGerber(const std::filesystem::path& folder, bool showNames, bool showValues,
                            class LCommander* dialogSuper);
    // Writes the whole fabrication set into the existing `folder` with the photoplot options as
    // they stand, staged so that the folder ends with the whole new set or, on a failure, the
    // previous one (output/FabricationSet.h): the plots of the copper, silk, mask and aux groups
    // chosen by the options ("LAYER", "SILK", "MASK", "AUX" + layer number + ".GBR"; PlotImage
    // spans the flood background and gives the mirror axis), the drill files "DRILL.TXT" of the
    // plated holes and "NPTH.TXT" of the unplated ones (each when there are such holes),
    // "IPC356.TXT", "HoleReport.txt", "PIK.TXT", "BOM.TXT", and the paste plots "SPASTE" + number
    // + ".GBR" of the outer copper layers. Every file takes its coordinates from the datum. A
    // missing label glyph is reported once for the whole set. Every file of those names that
    // this run did not write (a layer now off or gone, the drill file of a board without holes)
    // is removed from the folder; nothing else there is touched. The modified mark is left as
    // it was (StKeepModifiedMark). Returns how many files it wrote. Throws WriteError.
    std::size_t WriteGerberSet(const std::filesystem::path& folder, bool showNames,
                               bool showValues);
    // The width and height (dots) of the image the plots are drawn on, from the origin: the
    // board's size, grown to take in everything on the copper, silk, mask and aux layers (pads to
    // their edges, traces to half their width), so that a board whose size no view block gave is
    // plotted whole.
    struct ImageSize {
        int32_t width = 0;
        int32_t height = 0;
    };
    ImageSize PlotImage();
    // The origin of every fabrication file: the position of the last pin named "S_DATUM" met
    // over the placed parts in list order (each part's sub-parts first); (0, 0) when there is
    // none.
    Peg Datum() const;
    // The name of the plot of a layer and whether it is mirrored, for the layers the photoplot
    // options write, in the order the set writes them; mirrored about x = PlotImage().width / 2.
    struct PlotLayer {
        std::string fileName;
        std::string layerName;
        bool mirrored = false;
    };
    std::vector<PlotLayer> PlotLayers() const;

    // ---- The EPS set and the milling set ----
public:
    // The PostScript command's writer: the photoplot options dialog as for the Gerber set (Cancel
    // writes nothing), then WritePostScriptSet. Returns how many files it wrote, 0 when
    // cancelled. Throws WriteError.
    std::size_t WritePostScript(const std::filesystem::path& folder, bool showNames,
                                bool showValues, class LCommander* dialogSuper);
    // Writes the EPS set into the existing `folder`, staged as the Gerber set is: the pictures of
    // the copper, silk and mask layers the photoplot options choose, mirrored as they say
    // ("LAYER", "SILK", "MASK" + layer number + ".EPS"), on the board's image (PlotImage), in
    // inches from the board's origin; the header's date from `clock` (empty: now). A missing label
    // glyph is reported once; set files this run did not write are removed; the modified mark is
    // left as it was. Returns how many files it wrote. Throws WriteError.
    std::size_t WritePostScriptSet(const std::filesystem::path& folder, bool showNames,
                                   bool showValues, const std::function<std::tm()>& clock = {});
    // Writes the milling set into the existing `folder`, staged likewise: "layer" + number +
    // ".sCAM" for every copper layer, the isolation tool `toolWidth` dots wide (above 0), the
    // odd-numbered layers mirrored about the board image's width (PlotImage). Shows the watch
    // cursor; the modified mark is left as it was. Returns how many files it wrote. Throws
    // WriteError, std::invalid_argument for a tool width of 0 or less.
    std::size_t WriteSCAM(const std::filesystem::path& folder, int32_t toolWidth);

private:
    // The photoplot options dialog in front of a set: false on Cancel; on OK the choices are
    // kept (a changed one marks the design modified) and the watch shows again.
    bool AskPlotOptions(class LCommander* dialogSuper);

    // ---- The DXF set and its hole report ----
public:
    // Writes the DXF set into the existing `folder`, staged so that the folder ends with the whole
    // new set or, on a failure, the previous one (output/FabricationSet.h): the holes drawing
    // "holes.dxf" and the hole report "HoleReport.txt" (only when the placed parts have drilled
    // holes), then "silk1.dxf", "silk2.dxf", "pads1.dxf", "pads2.dxf", "aux1.dxf" and "aux2.dxf".
    // A set file this run did not write is removed from the folder. Shows the watch cursor; the
    // modified mark is left as it was. Returns how many files it wrote. Throws WriteError.
    std::size_t WriteDXF(const std::filesystem::path& folder);
    // Writes "HoleReport.txt" into `folder`: the sizes of the drilled holes of the placed parts
    // with their marks on the holes drawing, counts and plating, the blank-marked size first.
    // No file is made when there are no holes. Throws WriteError.
    void Write_Hole_Report(const std::filesystem::path& folder);

    // ---- The fabrication files of the Gerber set ----
public:
    // The drilled holes of the placed parts, their sub-parts included.
    HoleTable CountHoles() const;
    // Writes the Excellon drill files into `folder`: "DRILL.TXT" of the plated holes and
    // "NPTH.TXT" of the unplated ones, each the tool table of its holes, then each tool's hits
    // part by part (sub-parts first), relative to the datum. A board house plates every hole of
    // a drill file, so no file holds both. The tools are numbered over both files, as the hole
    // report numbers them. No file is made for a kind of hole the board lacks. Throws
    // WriteError.
    void WriteDrillFile(const std::filesystem::path& folder);
    // Writes the hole report "HoleReport.txt" into `folder` in its Gerber form: a line for each
    // plot the options mirror (its file, layer and axis), then each tool's number, size, count
    // and plating. Always written; only the header when there are no holes. Throws WriteError.
    void Write_Gerber_Hole_Report(const std::filesystem::path& folder);
    // Writes the bare-board test netlist "IPC356.TXT" into `folder` in the fixed columns of
    // IPC-D-356: the header records (job, units, no panel), the nets' pin records, the
    // unconnected pins' records and the end record "999", relative to the datum. Throws WriteError,
    // writing nothing, when a net number or a pin position does not fit its record.
    void Write_IPC_356(const std::filesystem::path& folder);
    // Writes the bill of materials "BOM.TXT" into `folder`: one group per type and value.
    // Throws WriteError.
    void Write_BOM(const std::filesystem::path& folder);
    // Writes the pick-and-place list "PIK.TXT" into `folder`: one line per placed part with a
    // type other than "VIA", relative to the datum. Throws WriteError.
    void Write_PIK(const std::filesystem::path& folder);

    // ---- The nets and their name index ----
public:
    // Appends a net, which the design owns from then on, and enters it in the index under its
    // name. Nothing for null or for a net the design holds already.
    void AddSignal(Signal* signal);
    // Takes a net out of the design and gives it to the caller; it is no longer the current net.
    // Null for a net the design does not hold.
    std::unique_ptr<Signal> TakeOutSignal(Signal& signal);
    // The net of that name; null when there is none.
    Signal* GetNamedSignal(const std::string& name) const;
    // Renames the net "**Signal n**" with the smallest n from 1 that no net of the design has;
    // a net of the design is found by its new name from then on.
    void MakeUniqueSignalName(Signal& signal);
    // Renames a net; a net of the design is found by its new name from then on, and no longer by
    // its old one. The caller sees to it that no other net holds the name.
    void RenameSignal(Signal& signal, const std::string& name);
    // The nets, in the order they were added.
    using SignalList = std::vector<std::unique_ptr<Signal>>;
    const SignalList& Signals() const { return signals_; }

private:
    // Declared last, so the nets go before the copper and parts they reach. A design may hold
    // millions of nets: a vector and a flat index keep each to its own bytes; whether a net is
    // held is its own mark (Signal::HeldByDesign), so adding one need not look it up.
    SignalList signals_;
    NameIndex<Signal> signalIndex_;

    // ---- Drawing and moving paths ----
public:
    // Draws one freehand trace from `from` to `to` (dots) on the current layer, of that width and
    // spacing (dots), undoably; nothing when the two are equal. A freehand peg (NearestFreehandPeg)
    // lying exactly on a point with a slot free is used there: with one at each point in two
    // paths, the two are joined into one (neither stays selected); with one at `from` (also when
    // both lie in one path, which is not closed), a new peg at `to` is joined to it; with one at
    // `to`, a new peg at `from`; with none, a new path of two new pegs. A join the copper refuses
    // leaves everything as it was: no new peg stays, a path selected before is selected again.
    // The drawn path is redrawn.
    void Freehand(const Peg& from, const Peg& to, int32_t width, int32_t spacing,
                  CTavrinView& view);
    // Moves a connection between two pins (a rats-nest line, typically) onto the current copper
    // layer: straightens the trace (Trace::Straighten), then, when both ends are pin pads whose
    // pins have a pad on the current layer, cuts it and joins those two pads, undoably, and marks
    // the new trace's copper group (and what it reaches through planes) as the net's shown
    // group. Returns the new trace; null (after the straightening, nothing changed) when an end
    // is no pin pad, the current layer is no copper layer or a pin has no pad on it, and null
    // when the copper refuses the join, the cut taken back (DoOp::UndoNewerThan): the connection
    // stays whole, straightened.
    Trace* TransferToCurrentLayer(Trace& trace, CTavrinView& view);
    // Collapses the ties of a peg left without traces, discards the path it heads and the peg,
    // undoably.
    void DiscardLoosePeg(LayerPeg& peg, const LayerReference& layer);

private:
    // A new peg at the point, brought into the current layer undoably (OpRestorePeg).
    LayerPeg* BringInPeg(const Peg& at);

    // ---- Parts and pins by name, and the numbering the writers use ----
public:
    // The part name of a reference (part "-" pin): the text before its last "-" (all of it
    // without one), less a sub-design prefix "[" digits and blanks "]".
    static std::string ExtractPartName(const std::string& reference);
    // The text after the last "-" of a reference; empty without one.
    static std::string ExtractPinName(const std::string& reference);
    // The first placed part, else the first deferred part, that is or holds a part of that name;
    // null for none and for null.
    Part* GetNamedPart(const char* name);
    // How many times the part-name index behind the lookups was built whole, the first time
    // included: a rename elsewhere that rebuilt it would show here.
    std::uint64_t PartNameIndexBuilds() const { return partNameIndexBuilds_; }
    // The pin a reference names at a point: split at its first "-" into part and pin name; null
    // without a "-" and for null.
    Pin* GetNamedPin(const char* reference, const Peg& at);
    // Appends the placed parts, then the deferred parts, of that name and those sub-designs.
    void GatherNamedPart(const std::string& name, const std::list<int>& indices,
                         std::list<PartPtr>& parts);
    // A rename the user plans: the part and the name it is to take.
    struct PlannedRename {
        Part* part = nullptr;
        std::string name;
    };
    // The first rename of `renames`, in their order, whose name another part would hold once every
    // one of them is made: a placed or deferred part or a sub-part of one that keeps its name or
    // is renamed to it, or a second part of `renames` given the same name (the later entry of a
    // part given twice counts); null when there is none. The net readers put every part of one
    // name into that name's nets, so two parts of one name join their nets on reading back. A
    // part planned to keep its own name is not looked at; a swap of two names is no clash.
    const PlannedRename* ClashingRename(const std::vector<PlannedRename>& renames);
    // Name the part "PARTn" / "VIAn" with the smallest n from 1 that no part of the design has.
    void MakeUniquePartName(Part& part);
    void MakeUniqueViaName(Part& part);
    // Names a newly placed part from a proposal ("U1" when blank): the first of the proposal and
    // its successors (NextPartName) that no part of the design has. Answers the successor of the
    // name given, the proposal for the next part: with R taken, R gives R1 and answers R2.
    std::string NameFromProposal(Part& part, const std::string& proposal);
    // The name after `name`: its trailing run of digits counted up by one as decimal text, without
    // leading zeros ("C9" → "C10", "U0099" → "U100"), or "1" appended when it ends in no digit.
    // A run of any length counts up without overflow.
    static std::string NextPartName(const std::string& name);
    // The largest peg ID, and the largest sub-design index, of the placed and deferred parts and
    // the freehand paths; 0 when there is none.
    int32_t MaximumID() const;
    int MaximumSubDesignIndex() const;
    // Each placed part, then each deferred part, renames the pins whose name stands for another
    // net (Part::EnsureUniquePinNameSignals), each with a map of its own.
    void EnsureUniquePinNameSignals();
    // Numbers the pegs from 0: the placed parts, then the free paths of the aux, silk and copper
    // groups.
    void IndexAll();

private:
    // Keeps the part-name index in step with the placed and deferred parts.
    void IndexPartNames(Part& part);
    void UnindexPartNames(Part& part);
    // Rebuilds the index when one of its parts was renamed or regrouped since it was built.
    void RefreshPartNames();
    // Gives the part the first name of the stem and a number that no part has.
    void NameFirstFree(Part& part, const char* stem);
    // Renames the part to a name no part has, and enters it in the name index when it is listed.
    void RenameFree(Part& part, const std::string& name);
    // Name -> the placed and deferred parts that are or hold a part of that name, so that finding
    // a free name is not a walk over every part for every candidate.
    PartNameIndex partNames_;
    // Renames and sub-part changes of the parts the index holds (Part::SetNameIndexed): an
    // edit of another design's parts leaves this index as it is.
    std::uint64_t partNameChanges_ = 0;
    // What the parts of this design reach through one number (Part::SetNameLayer,
    // Part::SetNameIndexed).
    PartHome home_{&silk_, &partNameChanges_};
    std::uint64_t partNamesBuiltAt_ = 0;
    bool partNamesBuilt_ = false;
    std::uint64_t partNameIndexBuilds_ = 0;

    // ---- Hit tests, the selection and the current layer ----
public:
    // What lies under a board point: the nearest peg of a kind among the current layer's pegs
    // near the point (all visible layers but the masks for NearestVisiblePeg), the nearest
    // trace, the part whose pad contains the point. Null when there is none.
    LayerPeg* NearestPeg(const Peg& point);
    LayerPeg* NearestVisiblePeg(const Peg& point);
    LayerPeg* NearestPartPeg(const Peg& point);
    PinPeg* NearestPinPeg(const Peg& point);
    LayerPeg* NearestSignalPeg(const Peg& point);
    LayerPeg* NearestPotentialSignalPeg(const Peg& point);
    LayerPeg* NearestMovablePeg(const Peg& point);
    LayerPeg* NearestFreehandPeg(const Peg& point);
    Trace* NearestTrace(const Peg& point);
    Trace* NearestVisibleTrace(const Peg& point);
    Part* SelectedPart(const Peg& point);
    // The placed part whose name label, else value label, is strictly nearest; the first in list
    // order on a tie.
    Part* NearestNamePart(const Peg& point);

    // Inserts the pins of the pads exactly at the point on the copper, then the mask layers;
    // only those of that sub-design when it is above 0.
    void GatherPinsAt(const Peg& point, std::set<Pin*>& pins, int subDesign);
    // The peg of the selected parts and paths nearest the point lies exactly on it.
    bool SelectedMatchesPeg(const Peg& point);
    bool NoSelectedParts() const { return selectedParts_.empty(); }
    bool NoSelectedPaths() const { return selectedWebs_.empty(); }
    bool DeferredListEmpty() const { return library_.deferred.empty(); }
    bool SelectedListEmpty() const;
    bool InSelectedList(const PegWeb* web) const;
    // Some path is selected and every selected one is a flood.
    bool SelectedPathsFlooded() const;
    // ---- The selected paths and single pegs, read by the tools that drag the selection ----
    const std::list<PegWeb*>& SelectedWebs() const { return selectedWebs_; }
    const std::set<LayerPeg*, std::less<>>& SelectedPegs() const { return selectedPegs_; }
    // The selected single pegs in an order the design keeps rather than that of their addresses
    // (the set's): by layer, then point; pegs at one point of one layer by their webs' places on
    // the layer's list, then their places in the walk of their web from where the file starts
    // it. Moves plant them in this order (a layer meets its pegs in planting order), and the
    // drag's ghost draws them in it.
    std::vector<LayerPeg*> SelectedPegsInOrder() const;

    // Selection changes; none is recorded for undo.
    void SelectPart(Part* part);
    // The same, putting the part at `index` of the selected parts, at the end for kNotListed or an
    // index past the end.
    void SelectPartAt(Part* part, std::size_t index);
    // The index of a part among the selected parts; kNotListed when it is not selected.
    std::size_t SelectedPartIndex(const Part* part) const;
    // A path put back among the selected paths at `index` (at the end for kNotListed or an index
    // past the end), marked selected, without a redraw; nothing for null or a path selected
    // already. The undo of a removal selects a path again in its place.
    void SelectPegWebAt(PegWeb* web, std::size_t index);
    // The index of a path among the selected paths; kNotListed when it is not selected.
    std::size_t SelectedWebIndex(const PegWeb* web) const;
    void SelectPegWeb(PegWeb* web, CTavrinView& view);
    // Makes these parts, paths and single pegs the selection, the parts and paths in this order,
    // marking them and unmarking what leaves it, without a redraw (OpSetSelection). Null entries
    // are passed over.
    void ReplaceSelection(const std::vector<Part*>& parts, const std::vector<PegWeb*>& paths,
                          const std::vector<LayerPeg*>& pegs);
    // Inserts the peg into the selected pegs and marks it selected.
    void AddToSelectedPegs(LayerPeg* peg);
    // Toggles the selection of the outermost part under the point and redraws it.
    void SelectOnePart(const Peg& point, CTavrinView& view);
    // Toggle the selection of the placed parts / freehand paths in the area (on every layer, or
    // on the current one) and redraw them.
    void SelectParts(bool allLayers, const BigRect& area, CTavrinView& view);
    void SelectPegWebs(bool allLayers, const BigRect& area, CTavrinView& view);
    // Selects every placed part, every freehand path and every free peg; nothing is redrawn.
    void SelectAll();
    // Selects only what came in with sub-design `index`.
    void SelectSubDesign(CTavrinView& view, int index);
    // Makes every selected path a flood, or every one a plain outline when all are floods.
    void FloodSelectedPaths(CTavrinView& view);
    // Selects the placed part of that name alone and centres the view on it; a note alert when
    // it is deferred or unknown.
    void FindPart(const char* name, CTavrinView& view);
    void DeselectPart(Part* part);
    void DeselectAllParts(CTavrinView& view);
    void DeselectPegWeb(PegWeb* web, CTavrinView& view);
    void DeselectAllPegWebs(CTavrinView& view);
    void DeselectAllLayerPegs();

    // ---- Selection bookkeeping, stepping through nets, unique part names and part walks ----
    // None of these files an undo record.

    int NumberOfSelectedWebs() const { return static_cast<int>(selectedWebs_.size()); }
    // Exactly one part is selected.
    bool OnePartSelected() const { return selectedParts_.size() == 1; }
    // Exactly one part is selected, it is alive and it can become a part type.
    bool CanTemplatize() const;
    // A handle to the part is in the library / the deferred parts; false for null.
    bool InLibraryList(const Part* part) const;
    bool InDeferredList(const Part* part) const;
    // Adds the free pegs on a net inside the area (edges included) to the selected pegs, on
    // every layer or on the current one; then draws every selected peg in the current layer's
    // colour.
    void SelectUnsupportedPegs(bool allLayers, const BigRect& area, CTavrinView& view);
    // The net after / before the current one (from the first / the last without a current net)
    // that is not all connected; null past either end, without wrapping round, and when the
    // current net is not one of the design's.
    Signal* GetNextSignal();
    Signal* GetPreviousSignal();
    // Gives placed and deferred parts that share their sub-designs and name distinct names: the
    // first met keeps its name, a later one becomes name_1, name_2, ... (the first free number on
    // its name as it was). Parts with a net or copper come first, in list order; a part with
    // neither is renamed only when its name is taken by another part or by a name given here,
    // since reading the nets back would join every part of that name. Parts with neither net nor
    // copper that share a name only among themselves keep it.
    void MakeAllPartsUnique();
    // Appends the pins with a hole of every placed part, sub-parts included.
    void GatherHoledPins(std::list<Pin*>& pins) const;
    // Every net builds its rats nest, its pins in place order (PinPlaceOrder).
    void ConstructRatsNest();
    // The places of the pins of the placed and then the deferred parts, the order in which the
    // design lists pins wherever that order reaches a file or the screen.
    PinPlaces PinPlaceOrder() const;
    // Every placed part joins its own copper legs to its own pins (Part::SelfConnect); the view
    // must show this design.
    void SelfConnectParts(CTavrinView& view);
    // Gives back the spare room of the lists with an entry per installed or planted part, once a
    // part list is read: a list of millions of parts otherwise keeps up to a quarter spare.
    void TrimPartLists();

    // The current layer: its group's size, its colours, its plane settings. The plane setters
    // mark the design dirty and make the undo log final (pads change without records).
    int Layers() const;
    // Back to copper layer 0 when the current layer is not a copper layer.
    void GoToNormalLayer(CTavrinView& view);
    void SetCurrentColor(const RGBColor& color);
    void SetCurrentPadColor(const RGBColor& color);
    const RGBColor* GetCurrentColor() const;
    RGBColor GetFrontSilkColor() const;
    RGBColor GetBackSilkColor() const;
    void GetPlaneParameters(int32_t& annularRing, int32_t& voidRing, int32_t& surround) const;
    bool IsSignalPlane() const;
    void SetSignalPlane(bool plane);
    void MakeSignalPlane(int32_t annularRing, int32_t voidRing, int32_t surround);
    void MakeNoSignalPlane();

    // ---- Design checks and rats-nest control ----
public:
    // Before output: a caution alert naming the first problem only, of: a net not all connected,
    // traces left on the rats-nest layer, parts left deferred. Nothing when all is well.
    void FinalCheck();
    // The interference check of the current copper layer, asking about each fault in the view's
    // router dialog; the fixes are one undoable action.
    void CheckCurrentLayer(CTavrinView& view);
    // The same over every copper layer that is not a signal plane, front to back, each made
    // current while it is checked; the current layer is given back at the end. A quit ends the
    // check with the layer it stopped on current, the fixes made so far one undoable action.
    void CheckAllLayers(CTavrinView& view);
    // Centres the view between the first two pins (in the order of GatherHoledPins, the first
    // pin first) whose holes overlap; a note alert when none do.
    void FindOverlappingHoles(CTavrinView& view);
    // That first pair, found without comparing every pair: false when no two holes overlap (half
    // the sum of the diameters strictly above the distance of the centres).
    bool FirstOverlappingHoles(Pin*& first, Pin*& second) const;
    // Every net drops the pins that have left it, then every placed part isolates its pins on no
    // net.
    void IsolateUnusedPins(CTavrinView& view);
    // The rats nest of every net, or of the current net (nothing without one), removed or built.
    // Rats lines are kept outside the undo log, which is made final first.
    void DestroyRatsNest();
    void ConstructCurrentRatsNest();
    void DestroyCurrentRatsNest();
    // The clearance contours of the copper inside the one selected closed outline, drawn as the
    // webs of a new part at the outline's width and spacing. Not undoable: the undo log is made
    // final once the checks pass. Throws TvError (710, item) when the selection is not one
    // closed outline (16 none, 17 several, 18 open) or another trace (20) or a pin (21) crosses
    // it, ReadError (710, 19) when its traces differ in width and TvError (710, 22) in spacing;
    // nothing has changed then.
    void MoatWithinSelectedWeb(CTavrinView& view);
    // Runs the part-attributes window on the selected parts; refreshes the view when it applied
    // changes.
    void ShowPartAttributes(CTavrinView& view);

    // ---- The design file's small records: pin, pad and mask-pad changes, ties, sync indices ----
public:
    // The "PinChange" records of the placed parts' changed pins (Part::ReportPinChange, pins
    // named by PinID), then a line end.
    void WritePinChanges(SaveStream& out);
    // For a deferred part, which has no place on the board for the placed parts' records to find
    // its pins at: its "PinChange", "PadChange" and "MaskPadChange" records, to follow its own
    // record, relative to its origin, the first two naming each pin by the peg number of its pads
    // (Part::ReportPinChange and Part::ReportPadChanges without a design), the last by its
    // reference. Nothing for a placed part.
    static void WriteDeferredChanges(const Part& part, SaveStream& out);
    // The record readers, each entered with its keyword current and returning with the record's
    // closing "}" current. `subDesign` (0 for the design itself) limits the pins and pegs a record
    // names to those of that sub-design; with `deferred`'s part, the records are that part's
    // (DeferredChanges), whose pads stay off the board. A missing "{" or "}" throws SyntaxError, a
    // record cut off by the end of the text ReadError (708, 7), both with line and column; a pin
    // or peg that is not found drops the record silently.
    //
    // "PinChange": the pin's hole (its plane pads fitted to it, as the hole command does) and
    // "NoMask" (an undoable OpChangeSolderMask on a placed part); other words, and blocks after
    // them, are passed over.
    void ReadPinChange(Token& in, int subDesign, const DeferredChanges& deferred = {});
    // "PadChange": the pin's pad on a copper layer. A layer number outside the copper group
    // throws ReadError (711, 1), a word other than "P" and "Surround" after the pad ReadError
    // (710, 2).
    void ReadPadChange(Token& in, int subDesign, const DeferredChanges& deferred = {});
    // "MaskPadChange": the shapes of the pin pad nearest the point on a mask layer; the same
    // errors, the layer checked against the mask group. Of a deferred part, the mask pad on that
    // layer of the pin the record's reference names ("-" and the pin's name end it), the one at
    // the point among pins of one name.
    void ReadMaskPadChange(Token& in, const DeferredChanges& deferred = {});
    // "Tie": Supporter::Read on the copper group; a tie whose pegs are missing or unsound is
    // dropped.
    void ReadSupport(Token& in, int subDesign);
    // "SyncIndex": the index read must equal the running peg counter, else ReadError ("Read
    // Error").
    void ReadSyncIndex(Token& in, int counter);
    // "SyncIndex" "{" counter "}" and a line end.
    void WriteSyncIndex(SaveStream& out, int counter);
    // The pin a pin-change or pad-change record names by point and index, within `subDesign`
    // when above 0: the only pin there; with several, for an index <= 0 pin -index in the order
    // PinID numbers them (null past the last), for an index above 0 the pin whose pad carries
    // that peg ID at the point, else the first in that order. Null when no pin is there.
    Pin* IndexedPinAt(const Peg& point, int index, int subDesign);
    // A "Signal" record: the net of that name (prefixed "[n]" for a sub-design n above 0), made
    // and added when the design has none, and the pins its references name put in it
    // (Pin::SetSignal). A reference ending in "-" takes the next token as its pin name unless that
    // is the block's "}". A name of "{", or longer than 79 bytes, throws SyntaxError; a reference
    // naming no pin ReadError (710, 9) at the reference.
    void ReadNewSignal(Token& in, int subDesign, CTavrinView& view);
};

template <typename Visit> void Design::VisitPartLists(Visit&& visit) const {
    visit(AllParts());
    visit(library_.deferred);
}
