// Signal: a net, its name, pins and connected copper groups, and its rats nest.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CTavrinView;
class GerberFile;
class LayerPeg;
class LayerReference;
class Peg;
class Pin;
class PinPlaces;
class SaveStream;
class SuperWeb;
class TestNetList;
class Trace;

// A net: its name, its pins in the order they joined, the pins assigned to it directly (explicit
// pins, as opposed to pins that joined through copper), and the super webs of its copper, which
// it owns. Pins are not owned. Every listed pin points at this net and its pads' super web is
// listed here; every listed web's signal is this net.
//
// The rats nest is a tree of rats lines (traces on the rats-nest layer between the pins' rats
// pads) joining every copper group of the net to the group of the pin nearest the net's centre.
// It is built and removed outside the undo log: no record may keep a rats line.
class Signal {
public:
    explicit Signal(const std::string& name);
    // Makes every web forget its pegs and deletes it; the pins still listed lose their pointer to
    // this net (so that a pin deleted later does not reach back into it).
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    // The nets alive (checked to be zero after every test that builds copper).
    static int32_t Count() { return count_; }

    const std::string& Name() const { return name_; }
    // Replaces the name; making it unique is the caller's business.
    void Rename(const char* name);
    // The net's number in the IPC-D-356 netlist; 0 for none.
    int32_t Index() const { return index_; }
    void SetIndex(int32_t index) { index_ = index; }
    // Held by a design: set by Design::AddSignal, cleared by Design::TakeOutSignal.
    bool HeldByDesign() const { return heldByDesign_; }
    void SetHeldByDesign(bool held) { heldByDesign_ = held; }

    const std::list<Pin*>& Pins() const { return Seen().pins; }
    const std::list<SuperWeb*>& Webs() const { return Seen().webs; }
    bool IsExplicitPin(const Pin& pin) const {
        const std::vector<const Pin*>& explicitPins = Seen().explicitPins;
        return std::binary_search(explicitPins.begin(), explicitPins.end(), &pin, std::less<>());
    }
    // The pins named explicitly as the net's, in it or gone out of it with their copper group,
    // sorted by address, each once.
    const std::vector<const Pin*>& ExplicitPins() const { return Seen().explicitPins; }

    // Append the pin to the pin list (both alike).
    void AppendPin(Pin& pin);
    void JustAppendPin(Pin& pin);
    // Removes every occurrence of the pin from the pin list.
    void JustRemovePin(Pin& pin);
    // JustRemovePin, then the pin leaves the net: it is no explicit pin any more, and its pads
    // lose their super web, which leaves this net and is deleted (Pin::RemoveSignal).
    void RemovePin(Pin& pin);
    void AddExplicitPin(Pin& pin);
    void RemoveExplicitPin(const Pin& pin);
    // Puts the pins and the webs in the given order, each list only when it holds exactly the
    // same entries (the undo of a change that moved them about).
    void Reorder(const std::vector<Pin*>& pins, const std::vector<SuperWeb*>& webs);
    // A pin of the net is being deleted: it leaves the pin list and the explicit pins, so that no
    // later pin at its address counts as one of them. Its copper is the caller's business.
    void ForgetPin(const Pin& pin);

    // Appends a super web to the net's web list only.
    void AddWeb(SuperWeb& web);
    // Removes a super web from the net's web list only.
    void RemoveWeb(SuperWeb& web);
    // Attaches a connected copper group: lists it, takes in the pins it meets (appending each and
    // pointing it at this net) and sets its signal.
    void InsertWeb(SuperWeb& web);
    // Detaches a connected copper group: unlists it, lets its pins go (removing each and clearing
    // its net) and clears its signal. The web stays with its pegs, owned by nobody.
    void ExtractWeb(SuperWeb& web);
    // Extracts the first web until none is left (the webs then belong to the caller's pegs).
    void DumpWebs();
    // Every pin that is neither an explicit pin nor a via's pin is cut out of its traces and its
    // copper group taken off the net, undoably (the view's design files the records).
    void RemoveExtraneousPins(CTavrinView& view);

    // ---- Display and connectivity ----

    // Highlights / unhighlights the pads of every pin whose part exists and is not deferred.
    void ShowNet(CTavrinView& view);
    void EraseNet();
    // Clears the mark of every pin's super web.
    void UnmarkWebs();
    // Marks the first web of the list, when there is one.
    void MarkAnyWeb();
    // Every web is marked (true without webs).
    bool AllMarked() const;
    // Marks the web holding the most pins; of equals, the first in the web list.
    void MarkMostPopulous();
    // Spreads the marks through plane layers: a web with a pad tied to a plane that a marked web
    // is tied to becomes marked, repeated until a pass marks nothing new.
    void MarkConnectedWebs();
    // The net's copper is one whole, counting joins through plane layers. Leaves no mark.
    bool AllConnected();
    // The pins, in net order, that the copper of the net's most populous web does not reach
    // (counting joins through plane layers): empty when AllConnected. Leaves no mark.
    std::vector<const Pin*> UnjoinedPins();
    // The peg on that layer nearest the point among the net's copper (pin pads of deferred parts
    // passed over), found through the layer's strip index; of equally near pegs, the one at the
    // lower X, then the lower Y, then pin pads first (OpNearestNetPeg). Null for none.
    LayerPeg* NearestPeg(const LayerReference& layer, const Peg& point) const;

    // ---- The rats nest ----

    // Some pin carries a rats line.
    bool HasRatsConnection() const;
    // Builds the rats nest: starting from the copper group of the pin nearest the centre of the
    // pins (deferred parts' pins left out), the shortest rats line from the groups joined so far
    // to a pin outside them is added, until every pin is joined. Of equally near pins and equally
    // short lines, the one whose joined pin and then whose outside pin comes first: in the pin
    // list, or with `places` in place order, so that a design gets the same nest however its
    // pins joined the net (as read back from its file, say). A pin whose rats pad carries three
    // lines already offers no more; when no pair with free rats pads is left, the pins still
    // outside get no rats line.
    void ConstructRatsNest();
    void ConstructRatsNest(const PinPlaces& places);
    // Cuts and deletes every rats line of every pin, but `keep` (may be null) when it is one.
    // Nothing is recorded for undo: no record may point at a line it deletes.
    void DestroyRatsNest(const Trace* keep = nullptr);

    // ---- Text forms ----

    // The "Signal" block: the name, then the reference of every pin that has a part, sorted
    // byte-wise and each once. Nothing at all when no pin has a part.
    void Write(SaveStream& out) const;
    // The IPC-D-356 record of every pin, in place order (not in the order the pins joined the
    // net, which a design read back from its file does not keep); offsets from `datum`.
    void Write_IPC_356(GerberFile& file, const Peg& datum, const PinPlaces& places) const;
    // Copies the net into a comparison list: the references of its pins that are not vias.
    void AddToTestList(TestNetList& list) const;

private:
    // The state of one rats-nest build (Signal.cpp).
    struct RatsNest;
    // Builds the rats nest of the pins in the order given (each once).
    void BuildRatsNest(const std::vector<Pin*>& order);
    // Brings a copper group (and the groups tied to it through planes) into the joined pins, each
    // newly joined pin offering its free rats slots to the pins still outside.
    static void GatherThesePins(RatsNest& nest, int group);
    // The pins still outside whose nearest joined pin was `full`, which has just filled its rats
    // pad, look for their nearest joined pin again.
    static void GatherOtherPins(RatsNest& nest, int full);
    // The shortest pair of a joined and an outside pin, both with a free rats slot; false for none.
    static bool FindNearestPair(const RatsNest& nest, int& joined, int& outside);

    // What joins the net to the board: made when the first pin or web comes, so that a net
    // without any (a design may hold millions, read from a net list) costs its name alone. The
    // explicit pins are sorted by address, each once.
    struct Links {
        std::list<Pin*> pins;
        std::vector<const Pin*> explicitPins;
        std::list<SuperWeb*> webs;
    };
    // The links, or an empty set of them when none was made yet.
    const Links& Seen() const;
    // The links, made on first use.
    Links& Made();

    std::string name_;
    std::unique_ptr<Links> links_;
    int32_t index_ = 0;
    bool heldByDesign_ = false;
    static inline int32_t count_ = 0;
};
