// The board model of one document.
#pragma once

#include "geometry/DesignUnits.h"
#include "geometry/LayerGroup.h"
#include "geometry/NameLayer.h"
#include "geometry/OriginLayer.h"
#include "parts/PartPtr.h"
#include "parts/Signal.h"

#include <cstdint>

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

class LDocument;
class LayerPeg;
class Part;
class PegWeb;
class Pin;
class Trace;

// The board model of one open document, or the private design of a part editor (no document).
// It owns the part-type library, the parts, the freehand paths (through their layers), the nets,
// the selection and the layer groups; its dirty state lives in its document.
//
// So far it carries the unit constants, its document's dirty flag, the path and selected-path
// lists with AddPegWeb and RemovePegWeb, the selected pegs, the five layer groups with the name
// and origin layers, and the solder-mask ring. The pin lookups the path reader calls are declared
// and throw std::logic_error until the design's parts exist.
class Design : public DesignUnits {
public:
    // `document` (not owned) may be null: the part editor's design. Builds 4 copper layers and the
    // other groups (SetLayers) on a board of 10 by 10 inches.
    explicit Design(LDocument* document = nullptr);
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    // The document's modified flag; nothing (false) without a document.
    void SetDirty(bool dirty);
    bool IsDirty() const;

    // Installs a path on its layer (listing and planting it) and, when no part owns it, appends it
    // to the path list unless it is there already. Not recorded for undo. Nothing for null.
    void AddPegWeb(PegWeb* web);
    // The same, listing the path at `index` of the path list (at its end when past it).
    void AddPegWebAt(PegWeb* web, std::size_t index);
    // Takes a path out of the design without deleting it: uninstalls it from its layer
    // (unplanting its copper) and removes it from the path list and the selected paths. Nothing
    // for null.
    void RemovePegWeb(PegWeb* web);
    // Takes a path off the path list and the selected paths, leaving it on its layer. Nothing
    // for null.
    void UnlistPegWeb(PegWeb* web);
    // The index of a path in the path list; kNotListed when it is not on it.
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    std::size_t PathIndex(const PegWeb* web) const;
    // The freehand paths, in the order they were added.
    const std::list<PegWeb*>& AllPaths() const { return allPaths_; }

    // The selection of single pegs. SelectPeg inserts the peg without marking it selected,
    // DeselectPeg removes it without unmarking it: the undo records keep the mark on the peg.
    void SelectPeg(LayerPeg& peg);
    void DeselectPeg(LayerPeg& peg);
    bool InSelectedList(const LayerPeg* peg) const;

    // ---- Layers ----

    // Rebuilds every layer group: `copperLayers` copper layers (red on even, blue on odd indices),
    // two silk, mask and aux layers, one rats-nest layer, with their colours, default widths,
    // visibility and names; then sizes them to the board. The copper of the old layers goes with
    // them: the undo log must hold nothing that points at it.
    void SetLayers(int copperLayers);
    // Resizes every layer group and the name and origin layers to a board of that size (dots).
    void Resize(int32_t width, int32_t height);
    int32_t BoardWidth() const { return boardWidth_; }
    int32_t BoardHeight() const { return boardHeight_; }

    // The layer group of a type letter: 'L' copper, 'S' silk, 'M' mask, 'A' aux, 'R' rats nest;
    // null for any other letter.
    LayerGroup* WhichLayerGroup(char letter);
    LayerGroup& NormalLayerGroup() { return copper_; }
    LayerGroup& SilkLayerGroup() { return silk_; }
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
    // at its point, else minus its place among the pins there in pin order. Throws
    // std::logic_error until the design lists its parts.
    int PinID(const Pin& pin) const;
    // Deletes one trace, undoably: the pieces either side stay, an end left with no trace and no
    // pin pad is discarded. Null is ignored. Throws std::logic_error until the design keeps its
    // parts and paths.
    void RemovePathSegment(Trace* trace);
    // Deletes the whole chain through a trace, undoably, up to the pegs where other traces or a
    // pin pad remain. Null is ignored. Throws std::logic_error until the design keeps its parts
    // and paths.
    void RemoveEntirePath(Trace* trace);

private:
    LDocument* document_;
    int32_t innerTraceWidth_ = 25'400;
    int32_t outerTraceWidth_ = 25'400;
    int32_t innerTraceSpacing_ = 25'400;
    int32_t outerTraceSpacing_ = 25'400;
    int32_t solderMaskRing_ = 25'400;
    // The freehand webs (owned by no part).
    std::list<PegWeb*> allPaths_;
    // The selected webs; not owned.
    std::list<PegWeb*> selectedWebs_;
    // The selected single pegs; not owned.
    std::set<LayerPeg*, std::less<>> selectedPegs_;
    LayerGroup copper_{'L', 0, false};
    LayerGroup silk_{'S', 0, false};
    LayerGroup mask_{'M', 0, false};
    LayerGroup aux_{'A', 0, false};
    LayerGroup rats_{'R', 0, false};
    NameLayer nameLayer_;
    OriginLayer originLayer_;
    int32_t boardWidth_ = 25'400'000;
    int32_t boardHeight_ = 25'400'000;

    // ---- Placed parts: AddPart, RemovePart and the placed-parts list ----
public:
    // Places a part: installs it in its layers (Part::Install), checks its plane pads, clears its
    // deferred flag, plants its name and origin marks and appends it to the placed parts. Not
    // recorded for undo. Nothing for null or for a part placed already.
    void AddPart(Part* part);
    // Takes a placed part out: its name and origin marks leave their layers, it leaves its layers
    // (Part::Extract) and the placed parts. The part is not destroyed. Nothing for null.
    void RemovePart(Part* part);
    bool InPartList(const Part* part) const;
    // The placed parts, in the order they were placed.
    const std::list<PartPtr>& AllParts() const { return allParts_; }

private:
    std::list<PartPtr> allParts_;

    // ---- The part-type library and the deferred parts ----
public:
    // The part type of that name in this design's library; null when it has none (or for null).
    Part* GetLibraryPart(const char* name);
    // Enters a new part type, which the library owns from then on, and returns the type the
    // library holds under its name: `type` itself, or an equal type already there (`type` is then
    // destroyed). A different type of that name becomes an old version under a suffixed name
    // (MakeUniqueLibraryName), removed at once when its number passes 10 and no part uses it.
    // Marks the design dirty when the library changes.
    Part* AddPartType(Part* type);
    // Renames an old version: its base name (the name up to its first "~") followed by "~n~"
    // with the smallest n from 1 that the library index does not hold; returns n. The index is
    // not re-keyed.
    int MakeUniqueLibraryName(Part& type);
    // Takes a part type out of the library and destroys it, unless a placed or deferred part uses
    // it: then a stop alert says so and nothing changes.
    void RemoveFromLibrary(Part* type);
    // Some placed or deferred part, or a sub-part of one, has this type; false for null.
    bool PartIsReferenced(const Part* type) const;
    // The part types in order of arrival.
    const std::list<PartPtr>& LibraryParts() const { return library_.types; }
    // The parts read or made and not yet placed, and the end of that list.
    const std::list<PartPtr>& DeferredParts() const { return library_.deferred; }
    void AppendDeferredPart(Part& part);

private:
    // Owns the library and the deferred parts. Going (before the layers they may lie on), it
    // destroys the deferred parts, then the part types, each with its pins' webs.
    struct PartStore {
        PartStore() = default;
        ~PartStore();
        PartStore(const PartStore&) = delete;
        PartStore& operator=(const PartStore&) = delete;

        std::map<std::string, PartPtr> index;
        std::list<PartPtr> types;
        std::list<PartPtr> deferred;
    };
    PartStore library_;

    // ---- The nets and their name index ----
public:
    // Appends a net, which the design owns from then on, and enters it in the index under its
    // name. Nothing for null or for a net the design holds already.
    void AddSignal(Signal* signal);
    // The net of that name; null when there is none.
    Signal* GetNamedSignal(const std::string& name) const;
    // Renames the net "**Signal n**" with the smallest n from 1 that no net of the design has.
    void MakeUniqueSignalName(Signal& signal);
    // The nets, in the order they were added.
    const std::list<std::unique_ptr<Signal>>& Signals() const { return signals_; }

private:
    // Declared last, so the nets go before the copper and parts they reach.
    std::list<std::unique_ptr<Signal>> signals_;
    std::map<std::string, Signal*, std::less<>> signalIndex_;
};
