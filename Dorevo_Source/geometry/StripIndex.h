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

// A stretch of one strip, in dots along it (the other axis's coordinate), both ends included.
struct AlongSpan {
    int32_t low;
    int32_t high;
};

// An entry that stores nothing beside its object: searches ask the object where it is.
template <typename Object> struct PlainStripEntry { Object* object; };

// The lists of one axis of a strip index, one per strip, each in the order its entries were
// appended. `Entry` names what it lists in its pointer member `object`; whatever else it holds is
// the place the object was listed at, which lets a search pass over distant entries without
// reaching into their objects. An object may stand in several strips; the axis keeps what its
// user appends, where it is appended, and never reads the place itself.
//
// A strip runs the length of the board, so its list grows with the board. An entry appended with
// its stretch along the strip (AlongSpan) is kept in the bins of that stretch: the strip is cut
// into BinCount() bins kStripWidth dots long, clipped like the strips (StripScheme::StripOf over
// the bins), so that a search of a window along the strip reads only the window's bins. An entry
// appended without a stretch, or reaching over more than kMostBins bins, is kept in the strip's
// list of entries met by every search. Each appended entry carries a number that grows with every
// append, so that however the entries of a strip are kept, a walk meets them in list order: the
// order of appending, which removals leave as it was. A walk copies what it meets before handing
// it on, so a caller that edits the index while it walks reads no freed storage; it meets the
// entries listed when the walk began.
template <typename Entry> class StripAxis {
public:
    using Object = std::remove_pointer_t<decltype(Entry::object)>;
    // The most bins an entry is kept in; one reaching further stands in the strip-wide list.
    static constexpr int kMostBins = 4;

    // `count` strips (at least one), each of `binCount` bins (at least one).
    explicit StripAxis(int count, int binCount = 1) { Reset(count, binCount); }

    // Empties the axis and makes it `count` strips of `binCount` bins (at least one of each).
    void Reset(int count, int binCount = 1) {
        strips_.assign(static_cast<std::size_t>(std::max(count, 1)), Strip{});
        binCount_ = std::max(binCount, 1);
    }
    int Count() const { return static_cast<int>(strips_.size()); }
    int BinCount() const { return binCount_; }

    // The strip arithmetic of StripScheme over this axis's strips.
    int StripOf(int32_t c) const { return StripScheme::StripOf(c, Count()); }
    StripRange NearStrips(int32_t c) const { return StripScheme::NearStrips(c, Count()); }
    int MinIndex(int32_t c) const { return StripScheme::MinIndex(c, Count()); }
    int MaxIndex(int32_t c) const { return StripScheme::MaxIndex(c, Count()); }
    // The strips from that of `low` to that of `high`.
    StripRange Span(int32_t low, int32_t high) const { return {StripOf(low), StripOf(high)}; }
    // The bins of a stretch along a strip.
    StripRange Bins(AlongSpan along) const {
        return {StripScheme::StripOf(along.low, binCount_),
                StripScheme::StripOf(along.high, binCount_)};
    }

    // The objects of a strip's list, in list order; throws std::out_of_range for a strip outside
    // the axis.
    std::vector<Object*> ObjectsIn(int strip) const {
        const std::vector<Entry> entries = EntriesIn(StripAt(strip));
        std::vector<Object*> objects;
        objects.reserve(entries.size());
        for (const Entry& entry : entries) {
            objects.push_back(entry.object);
        }
        return objects;
    }
    // The entries of a strip's list, in list order; throws std::out_of_range for a strip outside
    // the axis.
    std::vector<Entry> EntriesIn(int strip) const { return EntriesIn(StripAt(strip)); }

    // Appends the entry to the list of `strip`, or of every strip of `range`, met by every search
    // of the strip.
    void Append(int strip, const Entry& entry) { Add(Own(strip), entry, nullptr); }
    void Append(StripRange range, const Entry& entry) {
        for (int strip = range.low; strip <= range.high; ++strip) {
            Append(strip, entry);
        }
    }
    // Appends the entry of an object lying over `along`: met by the searches of windows that
    // reach into the bins of `along`.
    void Append(int strip, const Entry& entry, AlongSpan along) {
        const StripRange bins = Bins(along);
        Add(Own(strip), entry, &bins);
    }
    void Append(StripRange range, const Entry& entry, AlongSpan along) {
        for (int strip = range.low; strip <= range.high; ++strip) {
            Append(strip, entry, along);
        }
    }

    // Removes every entry of `object` from the list of `strip`; answers how many there were.
    // Reads the whole strip.
    std::size_t Remove(int strip, const Object* object) {
        Strip& own = Own(strip);
        std::size_t removed = std::erase_if(own.whole, Of(object));
        if (removed > 0) {
            Trim(own.whole);
        }
        std::vector<uint64_t> numbers;
        for (Bin& bin : own.bins) {
            TakeOut(bin, object, numbers);
        }
        removed += Distinct(numbers);
        own.size -= removed;
        return removed;
    }
    // The same for the entries of `object` appended over `along`: reads only where they are kept.
    std::size_t Remove(int strip, const Object* object, AlongSpan along) {
        Strip& own = Own(strip);
        const StripRange bins = Bins(along);
        std::size_t removed = 0;
        if (!Binned(bins) || own.bins.empty()) {
            removed = std::erase_if(own.whole, Of(object));
            if (removed > 0) {
                Trim(own.whole);
            }
        } else {
            std::vector<uint64_t> numbers;
            for (int bin = bins.low; bin <= bins.high; ++bin) {
                TakeOut(own.bins[static_cast<std::size_t>(bin)], object, numbers);
            }
            removed = Distinct(numbers);
        }
        own.size -= removed;
        return removed;
    }
    // Removes every entry of `object` from every strip.
    void RemoveEverywhere(const Object* object) {
        for (int strip = 0; strip < Count(); ++strip) {
            Remove(strip, object);
        }
    }
    // How often `object` stands in the list of `strip`.
    int Occurrences(int strip, const Object* object) const {
        const Strip& own = StripAt(strip);
        const auto of = Of(object);
        std::vector<uint64_t> numbers;
        for (const Bin& bin : own.bins) {
            for (const Slot& slot : bin) {
                if (of(slot)) {
                    numbers.push_back(slot.number);
                }
            }
        }
        const std::size_t binned = Distinct(numbers);
        return static_cast<int>(binned + static_cast<std::size_t>(std::count_if(
                                             own.whole.begin(), own.whole.end(), of)));
    }
    // How often `object` stands in the list of `strip` where entries appended over `along` are
    // kept.
    int Occurrences(int strip, const Object* object, AlongSpan along) const {
        const Strip& own = StripAt(strip);
        const StripRange bins = Bins(along);
        const auto of = Of(object);
        if (!Binned(bins) || own.bins.empty()) {
            return static_cast<int>(std::count_if(own.whole.begin(), own.whole.end(), of));
        }
        std::vector<uint64_t> numbers;
        for (int bin = bins.low; bin <= bins.high; ++bin) {
            for (const Slot& slot : own.bins[static_cast<std::size_t>(bin)]) {
                if (of(slot)) {
                    numbers.push_back(slot.number);
                }
            }
        }
        return static_cast<int>(Distinct(numbers));
    }
    // The number of entries in the list of a strip.
    std::size_t Size(int strip) const { return StripAt(strip).size; }
    // The number of entries in the strips of `range`.
    std::size_t CountOver(StripRange range) const {
        std::size_t count = 0;
        for (int strip = range.low; strip <= range.high; ++strip) {
            count += Size(strip);
        }
        return count;
    }
    // The heap the axis holds, in bytes: its strips, bins and entries as allocated.
    std::size_t Bytes() const {
        std::size_t bytes = strips_.capacity() * sizeof(Strip);
        for (const Strip& strip : strips_) {
            bytes += strip.whole.capacity() * sizeof(Slot) + strip.bins.capacity() * sizeof(Bin);
            for (const Bin& bin : strip.bins) {
                bytes += bin.capacity() * sizeof(Slot);
            }
        }
        return bytes;
    }
    // No strip lists anything.
    bool Empty() const {
        return std::all_of(strips_.begin(), strips_.end(),
                           [](const Strip& strip) { return strip.size == 0; });
    }

    // The entries of a strip met by a search of the bins `bins` (see Bins), in list order: those
    // appended over a stretch reaching into them, and those met by every search. An entry kept
    // elsewhere lies wholly outside the bins' stretch of the strip.
    std::vector<Entry> EntriesNear(int strip, StripRange bins) const {
        std::vector<Entry> entries;
        Gather(StripAt(strip), bins, entries);
        return entries;
    }
    // The same, appended to `entries`.
    void EntriesNear(int strip, StripRange bins, std::vector<Entry>& entries) const {
        Gather(StripAt(strip), bins, entries);
    }

    // The object of the first entry of the strips of `range`, in strip order and list order, that
    // `match` accepts; null when none does. `match` must leave the index as it is.
    template <typename Match> Object* FirstMatch(StripRange range, Match match) const {
        return FirstMatch(range, StripRange{0, binCount_ - 1}, match);
    }
    // The same over the entries met by a search of the bins `bins` (EntriesNear): the answer of the
    // whole strips whenever `match` refuses every entry lying wholly outside those bins.
    template <typename Match>
    Object* FirstMatch(StripRange range, StripRange bins, Match match) const {
        std::vector<Entry> entries;
        for (int strip = range.low; strip <= range.high; ++strip) {
            entries.clear();
            Gather(StripAt(strip), bins, entries);
            for (const Entry& entry : entries) {
                if (match(entry)) {
                    return entry.object;
                }
            }
        }
        return nullptr;
    }

private:
    // An entry and the number of its append.
    struct Slot {
        uint64_t number;
        Entry entry;
    };
    using Bin = std::vector<Slot>;
    struct Strip {
        // Entries met by every search of the strip, in list order.
        Bin whole;
        // BinCount() bins once anything is kept in one, each in list order; an entry stands in
        // every bin its stretch reaches into, once.
        std::vector<Bin> bins;
        // Entries in the list: each appended entry once.
        std::size_t size = 0;
    };

    static auto Of(const Object* object) {
        return [object](const Slot& slot) { return slot.entry.object == object; };
    }
    static bool Binned(StripRange bins) { return bins.high - bins.low < kMostBins; }
    // The count of distinct numbers (an entry kept in several bins is taken out of each).
    static std::size_t Distinct(std::vector<uint64_t>& numbers) {
        std::sort(numbers.begin(), numbers.end());
        return static_cast<std::size_t>(std::unique(numbers.begin(), numbers.end()) -
                                        numbers.begin());
    }
    static void TakeOut(Bin& bin, const Object* object, std::vector<uint64_t>& numbers) {
        const std::size_t removed = std::erase_if(bin, [object, &numbers](const Slot& slot) {
            if (slot.entry.object != object) {
                return false;
            }
            numbers.push_back(slot.number);
            return true;
        });
        if (removed > 0) {
            Trim(bin);
        }
    }
    // Adds a slot to a list. A board's lists are many and mostly short, so a list grows by an
    // eighth of its length (at least one slot) rather than doubling: doubling left about a third
    // of the index's heap unused. The copying stays linear in the length of the list.
    static void Push(Bin& list, const Slot& slot) {
        if (list.size() == list.capacity()) {
            list.reserve(list.size() + list.size() / 8 + 1);
        }
        list.push_back(slot);
    }
    // Gives back the storage of a list that was emptied or fell to a quarter of what it holds
    // room for.
    static void Trim(Bin& list) {
        if (list.empty()) {
            Bin().swap(list);
        } else if (list.size() <= list.capacity() / 4) {
            Bin(list.begin(), list.end()).swap(list);
        }
    }

    const Strip& StripAt(int strip) const { return strips_.at(static_cast<std::size_t>(strip)); }
    Strip& Own(int strip) { return strips_[static_cast<std::size_t>(strip)]; }

    void Add(Strip& strip, const Entry& entry, const StripRange* bins) {
        const Slot slot{nextNumber_++, entry};
        ++strip.size;
        if (bins == nullptr || !Binned(*bins)) {
            Push(strip.whole, slot);
            return;
        }
        if (strip.bins.empty()) {
            strip.bins.resize(static_cast<std::size_t>(binCount_));
        }
        for (int bin = bins->low; bin <= bins->high; ++bin) {
            Push(strip.bins[static_cast<std::size_t>(bin)], slot);
        }
    }

    std::vector<Entry> EntriesIn(const Strip& strip) const {
        std::vector<Entry> entries;
        Gather(strip, StripRange{0, binCount_ - 1}, entries);
        return entries;
    }

    // Appends the entries of `strip` met by a search of `bins` to `out`, in list order, each once:
    // a merge of the lists by append number.
    void Gather(const Strip& strip, StripRange bins, std::vector<Entry>& out) const {
        constexpr int kMergedAtOnce = 8;
        const Bin* lists[kMergedAtOnce];
        int count = 0;
        bool many = false;
        auto take = [&](const Bin& list) {
            if (list.empty()) {
                return;
            }
            if (count == kMergedAtOnce) {
                many = true;
                return;
            }
            lists[count++] = &list;
        };
        take(strip.whole);
        const int low = std::max(bins.low, 0);
        const int high = std::min(bins.high, binCount_ - 1);
        if (!strip.bins.empty()) {
            for (int bin = low; bin <= high && !many; ++bin) {
                take(strip.bins[static_cast<std::size_t>(bin)]);
            }
        }
        if (many) {
            SortedGather(strip, low, high, out);
            return;
        }
        if (count == 1) {
            for (const Slot& slot : *lists[0]) {
                out.push_back(slot.entry);
            }
            return;
        }
        std::size_t at[kMergedAtOnce] = {};
        bool any = false;
        uint64_t last = 0;
        for (;;) {
            int next = -1;
            for (int i = 0; i < count; ++i) {
                if (at[i] < lists[i]->size() &&
                    (next < 0 || (*lists[i])[at[i]].number < (*lists[next])[at[next]].number)) {
                    next = i;
                }
            }
            if (next < 0) {
                return;
            }
            const Slot& slot = (*lists[next])[at[next]++];
            // An entry kept in several bins comes once from each, with the same number.
            if (any && slot.number == last) {
                continue;
            }
            any = true;
            last = slot.number;
            out.push_back(slot.entry);
        }
    }
    // The same for many lists at once: gathered, then put in order.
    void SortedGather(const Strip& strip, int low, int high, std::vector<Entry>& out) const {
        std::vector<const Slot*> slots;
        for (const Slot& slot : strip.whole) {
            slots.push_back(&slot);
        }
        for (int bin = low; bin <= high; ++bin) {
            for (const Slot& slot : strip.bins[static_cast<std::size_t>(bin)]) {
                slots.push_back(&slot);
            }
        }
        std::sort(slots.begin(), slots.end(),
                  [](const Slot* a, const Slot* b) { return a->number < b->number; });
        const Slot* last = nullptr;
        for (const Slot* slot : slots) {
            if (last == nullptr || slot->number != last->number) {
                out.push_back(slot->entry);
            }
            last = slot;
        }
    }

    std::vector<Strip> strips_;
    int binCount_ = 1;
    // The number of the next append; it only grows, so list order is number order.
    uint64_t nextNumber_ = 0;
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

    // The X strips are cut into bins as long as the Y strips are wide, and the other way round.
    StripIndex(int xStrips, int yStrips) : x_(xStrips, yStrips), y_(yStrips, xStrips) {}

    Axis& X() { return x_; }
    Axis& Y() { return y_; }
    const Axis& X() const { return x_; }
    const Axis& Y() const { return y_; }

    // Empties both axes and makes them `xStrips` by `yStrips` strips (at least one each).
    void Reset(int xStrips, int yStrips) {
        x_.Reset(xStrips, yStrips);
        y_.Reset(yStrips, xStrips);
    }
    // Removes every entry of `object` from every strip of both axes.
    void RemoveEverywhere(const Object* object) {
        x_.RemoveEverywhere(object);
        y_.RemoveEverywhere(object);
    }
    bool Empty() const { return x_.Empty() && y_.Empty(); }
    // The heap both axes hold, in bytes.
    std::size_t Bytes() const { return x_.Bytes() + y_.Bytes(); }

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
