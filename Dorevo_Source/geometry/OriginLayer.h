// OriginLayer: the strip index of the parts' origins, for picking a part and drawing the marks.
#pragma once

#include "geometry/PartListing.h"
#include "geometry/Peg.h"
#include "geometry/StripIndex.h"
#include "parts/PartPtr.h"

#include <cstdint>
#include <vector>

class CTavrinView;
class Part;
class Peg;

// Finds the part whose origin lies near a point, and draws the origin marks. A planted part is
// listed in the X strip of its origin and in the neighbouring X strip on the side of the nearer
// strip edge (StripIndex, the strips of the layers), in the bin of its origin along the strip, so
// a lookup that walks only the point's own X strip, and there only the bins within reach, still
// finds an origin up to half a strip (StripScheme::kHalfStrip dots) beyond the strip edge;
// distances given to OriginPart stay below that. An origin is a point: one axis finds it, and a
// part list of millions pays for one entry a part, not two. The Y axis stays empty.
//
// Each planted part carries a mark (telling whether it is planted reads the part) and has a record
// of the origin it was listed by, in the table the index shares with the design's label index
// (PartListings), so that taking it out reads only the strips it was listed in (even if the part
// moved while planted); sizing the index lists the parts again in planting order, each once, at
// the cost of its own strips.
//
// Ownership: the parts belong to their design, which unplants a part before it moves and before
// it goes; the parts list names their records, which hold them (PartListings), so that a part
// destroyed while planted stays allocated, is never found or drawn, and is dropped at the next
// sizing. Invariants: at least one strip per axis (one each until the design sizes the index to its
// board); a part stands at most once in each strip list; every listed part is in the parts list, in
// planting order; the parts list and the marked parts are the same, and each has a record. The
// table outlives the index; the index clears the marks of its parts when it goes.
class OriginLayer {
public:
    // One strip per axis, no parts; the records go into `listings`.
    explicit OriginLayer(PartListings& listings);
    ~OriginLayer();
    OriginLayer(const OriginLayer&) = delete;
    OriginLayer& operator=(const OriginLayer&) = delete;

    // Records the part and lists it by its origin. Planting a planted part lists it afresh.
    // Nothing for null.
    void Plant(Part* part);
    // Forgets the part and removes every entry of it. Nothing for null.
    void Unplant(Part* part);
    // The first part, in planting order, of the point's own X strip list whose origin lies less
    // than `distance` dots from the point; null when none.
    Part* OriginPart(const Peg& point, int32_t distance) const;
    bool IsPlanted(const Part* part) const;
    // Sizes the strips to a board of `width` by `height` dots and lists every recorded part again.
    void Resize(int32_t width, int32_t height);
    // Forgets every part and goes back to one strip per axis.
    void Dump();
    // Gives back the spare room of the list of planted parts (after a file read).
    void TrimParts();
    // The origin mark of every planted part, when the view shows origins.
    void Draw(CTavrinView& view) const;

    // The strips a coordinate is listed in among `count` strips: its own strip first, then the
    // neighbour on the side of the nearer edge when that is another strip.
    static std::vector<int> ListedStrips(int32_t c, int count);

    int XStrips() const { return origins_.X().Count(); }
    int YStrips() const { return origins_.Y().Count(); }
    // The planted parts, in planting order.
    std::vector<PartPtr> Parts() const;

private:
    static Peg OriginOf(const Part& part);

    // Removes the part's entries, listed by `origin`.
    void Unlist(const Part* part, const Peg& origin);
    // Lists the part by `origin`.
    void List(Part* part, const Peg& origin);
    // Clears the part's mark and drops its record unless the label index or the placed parts still
    // hold it.
    void Forget(Part* part);
    // Forgets every part, leaving the strips as they are.
    void ForgetAll();

    // The records (PartListings numbers) of the planted parts, in planting order: the table holds
    // the parts.
    std::vector<std::uint32_t> parts_;
    // The origin each planted part was listed by.
    PartListings& listings_;
    using Origins = StripAxis<PlainStripEntry<Part>>;

    StripIndex<PlainStripEntry<Part>> origins_{1, 1};
};
