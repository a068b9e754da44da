// NameLayer: the strip index of the parts' name and value labels, for pointing at a label.
#pragma once

#include "geometry/PartListing.h"
#include "geometry/StripIndex.h"
#include "parts/PartPtr.h"

#include <cstdint>
#include <vector>

class Box;
class Part;
class Peg;

// Finds the part whose name label or value label lies under a point. Every planted part is kept
// in the parts list; a part with a label is also listed, per label, in every X strip and every Y
// strip its label box reaches (StripIndex, the strips of the layers). A hit test walks one strip
// list only, the shorter of the point's X and Y lists, which suffices because a box is listed in
// every strip it reaches.
//
// Each planted part carries a mark (telling whether it is planted reads the part) and has a record
// of the strips its boxes were listed in, in the table the index shares with the design's origin
// index (PartListings), so that taking its labels out reads only those strips (even if a label
// moved while planted); sizing the index lists the parts again in planting order, each once, at
// the cost of its own strips.
//
// Ownership: the parts belong to their design, which unplants a part before its labels move or
// change and before it goes; the parts list names their records, which hold them (PartListings), so
// that a part destroyed while planted stays allocated, is never found, and is dropped at the next
// sizing. Invariants: there is at least one strip per axis (one each until the design sizes the
// index to its board); a part stands at most once in each strip list and every listed part is in
// the parts list, in planting order; the parts list and the marked parts are the same, and each has
// a record. The table outlives the index; the index clears the marks of its parts when it goes.
class NameLayer {
public:
    // One strip per axis, no parts; the records go into `listings`.
    explicit NameLayer(PartListings& listings);
    ~NameLayer();
    NameLayer(const NameLayer&) = delete;
    NameLayer& operator=(const NameLayer&) = delete;

    // Records the part and lists its name and value boxes (an empty name or value, or a label
    // without size, is not listed). Planting a planted part lists it afresh. Nothing for null.
    void Plant(Part* part);
    // Forgets the part and removes every entry of it. Nothing for null.
    void Unplant(Part* part);
    // The first part whose name box (value box) holds the point; null when none.
    Part* NamePart(const Peg& point) const;
    Part* ValuePart(const Peg& point) const;
    bool IsPlanted(const Part* part) const;
    // Sizes the strips to a board of `width` by `height` dots (StripScheme::StripsFor each) and
    // lists every recorded part again.
    void Resize(int32_t width, int32_t height);
    // Forgets every part and goes back to one strip per axis.
    void Dump();
    // Gives back the spare room of the list of planted parts (after a file read).
    void TrimParts();

    int XStrips() const { return names_.X().Count(); }
    int YStrips() const { return names_.Y().Count(); }
    // The planted parts, in planting order.
    std::vector<PartPtr> Parts() const;

private:
    using Labels = StripIndex<PlainStripEntry<Part>>;

    void MakeStrips(int xStrips, int yStrips);
    // Lists the part's name and value boxes; records where in `listing`.
    void ListLabels(Part* part, PartListing& listing);
    // Lists the part in every strip of `box` in both axes; answers those strips.
    static LabelStrips List(Labels& labels, const Box& box, Part* part);
    // Removes the part's entries from the strips it was listed in.
    static void Unlist(Labels& labels, const LabelStrips& strips, const Part* part);
    // Clears the part's mark and drops its record unless the origin index or the placed parts
    // still hold it.
    void Forget(Part* part);
    // Forgets every part, leaving the strips as they are.
    void ForgetAll();
    // The first part of the point's shorter strip list whose label box holds the point.
    static Part* Find(const Labels& labels, const Peg& point, bool value);
    // The name (value) label box of a part; false when it has no such label to list.
    static bool LabelBox(const Part& part, bool value, Box& box);

    // The records (PartListings numbers) of the planted parts, in planting order: the table holds
    // the parts.
    std::vector<std::uint32_t> parts_;
    PartListings& listings_;
    Labels names_{1, 1};
    Labels values_{1, 1};
};
