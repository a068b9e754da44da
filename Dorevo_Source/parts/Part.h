// Part: a part type of the library, a placed part or a group, with its pins, webs and labels.
#pragma once

#include "geometry/LayerReference.h"
#include "geometry/Peg.h"
#include "geometry/PegPool.h"
#include "parts/NameData.h"
#include "parts/PartHome.h"
#include "parts/PartName.h"
#include "parts/PartPtr.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BigRect;
class CTavrinView;
class DXF_File;
class Design;
class GerberFile;
class LayerGroup;
class PartPreview;
class PegOperation;
class PegWeb;
class Pin;
class PinPeg;
class PostscriptFile;
class SaveStream;
class Signal;
class Token;

// One class for three things, told apart by their fields:
// - a part type (a footprint of the design's library): no part type of its own; its pins are
//   template pins and each web carries a layer role mask (1 front, 2 inner, 4 back) in place of a
//   layer index, on the web's layer type ('L', 'S', 'A', 'M');
// - a placed part: an instance of its part type on real layers of the design's layer groups; a
//   void part is placed without a type and carries its own content; a group is a void part whose
//   content is sub-parts;
// - a sub-part of another part (its parent).
//
// Ownership: the part owns its pins and webs (Destroy deletes them; the destructor only releases
// the lists, the handles and the strings) and holds its sub-parts, its parent and its part type
// through counted handles (PartPtr). Its life ends through Destroy; its memory goes when the last
// handle lets go (PartPtr). Template pins read from a type record have no owner link; every other
// pin is added with appendPin. Lengths are dots, angles degrees. Live parts are counted.
//
// A design may hold millions of parts and types that are no more than a name and a place (a part
// list, a library read from a script), so the part itself keeps only what every part has; its
// pins, webs, sub-parts, value, note, sub-designs, parent, turn and pick location live in a block
// made when the first of them is set (Contents).
class Part {
public:
    // Placeholder part types by type name, shared by every design (made on first use).
    static std::map<std::string, PartPtr> fakeTemplateMap;
    // Set whenever a placeholder part type is asked for; the design readers clear and test it.
    static bool fakeTemplateFlag;

    // An empty part: deferred, on the front, alive, holding the creator's reference.
    Part();
    virtual ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // Stored in the block pool (PegPool): a part list of millions of parts costs each part its own
    // size, without the heap's header and rounding. Deleting a part gives back the size of its own
    // class (the destructor is virtual).
    static void* operator new(std::size_t size) { return PegPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { PegPool::Release(block, size); }

    // Parts constructed and not yet deleted (checked to be zero after every test that builds
    // parts).
    static int32_t Count() { return count_; }

    // Ends the part's life: destroys every live sub-part and lets go of the sub-parts, dumps and
    // deletes the webs (pin pads in them stay their pins'), deletes the pins, clears `alive` and
    // gives up the creator's reference (deleting the part when no handle holds it). The callers
    // take the pins off their nets first.
    void Destroy();
    // Destroy for a part whose copper no layer's strip index holds: a label laid out as
    // throw-away strokes to be drawn or plotted, or a part of a design whose layers have all been
    // emptied (DumpDesign). Nothing is looked up in the index, which on a crowded layer costs
    // more than laying the label out.
    void DestroyUnplanted();
    bool IsAlive() const { return alive_; }

    // ---- Containment: each refuses an item that belongs to another part ----

    void appendPin(Pin& pin);
    void appendWeb(PegWeb& web);
    void appendPart(Part& part);
    void removePin(Pin& pin);
    void removeWeb(PegWeb& web);
    void removePart(Part& part);

    // ---- Accessors ----

    // Lasts until the part is renamed or destroyed.
    std::string_view Name() const { return name_.View(); }
    const std::string& Value() const { return Seen().value; }
    const std::string& Note() const { return Seen().note; }
    void Rename(std::string_view name) {
        name_ = name;
        CountNameChange();
    }
    // The design whose name index holds this part as a placed or deferred part, or null for
    // none: a rename or a sub-part change below this part counts on that index's counter, so that
    // only that design's index is rebuilt. Set and cleared by the design; cleared when the part
    // is destroyed. The design is the one whose silk the labels go on once SetNameLayer ran.
    void SetNameIndexed(const PartHome* home);
    void Revalue(const std::string& value);
    void SetNote(const std::string& note);
    NameData& MyNameData() { return nameData_; }
    const NameData& MyNameData() const { return nameData_; }
    NameData& MyValueData() { return valueData_; }
    const NameData& MyValueData() const { return valueData_; }
    // Copies both label placements of `other`.
    void DuplicateNameData(const Part& other);
    const Peg& Origin() const { return origin_; }
    // Sets the field only; nothing moves.
    void SetOrigin(const Peg& origin) { origin_ = origin; }
    // The pick-and-place point of a part type, relative to its origin; (0, 0) for none.
    const Peg& PickLocation() const { return Seen().pickLocation; }
    void SetPickLocation(const Peg& location);
    double Rotation() const { return Seen().rotation; }
    // The rotation as the "Loc" block writes it, and so as a design read back holds it: brought
    // into [-180, 180] by whole turns. A part turned to 270 degrees is written at -90.
    double WrittenRotation() const;
    // Sets the field only (the undo of a turn puts the exact value back).
    void SetRotation(double rotation);
    bool FrontSide() const { return frontSide_; }
    bool IsLocked() const { return locked_; }
    bool IsDeferred() const { return deferred_; }
    bool IsFakeTemplate() const { return fakeTemplate_; }
    bool IsSelected() const { return selected_; }
    // The part type (null for a part type, a void part, a group, or a destroyed type).
    Part* PartTemplate() const { return partTemplate_.Ptr(); }
    void SetTemplate(Part* partTemplate) { partTemplate_ = partTemplate; }
    // The enclosing part of a sub-part; null at the top.
    Part* Parent() const { return Seen().parent.Ptr(); }
    int PinCount() const { return static_cast<int>(Seen().pins.size()); }
    int WebCount() const { return static_cast<int>(Seen().webs.size()); }
    const std::list<Pin*>& Pins() const { return Seen().pins; }
    const std::list<PegWeb*>& Webs() const { return Seen().webs; }
    const std::list<PartPtr>& SubParts() const { return Seen().subParts; }
    int32_t LibraryReferenceCount() const { return Seen().libraryReferenceCount; }
    void ResetLibraryReferenceCount();
    // Counts one more use of this part's type, if it has one, and of each live sub-part's, at
    // any depth.
    void IncrementLibraryReferenceCount();
    bool CanTemplatize() const { return true; }
    // Exact comparison with the name.
    bool IsNamed(std::string_view name) const { return name_.View() == name; }
    // The sub-designs (imports) the part came in through, outermost first.
    const std::list<int>& SubDesignIndices() const { return Seen().subDesignIndices; }
    // The last sub-design index; 0 for none.
    int TopSubDesignIndex() const;
    void PushSubDesignIndex(int index) { Made().subDesignIndices.push_back(index); }
    void ClearSubDesignIndices();
    void CopySubDesignIndices(const Part& other);
    // The label layer: once SetNameLayer ran, the silk layer of the part's side (the first of the
    // design's silk group on the front, the last on the back), and Reverse keeps it so; before,
    // copper layer 0 of no group.
    LayerReference NameLayerReference() const;

    // ---- Queries ----

    // The outermost enclosing part (this part at the top).
    Part* TopPart();
    // This part when its name matches, else the first match among the sub-parts, depth first.
    Part* GetNamedPart(const char* name);
    // The first own pin of that name exactly at `position`, then the sub-parts', depth first.
    Pin* GetNamedPin(const char* name, const Peg& position);
    Pin* GetFirstPin() const;
    // The sub-parts' answer first, then the first own pin's pad on that layer closely matching
    // the point; null when none.
    PinPeg* PinPegAtLocation(const Peg& point, LayerReference& layer);
    // The pin with the smallest y, largest y, smallest x, largest x among the sub-parts' answers
    // and the own pins; on a tie the first met (sub-parts first, list order) keeps its place.
    Pin* BottomPin();
    Pin* TopPin();
    Pin* LeftPin();
    Pin* RightPin();
    // Some sub-part, at any depth, has no part type.
    bool HasVoidSubPart() const;
    // Some pin of the part or of a sub-part has a net / is changed / carries a trace.
    bool HasSignal() const;
    bool HasChanged() const;
    bool HasConnection() const;
    // Not locked, and every sub-part and pin can be reversed.
    bool CanReverse() const;
    // Some sub-part, pin or web lies in the rectangle; with a layer, pins on that layer and only
    // webs on it count.
    bool InArea(const BigRect& area);
    bool InArea(const BigRect& area, LayerReference& layer);
    // The part's type, or a sub-part's (depth first), is `part`.
    bool DoesReference(const Part* part) const;
    // How many parts deep an instance of this part nests, counted as Instantiate will build it: 1
    // without sub-parts, else one more than the deepest sub-part, a typed sub-part counting as an
    // instance of its type. Counted no further than `limit`: a deeper part, and a chain of types
    // that comes back to a type on it, gives `limit` + 1. Each part and type is walked once.
    int NestingDepth(int limit) const;
    // One pin, no sub-parts, and a part type whose name begins with "VIA".
    bool IsVia() const;
    // No pins, webs or sub-parts: the part holds nothing but its labels.
    bool IsNameOnly() const {
        const Contents& held = Seen();
        return held.pins.empty() && held.webs.empty() && held.subParts.empty();
    }
    // Fewer than two items among its pins, webs and sub-parts together.
    bool Primitive() const {
        const Contents& held = Seen();
        return held.pins.size() + held.webs.size() + held.subParts.size() < 2;
    }
    // Equal sub-parts, pins, webs (compared by their written text) and label placements.
    bool operator==(const Part& other) const;
    bool operator!=(const Part& other) const { return !(*this == other); }
    // Appends the part types in use, inner ones first, each once.
    virtual void ListAllParts(std::list<PartPtr>& types, Design& design) const;
    // Appends this part when its name matches and its sub-design indices equal `indices`.
    void GatherNamedPart(const std::string& name, const std::list<int>& indices,
                         std::list<PartPtr>& parts);
    // Own pins, then the sub-parts' (depth first); only those with a hole; only those named.
    void GatherPins(std::list<Pin*>& pins) const;
    void GatherHoledPins(std::list<Pin*>& pins) const;
    void GatherNamedPins(const std::string& name, std::list<Pin*>& pins) const;
    // The sub-parts' pads first, then each pin's.
    void AddToPegList(std::list<PinPeg*>& pads) const;
    // The sub-parts' webs first, then each own web whose layer is visible.
    void AddToWebList(std::list<PegWeb*>& webs) const;
    // The largest peg ID of the sub-parts, pins and webs; 0 for none.
    int32_t MaxID() const;
    // Numbers the pegs: sub-parts first, then each pin, then each web (the counter advances per
    // pin and per web).
    void IndexPart(int& counter);
    // The sub-design indices separated by single blanks; empty for none.
    std::string SubDesignString() const;

    // ---- Building parts from parts ----

    // A new placed part made from this part type for the design's layers; not placed.
    Part* Instantiate(Design& design);
    // A new part type, a deep copy of this one (note and pick location included).
    Part* CopyTemplate();
    // A copy of this part's type put where this part is and installed into the design's layers;
    // null for a part without type. The copy is on no list of the design.
    Part* InstantiateTemplate(Design& design);
    // A new part type made from this placed part or group, relative to `reference`.
    Part* Templatize(const Peg& reference);
    // Takes the other part's name, value, place, side, rotation, sub-designs and labels.
    void Mimic(const Part& other);
    // Moves every web, sub-part and pin of `other` into this part; the moved pins are renamed to
    // the other part's name ("XX" when it is blank).
    void Consume(Part& other);
    // Exchanges pin data with `other`: pins of equal names first, then the leftovers in order.
    void SwapWith(Part& other);
    // Before a SwapWith that hands this part's copper to `other`: cuts each pad of this part out of
    // its traces, undoably, where the pin SwapWith pairs it with has no pad to take them (a part
    // with holes exchanged for a surface part). Such copper would stay on this part's pad while
    // the pin's copper group went to the other pin, splitting the group.
    void IsolatePadsOtherLacks(Part& other, CTavrinView& view);
    // Hands the webs, sub-parts and pins (each as a new one-pin void part) to the design and
    // takes this part out of it. UngroupDeep ungroups the sub-parts the same way.
    void Ungroup(Design& design, CTavrinView& view);
    void UngroupDeep(Design& design, CTavrinView& view);
    // Renames pins whose name already stands for another net ("1" + name, "2" + name, ...); a
    // renamed part loses its part type.
    void EnsureUniquePinNameSignals(std::map<std::string, Signal*>& names);

    // ---- Per-layer edits ----

    void DeleteLayer(LayerReference& layer);
    void DuplicateLayer(int n, bool before);
    // Joins the part's own copper legs to its own pins where they run between them.
    void SelfConnect(CTavrinView& view);

    // ---- Recursive walks: sub-parts first, then the own pins ----

    void CutAllPaths(LayerReference& layer);
    // Own pins only.
    void MakeSolderMasks(Design& design);
    void CheckPlanes();
    void IsolateAllPins(CTavrinView& view);
    // Pins without a net; a via is skipped whole.
    void IsolateUnusedPins(CTavrinView& view);
    // Takes every pin off its net, undoably.
    void RemoveAllSignals(CTavrinView& view);
    void DeleteWebs();
    void ReportPadChanges(SaveStream& out, const Peg& origin) const;
    void ReportPinChange(SaveStream& out, const Peg& origin, Design* design) const;
    void ReportMaskPadChanges(SaveStream& out, const Peg& origin) const;
    // The pins' and webs' pegs of the part and of every sub-part.
    void ForAllDeepPegs(PegOperation& op);
    // The own pins' pegs, then the own webs' pegs; the stop test is not asked.
    void ForAllPegs(PegOperation& op);
    // Puts the labels of the part and of its sub-parts, each on the silk of its own side.
    void SetNameLayer(Design& design);
    // Sets the flag, then the sub-parts'.
    void Lock(bool locked);
    // The sub-parts' first, then the flag.
    void SetDeferred(bool deferred);
    // This part's flag alone (the undo of SetDeferred gives each part its own back).
    void SetDeferredFlag(bool deferred) { deferred_ = deferred; }

    // ---- Part text ----

    // A new part type read from the record after "Type".
    static Part* NewPartTemplate(Token& token, Design& design);
    void ReadPartDefinition(Token& token, Design& design);
    // A new placed part read from the record after "Part".
    static Part* NewPart(Token& token, Design& design, int subDesign);
    // A new sub-part read from the record after "SubPart"; `inDefinition` inside a type.
    static Part* NewSubPart(Token& token, Design& design, int subDesign, bool inDefinition);
    void ReadDetails(Token& token, Design& design, int subDesign, bool inDefinition);
    void ReadWebDefinition(Token& token);
    void ReadSubDesignString(Token& token);
    void ReadPadChange(Token& token, Design& design);
    void ReadPinChange(Token& token, Design& design);
    // Skip a record: the type name, "{", the rest of the block.
    static void Ignore(Token& token);
    static void IgnorePartTemplate(Token& token);
    void WritePartDefinition(SaveStream& out) const;
    // The "Part" record.
    virtual void Write(SaveStream& out);
    void WriteSubPart(SaveStream& out, bool inDefinition) const;
    void WriteCommon(SaveStream& out, bool inDefinition) const;

    // ---- Labels ----

    void DrawName(CTavrinView& view);
    void RotateName(double angleDegrees, CTavrinView& view);
    void RotateValue(double angleDegrees, CTavrinView& view);
    void MoveNameBy(const Peg& offset, CTavrinView& view);
    void MoveValueBy(const Peg& offset, CTavrinView& view);
    void AlignNameVertBottom(CTavrinView& view);
    void AlignNameVertTop(CTavrinView& view);
    void AlignNameHorizLeft(CTavrinView& view);
    void AlignNameHorizRight(CTavrinView& view);
    void AlignNameVertCenter(CTavrinView& view);
    void AlignNameHorizCenter(CTavrinView& view);
    // Turns an upside-down name label the right way up over the same box, through label records
    // (OpSetLabel, and the name layer's records when the part is on it).
    void StandardizeText(CTavrinView& view);
    // The part's own name and value as DXF text; its sub-parts are written by the silk layers
    // that list them.
    void Write_DXF_Text(DXF_File& file);
    void SetupGerberName(GerberFile& file, const NameData& label, const std::string& text,
                         Design& design);
    void WriteGerberName(GerberFile& file, const NameData& label, const std::string& text,
                         Design& design);
    void WritePostScriptName(PostscriptFile& file, const NameData& label, const std::string& text,
                             Design& design);

    // ---- Fabrication output: each recurses into the live sub-parts first ----

    // Sets `datum` to the position of every own pin named exactly "S_DATUM", so the last one met
    // wins; left alone when there is none.
    void FindSDatum(Peg& datum) const;
    // A drill hit (GerberFile::DrillAt) relative to the datum for each own pin of that hole size
    // (dots) and plating. A hit the writer cannot hold is a WriteError naming the pin.
    void WriteDrill(GerberFile& file, int holeSize, bool plated, const Peg& datum) const;
    // Raises the count of each own pin's hole key: the hole size (dots), negated when unplated;
    // a key of 0 (no hole) is not counted.
    void CountHoles(std::map<int, int>& holes) const;
    // A cross at each own pin with a hole key, and beside it the key's mark (the low byte of its
    // entry in `marks`) unless that is a blank or there is none.
    void Write_DXF_Holes(DXF_File& file, const std::map<int, int>& marks) const;
    // Each own pin's pads on that layer.
    void Write_DXF_Pads(DXF_File& file, const LayerReference& layer) const;
    // Each own web on that layer, walked by the DXF plot operation.
    void Write_DXF_Web(DXF_File& file, const LayerReference& layer) const;
    // The IPC-D-356 record of each own pin in no net, relative to the datum.
    void Write_Unused_IPC_356(GerberFile& file, const Peg& datum) const;
    // The part's pick-and-place line (no recursion), coordinates in inches relative to the datum;
    // nothing for a part without type or of the type named exactly "VIA". Control characters of
    // the designator and type name are written as blanks, so the line keeps its ten fields.
    void Write_PIK(GerberFile& file, const Peg& datum) const;

    // ---- Placeholder part types ----

    // The placeholder for a missing type name, made and registered on first use.
    static Part* FakeTemplate(const std::string& name);
    static void SetFakeTemplateFlag(bool flag);
    static bool FakeTemplateFlag();
    // Destroys every live placeholder and empties the registry (at exit).
    static void DumpFakeTemplates();

    // ---- Transforms, placement and drawing ----

    void MoveBy(const Peg& offset);
    void MoveBy(int dx, int dy);
    void PositionAt(const Peg& target);
    void Rotate(const Peg& centre, double angleDegrees);
    // Flips the part to the other side of the board about `point`.
    virtual void Reverse(const Peg& point);
    // The whole-board flip; the webs and pegs are the design's.
    void RealReverse(const Peg& point);
    // The flip of a part type (role masks exchange front and back).
    void TemplateReverse(const Peg& point);
    void RemoveSupport();
    void AdjustSupports();
    void RotateSupports(const Peg& centre, double angleDegrees);
    void Plant();
    void Unplant();
    void FakePlant(bool planted);
    // Lists the part's copper, labels and pads on their layers: the live sub-parts first, then
    // each pin's pads (Pin::InstalledPads; a pad lists its own web while no copper joins it),
    // then the part's own webs.
    void Install();
    // The webs Install lists, in its order: the pads' webs of pads no copper joins, and the
    // part's own webs, the live sub-parts' first.
    void GatherInstalledWebs(std::vector<PegWeb*>& webs) const;
    void Extract();
    void PlantOrigin(Design& design);
    void UnplantOrigin(Design& design);
    void PlantName(Design& design);
    void UnplantName(Design& design);
    void MarkSelected(bool selected);
    void Draw(CTavrinView& view);
    void DrawSupports(CTavrinView& view);
    void DrawPinNames(CTavrinView& view);
    void DrawPreview(PartPreview& preview);

private:
    // Destroy's work; `mayBePlanted` false skips the strip index lookups of the dump.
    void EndLife(bool mayBePlanted);
    // Counts a change of the names this part holds on the counter of its top part's index.
    void CountNameChange();

    friend class PartPtr;
    friend class PartListings;
    friend class NameLayer;
    friend class OriginLayer;
    // Sets and clears placed_.
    friend class Design;

    // Ungroup, and with `deep` UngroupDeep.
    void UngroupInto(Design& design, CTavrinView& view, bool deep);
    // Turns the label layer over to the other side's silk, moving the part's listing with it.
    void FlipNameLayer();

    static inline int32_t count_ = 0;

    // The holds of the handles; 1 is the creator's reference, which Destroy gives up.
    int32_t refCount_ = 1;
    // The number of the part's record in its design's listing table (PartListings), which alone
    // sets it; the table checks it names this part.
    mutable std::uint32_t listingSlot_ = static_cast<std::uint32_t>(-1);
    // Cleared by Destroy.
    bool alive_ : 1 = true;
    // Set by Install, cleared by Extract: a part without it is on no label layer's list, which
    // turning it over need not search (a file's parts on the back are turned before placing).
    bool installed_ : 1 = false;

protected:
    bool frontSide_ : 1 = true;
    bool locked_ : 1 = false;
    bool deferred_ : 1 = true;
    bool fakeTemplate_ : 1 = false;
    bool selected_ : 1 = false;
    // The label layer is the last of its group (NameLayerReference).
    bool nameOnBack_ : 1 = false;
    // Planted in its design's label index (NameLayer) and origin index (OriginLayer), which keep
    // the rest of what they know of it in their table (PartListings). A part is planted in at
    // most one index of each kind: its own design's.
    bool labelsPlanted_ : 1 = false;
    bool originPlanted_ : 1 = false;
    // On its design's placed parts, its place there kept in the same table (PartListing).
    bool placed_ : 1 = false;
    // SetNameLayer ran: the labels go on the silk of `home_`.
    bool onSilk_ : 1 = false;
    // The name index of `home_` holds the part (SetNameIndexed).
    bool nameIndexed_ : 1 = false;
    // The number of the design's silk group and name index counter (PartHome), as the marks above
    // say which of them are in force; PartHome::kNone before either is. It fills the room the
    // marks leave before the name.
    std::uint32_t home_ = PartHome::kNone;

    // What most parts of a large design lack; an empty set of it is no block at all.
    struct Contents {
        // Owned.
        std::list<Pin*> pins;
        std::list<PartPtr> subParts;
        // Owned.
        std::list<PegWeb*> webs;
        std::list<int> subDesignIndices;
        std::string value;
        std::string note;
        Peg pickLocation;
        PartPtr parent;
        // Degrees; most parts of a part list stand unturned.
        double rotation = 0.0;
        int32_t libraryReferenceCount = 0;
    };
    // The contents, or an empty set of them when none was made yet.
    const Contents& Seen() const;
    // The contents, made on first use.
    Contents& Made();

    PartName name_;
    NameData nameData_{0, 0.0};
    NameData valueData_{0, 0.0};
    Peg origin_;
    PartPtr partTemplate_;
    std::unique_ptr<Contents> contents_;
};

// The one owner of a part just made and placed nowhere yet: when it goes out of scope still
// holding the part (a cancelled drag, an error before the part was handed on), it destroys the
// part, its pins' webs first, so that nothing of it is left. Release hands the part on.
class UnplacedPart {
public:
    explicit UnplacedPart(Part* part) : part_(part) {}
    ~UnplacedPart();
    UnplacedPart(const UnplacedPart&) = delete;
    UnplacedPart& operator=(const UnplacedPart&) = delete;

    Part* Get() const { return part_; }
    Part* operator->() const { return part_; }
    Part* Release() {
        Part* part = part_;
        part_ = nullptr;
        return part;
    }

private:
    Part* part_;
};
