// StripIndex: entries listed by the strips the board is cut into; the spatial index of the layers'
// copper and of the parts' labels and origins.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// The strips from `low` to `high`, both included.
struct StripRange {
    int low;
    int high;
};

// The strip scheme of every strip index: the board is cut into strips kStripWidth dots wide
// across X and across Y; a coordinate c lies in strip c / kStripWidth, truncated toward zero and
// clipped to the strips there are, so anything left of or below the origin lies in strip 0 and
// anything beyond the board in the last strip. Every count given here is at least 1.
class StripScheme {
public:
    // Width of one strip: 0.4 inch.
    static constexpr int32_t kStripWidth = 1016000;
    // Half a strip: the reach of a neighbourhood query across the walked axis.
    static constexpr int32_t kHalfStrip = kStripWidth / 2;

    // The strip of `c` among `count` strips.
    static int StripOf(int32_t c, int count) { return std::clamp(c / kStripWidth, 0, count - 1); }
    // The two strips nearest to `c`: its own strip and the neighbour on the nearer side (the
    // upper one from half a strip on), clipped; they cover every coordinate within half a strip.
    static StripRange NearStrips(int32_t c, int count) {
        const int strip = c / kStripWidth;
        // The remainder has the sign of c, so a negative coordinate always looks downwards, where
        // clipping keeps strip 0.
        const int32_t remainder = c - strip * kStripWidth;
        const int low = remainder >= kHalfStrip ? strip : strip - 1;
        return {std::clamp(low, 0, count - 1), std::clamp(low + 1, 0, count - 1)};
    }
    // The low end of a search from `c`: its strip, less one below the strip's middle; clipped.
    static int MinIndex(int32_t c, int count) {
        const int strip = c / kStripWidth;
        const int32_t remainder = c - strip * kStripWidth;
        return std::clamp(remainder < kHalfStrip ? strip - 1 : strip, 0, count - 1);
    }
    // The high end of a search to `c`: its strip, plus one beyond the strip's middle; clipped.
    static int MaxIndex(int32_t c, int count) {
        const int strip = c / kStripWidth;
        const int32_t remainder = c - strip * kStripWidth;
        return std::clamp(remainder > kHalfStrip ? strip + 1 : strip, 0, count - 1);
    }
    // The strips for a board `length` dots long: length / kStripWidth + 1, at least one.
    static int StripsFor(int32_t length) { return std::max(1, length / kStripWidth + 1); }
};

// An entry that stores nothing beside its object: searches ask the object where it is.
template <typename Object> struct PlainStripEntry { Object* object; };

// The lists of one axis of a strip index, one per strip, each in the order its entries were
// appended. `Entry` names what it lists in its pointer member `object`; whatever else it holds is
// the place the object was listed at, which lets a search pass over distant entries without
// reaching into their objects. An object may stand in several strips; the axis keeps what its
// user appends, where it is appended, and never reads the place itself.
template <typename Entry> class StripAxis {
public:
    using List = std::vector<Entry>;
    using Object = std::remove_pointer_t<decltype(Entry::object)>;

    explicit StripAxis(int count) { Reset(count); }

    // Empties the axis and makes it `count` strips (at least one).
    void Reset(int count) { lists_.assign(static_cast<std::size_t>(std::max(count, 1)), List{}); }
    int Count() const { return static_cast<int>(lists_.size()); }

    // The strip arithmetic of StripScheme over this axis's strips.
    int StripOf(int32_t c) const { return StripScheme::StripOf(c, Count()); }
    StripRange NearStrips(int32_t c) const { return StripScheme::NearStrips(c, Count()); }
    int MinIndex(int32_t c) const { return StripScheme::MinIndex(c, Count()); }
    int MaxIndex(int32_t c) const { return StripScheme::MaxIndex(c, Count()); }
    // The strips from that of `low` to that of `high`.
    StripRange Span(int32_t low, int32_t high) const { return {StripOf(low), StripOf(high)}; }

    // The list of a strip in 0 .. Count() - 1.
    const List& operator[](int strip) const { return lists_[static_cast<std::size_t>(strip)]; }
    List& operator[](int strip) { return lists_[static_cast<std::size_t>(strip)]; }
    // The objects of a strip's list, in list order; throws std::out_of_range for a strip outside
    // the axis.
    std::vector<Object*> ObjectsIn(int strip) const {
        const List& list = lists_.at(static_cast<std::size_t>(strip));
        std::vector<Object*> objects;
        objects.reserve(list.size());
        for (const Entry& entry : list) {
            objects.push_back(entry.object);
        }
        return objects;
    }

    // Appends the entry to the list of `strip`, or of every strip of `range`.
    void Append(int strip, const Entry& entry) { (*this)[strip].push_back(entry); }
    void Append(StripRange range, const Entry& entry) {
        for (int strip = range.low; strip <= range.high; ++strip) {
            Append(strip, entry);
        }
    }
    // Removes every entry of `object` from the list of `strip`; answers how many there were.
    std::size_t Remove(int strip, const Object* object) {
        return std::erase_if((*this)[strip],
                             [object](const Entry& entry) { return entry.object == object; });
    }
    // Removes every entry of `object` from every strip.
    void RemoveEverywhere(const Object* object) {
        for (int strip = 0; strip < Count(); ++strip) {
            Remove(strip, object);
        }
    }
    // How often `object` stands in the list of `strip`.
    int Occurrences(int strip, const Object* object) const {
        const List& list = (*this)[strip];
        return static_cast<int>(
            std::count_if(list.begin(), list.end(),
                          [object](const Entry& entry) { return entry.object == object; }));
    }
    // The number of entries in the strips of `range`.
    std::size_t CountOver(StripRange range) const {
        std::size_t count = 0;
        for (int strip = range.low; strip <= range.high; ++strip) {
            count += (*this)[strip].size();
        }
        return count;
    }
    // No strip lists anything.
    bool Empty() const {
        return std::all_of(lists_.begin(), lists_.end(),
                           [](const List& list) { return list.empty(); });
    }

    // The object of the first entry of the strips of `range`, in strip order and list order, that
    // `match` accepts; null when none does. `match` must leave the index as it is.
    template <typename Match> Object* FirstMatch(StripRange range, Match match) const {
        for (int strip = range.low; strip <= range.high; ++strip) {
            for (const Entry& entry : (*this)[strip]) {
                if (match(entry)) {
                    return entry.object;
                }
            }
        }
        return nullptr;
    }

private:
    std::vector<List> lists_;
};

// A strip index: the lists of entries by X strip and by Y strip (see StripAxis), each axis at
// least one strip. The index holds pointers only and owns nothing; its users keep it consistent
// with where their objects are.
template <typename Entry> class StripIndex {
public:
    using Axis = StripAxis<Entry>;
    using Object = typename Axis::Object;

    // One axis's part of a search: the strips to walk, and whether they are X strips.
    struct Walked {
        const Axis& axis;
        StripRange range;
        bool byX;
    };

    StripIndex(int xStrips, int yStrips) : x_(xStrips), y_(yStrips) {}

    Axis& X() { return x_; }
    Axis& Y() { return y_; }
    const Axis& X() const { return x_; }
    const Axis& Y() const { return y_; }

    // Empties both axes and makes them `xStrips` by `yStrips` strips (at least one each).
    void Reset(int xStrips, int yStrips) {
        x_.Reset(xStrips);
        y_.Reset(yStrips);
    }
    // Removes every entry of `object` from every strip of both axes.
    void RemoveEverywhere(const Object* object) {
        x_.RemoveEverywhere(object);
        y_.RemoveEverywhere(object);
    }
    bool Empty() const { return x_.Empty() && y_.Empty(); }

    // The axis a search over X strips `xRange` and Y strips `yRange` walks: X when it lists
    // strictly fewer entries there, else Y.
    Walked Fewer(StripRange xRange, StripRange yRange) const {
        if (x_.CountOver(xRange) < y_.CountOver(yRange)) {
            return {x_, xRange, true};
        }
        return {y_, yRange, false};
    }
    // The same for the point's own strips: the shorter of its X and its Y strip list.
    Walked FewerAt(int32_t x, int32_t y) const {
        const int stripX = x_.StripOf(x);
        const int stripY = y_.StripOf(y);
        return Fewer({stripX, stripX}, {stripY, stripY});
    }

private:
    Axis x_;
    Axis y_;
};
