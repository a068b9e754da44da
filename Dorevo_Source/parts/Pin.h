// Pin: a part's pin with its pads on every layer, its interned name, its net and its text forms.
#pragma once

#include "geometry/InlineVector.h"
#include "geometry/PegPool.h"
#include "parts/PartPtr.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class BigRect;
class CTavrinView;
class Design;
class DXF_File;
class GerberFile;
class LayerPeg;
class LayerReference;
class PadType;
class PadTypeFamily;
class PadTypeFamilyContainer;
class Part;
class PartPreview;
class Peg;
class PegOperation;
class PinPeg;
class SaveStream;
class Signal;
class SuperWeb;
class Token;

// A part's pin: the stack of its pads (one PinPeg per layer, null where it has none), the two
// solder-mask openings, the rats-nest pad, the drill hole, its name and its net.
//
// A template pin (of a part type) has exactly three stack entries whose layer references carry the
// masks 1 (front), 2 (inner) and 4 (back), and no mask or rats pads. A placed pin has one entry
// per copper layer of its design, index 0 the front, and always a rats pad. The pin owns every
// pad (each has the pin as its owner) and detaches each before deleting it; each pad has its own
// one-peg web until copper joins it to others. The pin's reference pad is AnyPeg: its position,
// super web and layer group are the pin's. The net is not owned.
//
// Names are interned in Pin::nameList, shared by every pin of every design; the pin keeps an index
// into it (32 bits). Lengths are dots.
class Pin {
public:
    // The interned pin names; entries are never removed.
    static std::vector<std::string> nameList;
    // The index of the name in nameList, appending it when absent.
    static int32_t GetPinNameIndex(const std::string& name);

    Pin() { ++count_; }
    // Detaches and deletes every pad; the part is not told.
    ~Pin();
    // The pins alive (checked to be zero after every test that builds copper).
    static int32_t Count() { return count_; }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;
    // Stored in the block pool (PegPool).
    static void* operator new(std::size_t size) { return PegPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { PegPool::Release(block, size); }

    // ---- Name ----

    void SetName(const std::string& name);
    const std::string& Name() const;
    int32_t NameIndex() const { return nameIndex_; }
    // Exact, case-sensitive comparison with the name.
    bool IsNamed(const std::string& name) const { return Name() == name; }

    // ---- Queries ----

    // The first pad of the stack from the front; null without pads.
    PinPeg* AnyPeg() const;
    // The reference pad's position; (0, 0) for a pin without pads.
    Peg Position() const;
    int32_t X() const;
    int32_t Y() const;
    SuperWeb* GetSignalWeb() const;
    Signal* GetSignal() const { return signal_; }
    bool HasSignal() const { return signal_ != nullptr; }
    // Stack entries with both an isolated and a connected shape.
    int PegCount() const;
    // A surface-mount pin: one real pad.
    bool SinglePeg() const { return PegCount() == 1; }
    // Entry 0 when it is on the front layer and not on a signal plane.
    PinPeg* FrontPeg() const;
    // The last entry of a stack of 2 or more when it is real and not on a signal plane.
    PinPeg* BackPeg() const;
    // The first real entry on an inner layer.
    PinPeg* InnerPeg() const;
    // The pad at the reference's layer index; may be null.
    PinPeg* PegOnLayer(const LayerReference& layer) const;
    // Entry n; null past the end (or before the start).
    PinPeg* PegOnLayerNumber(int n) const;
    // The next pad of the stack towards the back / the front of `pad` (for the rats-nest pad
    // above: the first pad of the stack); null when there is none or `pad` is not the pin's.
    PinPeg* PegBelow(const PinPeg* pad) const;
    PinPeg* PegAbove(const PinPeg* pad) const;
    PinPeg* RatsPeg() const { return ratsPeg_; }
    PinPeg* FrontMaskPeg() const { return frontMask_; }
    PinPeg* BackMaskPeg() const { return backMask_; }
    int StackSize() const { return static_cast<int>(stack_.size()); }

    // Some pad of the stack or the rats pad carries a trace.
    bool HasConnection() const;
    // No pad of the stack carries a trace.
    bool AllIsolated() const;
    // Neither the stack nor the rats pad carries a trace.
    bool CanRemove() const;
    bool HasFrontPegConnection() const;
    bool HasInnerPegConnection() const;
    bool HasBackPegConnection() const;
    bool HasRatsConnection() const;
    bool IsVia() const;
    bool IsDeferred() const;
    // The pin's part; null when it has none or its part is destroyed.
    Part* MyPart() const { return part_.Ptr(); }
    // The largest peg ID of the stack; 0 for none.
    int32_t MaxID() const;
    // The reference pad's position lies in the rectangle, edges included (false without pads).
    bool InArea(const BigRect& area) const;
    // The pad on that layer exists, is on that layer, and lies inside / outside the rectangle.
    bool InArea(const BigRect& area, const LayerReference& layer) const;
    bool OutsideArea(const BigRect& area, const LayerReference& layer) const;
    double DistanceTo(const Peg& point) const;
    double DistanceTo(const Pin& other) const;
    // The changed flag, or some pad of the stack changed.
    bool HasChanged() const;
    bool CanReverse() const;
    int32_t HoleSize() const { return hole_; }
    // The largest hole any pin has had in this run of the program (0 before the first): a bound
    // on the reach of the holes a redraw passes over without reading their pins.
    static int32_t LargestHole() { return largestHole_; }
    bool IsPlated() const { return plated_; }
    bool IsChanged() const { return changed_; }
    bool SolderMask() const { return solderMask_; }
    // Equal name, hole, plating and mask flags, and stacks of equal pads (null matching null).
    bool operator==(const Pin& other) const;
    bool operator!=(const Pin& other) const { return !(*this == other); }
    // By complete name, then unplated first, then the smaller hole.
    bool operator<(const Pin& other) const;

    // ---- Changes ----

    void SetPartLink(Part* part) { part_ = part; }
    // Sets the net pointer only.
    void ResetSignal(Signal* signal) { signal_ = signal; }
    // The nets that name the pin one of their explicit pins, kept by the nets (Signal's
    // AddExplicitPin and the members that take the pin out of its explicit pins): a pin that
    // leaves its net by way of its copper group (Signal::ExtractWeb) stays explicit there, and
    // when the pin is deleted every such net forgets it, so that no later pin at its address
    // counts as explicit.
    void NoteExplicitIn(Signal& net, bool explicitPin) const;
    void SetChanged(bool changed) { changed_ = changed; }
    // Sets the hole (dots) and plating, and the changed flag.
    void ChangeHole(int32_t hole, bool plated);
    // The body of a pin change's "Hole" item, entered with "Hole" current: "{" size ("P" plated,
    // any other word unplated) "}", returning with the "}" current. A negative size is 708/4; a
    // body cut short is a read error.
    struct HoleChange {
        int32_t size;
        bool plated;
    };
    static HoleChange ReadHoleChange(Token& token);
    // Sets the mask flag and, when it differs, the changed flag; the caller rebuilds the masks.
    void SetSolderMask(bool solderMask);
    // Rebuilds every pad's plane pad for the pin's hole.
    void AdjustToHole();
    // A per-instance pad on one layer, as a read "PadChange" asks for. A layer outside the stack
    // is a programming error (std::logic_error): the readers check the number first.
    void ChangePad(const LayerReference& layer, const PadTypeFamily& family, int surround);
    // Undoable pad changes on the front, the back and every inner layer; a missing pad is made
    // when both shapes are given.
    void SetFrontPeg(const PadType* isolated, const PadType* connected);
    void SetBackPeg(const PadType* isolated, const PadType* connected);
    void SetInnerPeg(const PadType* isolated, const PadType* connected);
    // Stores a stack entry (may be null) at the layer index; an index outside the stack is a
    // programming error (std::logic_error).
    void SetInPegArray(int layerIndex, PinPeg* pad);
    // Appends a stack entry (may be null) and makes the pin its owner.
    void appendPeg(PinPeg* pad);
    // The solder-mask openings of the front and back pads, grown by the design's mask ring; none
    // where the mask flag is off or the pad is missing.
    void MakeSolderMasks(Design& design);
    // Makes the rats pad when missing and moves it to the pin.
    void MakeRatsPeg(Design& design);

    // ---- Nets ----

    // Only for a pin with neither a net nor a super web: joins `signal` with a new super web that
    // every pad of the stack and the rats pad share.
    void SetNewSignal(Signal* signal);
    // Puts the pin in `signal` (nothing for null): takes in the copper joined to it; a pin of
    // another net is cut out of its traces first.
    void SetSignal(Signal* signal, CTavrinView& view);
    // Takes the pin out of its net. An isolated pin's super web is unlisted and deleted; when the
    // super web reaches beyond the pin, the whole copper group leaves the net and every peg of it
    // forgets the web before it is deleted.
    void RemoveSignal();
    void UnmarkWeb();
    // Pin swap and net swap: the pads exchange their copper (all of it, or only the net) with the
    // other pin's pads on the same layers, and the two pins exchange nets. Each copper group keeps
    // its start peg, moved to the other pin's pad when it was a pad of one of the two, so that a
    // second swap gives back the first.
    void SwapWith(Pin& other);
    void SwapSignalWith(Pin& other);
    // Cuts every pad out of its traces, undoably.
    void DoIsolate(CTavrinView& view);
    // Cuts out of its traces, undoably, each pad on a layer where `other` has no pad that a swap
    // (SwapWith) hands the copper to.
    void IsolatePadsOtherLacks(const Pin& other, CTavrinView& view);
    // Frees the paths attached to the pad on that layer (not undoable).
    void CutAllPaths(const LayerReference& layer);
    // Stamps the counter's value as the peg ID of every pad of the stack.
    void IndexPin(int& counter);

    // ---- Sides and layers ----

    // The part moves to the other side: an unconnected pin's pads move to the mirror layers, a
    // connected pin's mirror pads exchange shapes.
    void Reverse();
    // The whole board turns over: masks exchanged, surround keys mirrored, the stack reversed.
    void RealReverse();
    // The part type turns over: every template mask exchanges front and back.
    void TemplateReverse();
    // Takes the layer's entry out of the stack; the layer's deletion disposes of the pad.
    void DeleteLayer(const LayerReference& layer);
    // Copies entry n to a new layer before or after it.
    void DuplicateLayer(int n, bool before);

    // ---- New pins ----

    // A placed pin for the design's copper layers made from this template pin; null for a pin with
    // no pad on any layer, which cannot be placed.
    Pin* Instantiate(Design& design) const;
    // A template pin made from this placed pin.
    Pin* Templatize() const;
    // A copy with the same layer references, dropping null entries.
    Pin* CopyTemplate() const;

    // ---- Walks over the pads ----

    void ForAllPegs(PegOperation& op);
    void Plant();
    // The pads Install lists on their layers, in its order: the real pads of the stack from the
    // front, then the mask openings and the rats-nest pad that exist.
    std::vector<PinPeg*> InstalledPads() const;
    void Install();
    void Unplant();
    void Extract();
    // Deletes every pad's own web, taking it off its layer. A web joined by copper to other pegs
    // is not the pin's: the pads in it forget it, and its copper's owner frees it once. A pad
    // without a web is skipped.
    void DeleteWebs();
    void CheckPlanes();
    void MarkSelected(bool selected);
    void ShowNet(CTavrinView& view);
    void EraseNet();
    void Draw(CTavrinView& view);
    void DrawWithTrace(CTavrinView& view);
    void DrawMasks(CTavrinView& view);
    void DrawSupports(CTavrinView& view);
    void DrawPreview(PartPreview& preview);
    void FindPinNameOffset(Peg& offset) const;
    void GatherPadTypeFamilies(PadTypeFamilyContainer& container) const;
    void AddToPegList(std::list<PinPeg*>& pads) const;
    void ReportPadChanges(SaveStream& out, const Peg& origin) const;
    // The "MaskPadChange" records of the changed solder-mask pads, front then back.
    void ReportMaskPadChanges(SaveStream& out, const Peg& origin) const;
    void Write_DXF_Pads(DXF_File& file, const LayerReference& layer) const;

    // ---- Text forms ----

    // The "Pin" definition; `container` holds the pin's families already.
    void WritePinDefinition(const PadTypeFamilyContainer& container, SaveStream& out,
                            bool asTemplate) const;
    // Reads a "Pin" definition into this new template pin, entered on "Pin" and left on its "}".
    void ReadPinDefinition(Token& token, const PadTypeFamilyContainer& container);
    // "[" sub-designs "]" part "-" pin; "nopart" without a part.
    std::string CompleteName() const;
    // The pin reference as one token; nothing without a part.
    void Write(SaveStream& out) const;
    // The "PinChange" record when the changed flag is set. With a design the pin is named by its
    // place among the pins at its point (Design::PinID); `design` may be null, and the record then
    // names it by its pads' peg number.
    void ReportPinChange(SaveStream& out, const Peg& origin, Design* design) const;
    // The IPC-D-356 test record of the pin in its fixed columns, 80 characters: 317 for a plated
    // hole with pads on both sides, 367 for an unplated (tooling) hole, 327 for the rest; the net
    // (14 characters), designator (6) and pin name (4), each cut to its columns; the hole and its
    // plating, the access side, the signed zero-filled offsets from `datum` in ten-thousandths of
    // an inch, the pad's size and rotation, and the sides the solder mask covers. Nothing for a
    // pin with no pad peg, or, but for an unplated hole, whose pad is nowhere larger than its
    // hole. An offset beyond the record's six digits is held at 999999 (the netlist's front end
    // refuses such a pin first: TestRecordFits). Control characters and bytes beyond ASCII of the
    // names are written as blanks.
    void Write_IPC_356(GerberFile& file, const Peg& datum) const;
    // False when Write_IPC_356 would write a record whose offset from `datum` does not fit its
    // six digits of ten-thousandths of an inch.
    bool TestRecordFits(const Peg& datum) const;

private:
    static std::unordered_map<std::string, int32_t> nameMap;
    static inline int32_t count_ = 0;
    static inline int32_t largestHole_ = 0;

    // A copy of a pad with its own one-peg web on that layer.
    static PinPeg* CopyPad(const PinPeg& source, const LayerReference& layer);
    // A new pin with this one's name, hole, plating and mask flags.
    Pin* NewLike() const;
    // Deletes the pad's web when the pad is alone in it (taking it off its layer first); a pad
    // in a web joined by copper only forgets it. Nothing for null or a pad without a web.
    static void DeletePadWeb(PinPeg* pad);
    // Detaches the pad, takes it out of its layer, deletes its web as above and deletes it.
    static void DeletePad(PinPeg* pad);
    // The three pads of the definition, in the order front, inner, back.
    void DefinitionPads(bool asTemplate, const PinPeg* pads[3]) const;
    // The undoable change of one stack entry, making it when missing.
    void SetPegAt(int index, const PadType* isolated, const PadType* connected);
    // Builds or removes one mask opening over `copper`.
    void MakeMask(PinPeg*& mask, const PinPeg* copper, int maskLayer, Design& design, int ring);
    // The net swap and pin swap share everything but the exchange of each pad pair.
    void SwapCommon(Pin& other, bool wholeCopper);
    // The peg of `other` in the place of one of this pin's pads (the same layer, or the rats-nest
    // pad); null for a peg that is none of them or when `other` has no pad there.
    LayerPeg* CounterpartIn(const LayerPeg* peg, const Pin& other) const;

    // One pad (or null) per layer of the group, top first; a board of up to four layers keeps
    // them in the pin.
    InlineVector<PinPeg*, 4> stack_;
    PinPeg* frontMask_ = nullptr;
    PinPeg* backMask_ = nullptr;
    PinPeg* ratsPeg_ = nullptr;
    // The owning part, held through a part handle.
    PartPtr part_;
    Signal* signal_ = nullptr;
    // The nets whose explicit pins hold this pin (NoteExplicitIn); kept by those nets, even
    // through a const pin.
    mutable InlineVector<Signal*, 1> explicitIn_;
    int32_t hole_ = 0;
    int32_t nameIndex_ = -1;
    bool plated_ = false;
    bool changed_ = false;
    bool solderMask_ = true;
};

// Writes the pin reference (Pin::Write) and returns the stream.
SaveStream& operator<<(SaveStream& out, const Pin& pin);
// The order of pins by Pin::operator<.
bool PinComp(const Pin* a, const Pin* b);
