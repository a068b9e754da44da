// StripIndex: entries listed by the strips the board is cut into; the spatial index of the layers'
// copper and of the parts' labels and origins.
#pragma once

#include "geometry/StripPlace.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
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

// A pointer kept as two 32-bit halves, so that an entry holding it beside 32-bit values packs
// without padding, with one flag in its lowest bit, which the alignment of the objects leaves
// unused. It reads as the plain pointer; comparing it compares the pointers alone.
template <typename T> class StripRef {
public:
    StripRef() = default;
    // Entries are made from plain pointers.
    StripRef(T* object, bool flag = false) { // NOLINT(google-explicit-constructor)
        static_assert(alignof(T) >= 2, "the flag needs the lowest bit of the pointer");
        const auto bits = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(object)) |
                          (flag ? uint64_t{1} : uint64_t{0});
        low_ = static_cast<uint32_t>(bits);
        high_ = static_cast<uint32_t>(bits >> 32);
    }
    T* get() const {
        const uint64_t bits = (uint64_t{high_} << 32) | (low_ & ~uint32_t{1});
        return reinterpret_cast<T*>(static_cast<std::uintptr_t>(bits));
    }
    operator T*() const { return get(); } // NOLINT(google-explicit-constructor)
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool Flag() const { return (low_ & 1u) != 0; }

private:
    uint32_t low_ = 0;
    uint32_t high_ = 0;
};

// An entry that stores nothing beside its object: searches ask the object where it is. Kept as a
// StripRef, so that with its append number it takes 12 bytes, not 16: the label and origin
// indexes hold one or more per part of a part list of millions.
template <typename Object> struct PlainStripEntry { StripRef<Object> object; };

// The object type an entry's `object` member points at: a plain pointer or a StripRef.
template <typename Ref> struct StripObject { using Type = std::remove_pointer_t<Ref>; };
template <typename T> struct StripObject<StripRef<T>> { using Type = T; };

// The lists of one axis of a strip index, one per strip, each in the order its entries were
// appended. `Entry` names what it lists in its member `object` (a pointer or a StripRef);
// whatever else it holds is the place the object was listed at, which lets a search pass over
// distant entries without reaching into their objects. An object may stand in several strips;
// the axis keeps what its user appends, where it is appended, and never reads the place itself.
//
// A strip runs the length of the board, so its list grows with the board. An entry appended with
// its stretch along the strip (AlongSpan) is kept in the bins of that stretch: the strip is cut
// into BinCount() bins kStripWidth dots long, clipped like the strips (StripScheme::StripOf over
// the bins), so that a search of a window along the strip reads only the window's bins. An entry
// appended without a stretch, or reaching over more than kMostBins bins, is kept in the strip's
// list of entries met by every search. Each appended entry carries a number that grows with every
// append (`Number`, renumbered from 0 in list order when it runs out), so that however the
// entries of a strip are kept, a walk meets them in list order: the order of appending, which
// removals leave as it was. A walk copies what it meets before handing it on, so a caller that
// edits the index while it walks reads no freed storage; it meets the entries listed when the
// walk began.
//
// Storage: every list (each strip's list of entries met by every search, then its bins) has a
// slot in one array of the axis, made at the first append, so that a search finds a bin's
// entries through one read; each list holds its entries side by side in storage of its own.
template <typename Entry, typename Number = uint32_t> class StripAxis {
public:
    using Object = typename StripObject<decltype(Entry::object)>::Type;
    // The most bins an entry is kept in; one reaching further stands in the strip-wide list.
    static constexpr int kMostBins = 4;

    // `count` strips (at least one), each of `binCount` bins (at least one).
    explicit StripAxis(int count, int binCount = 1) { Reset(count, binCount); }

    // Empties the axis and makes it `count` strips of `binCount` bins (at least one of each).
    void Reset(int count, int binCount = 1) {
        std::vector<List>().swap(lists_);
        sizes_.assign(static_cast<std::size_t>(std::max(count, 1)), 0);
        binCount_ = std::max(binCount, 1);
        ++generation_;
    }
    int Count() const { return static_cast<int>(sizes_.size()); }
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
        const std::vector<Entry> entries = EntriesIn(strip);
        std::vector<Object*> objects;
        objects.reserve(entries.size());
        for (const Entry& entry : entries) {
            objects.push_back(entry.object);
        }
        return objects;
    }
    // The entries of a strip's list, in list order; throws std::out_of_range for a strip outside
    // the axis.
    std::vector<Entry> EntriesIn(int strip) const {
        std::vector<Entry> entries;
        Gather(Checked(strip), StripRange{0, binCount_ - 1}, entries);
        return entries;
    }

    // Appends the entry to the list of `strip`, or of every strip of `range`, met by every search
    // of the strip.
    void Append(int strip, const Entry& entry) { Add(strip, entry, nullptr); }
    void Append(StripRange range, const Entry& entry) {
        for (int strip = range.low; strip <= range.high; ++strip) {
            Append(strip, entry);
        }
    }
    // Appends the entry of an object lying over `along`: met by the searches of windows that
    // reach into the bins of `along`.
    void Append(int strip, const Entry& entry, AlongSpan along) {
        const StripRange bins = Bins(along);
        Add(strip, entry, &bins);
    }
    void Append(StripRange range, const Entry& entry, AlongSpan along) {
        for (int strip = range.low; strip <= range.high; ++strip) {
            Append(strip, entry, along);
        }
    }

    // Where the entry of `object` appended over `along` stands in the list of `strip`; unknown
    // when it does not stand there.
    StripPlace PlaceOf(int strip, const Object* object, AlongSpan along) const {
        const List* lists = ListsOf(Checked(strip));
        if (lists == nullptr) {
            return {};
        }
        const StripRange bins = Bins(along);
        const List& list = Binned(bins) ? lists[1 + bins.low] : lists[0];
        const Slot* found = std::find_if(list.begin(), list.end(), Of(object));
        if (found == list.end()) {
            return {};
        }
        return {found->number, generation_, true};
    }
    // Lists the entry of an object lying over `along` at a place an entry of it had (PlaceOf,
    // read before that entry was removed): where it stood in list order, so that taking an
    // object out and putting it back leaves the list as it was. Appends it when the place is
    // unknown or from an earlier generation of the axis.
    void Reinsert(int strip, const Entry& entry, AlongSpan along, const StripPlace& place) {
        if (!place.known || place.generation != generation_ || lists_.empty()) {
            Append(strip, entry, along);
            return;
        }
        const Slot slot{entry, static_cast<Number>(place.number)};
        const StripRange bins = Bins(along);
        List* lists = ListsOf(strip);
        ++sizes_[static_cast<std::size_t>(strip)];
        if (!Binned(bins)) {
            lists[0].Insert(slot);
            return;
        }
        for (int bin = bins.low; bin <= bins.high; ++bin) {
            lists[1 + bin].Insert(slot);
        }
    }

    // Removes every entry of `object` from the list of `strip`; answers how many there were.
    // Reads the whole strip.
    std::size_t Remove(int strip, const Object* object) {
        List* lists = ListsOf(strip);
        if (lists == nullptr) {
            return 0;
        }
        std::size_t removed = lists[0].EraseIf(Of(object));
        TakenNumbers numbers;
        for (int bin = 0; bin < binCount_; ++bin) {
            TakeOut(lists[1 + bin], object, numbers);
        }
        removed += numbers.Distinct();
        sizes_[static_cast<std::size_t>(strip)] -= removed;
        return removed;
    }
    // The same for the entries of `object` appended over `along`: reads only where they are kept.
    std::size_t Remove(int strip, const Object* object, AlongSpan along) {
        List* lists = ListsOf(strip);
        if (lists == nullptr) {
            return 0;
        }
        const StripRange bins = Bins(along);
        std::size_t removed = 0;
        if (!Binned(bins)) {
            removed = lists[0].EraseIf(Of(object));
        } else {
            TakenNumbers numbers;
            for (int bin = bins.low; bin <= bins.high; ++bin) {
                TakeOut(lists[1 + bin], object, numbers);
            }
            removed = numbers.Distinct();
        }
        sizes_[static_cast<std::size_t>(strip)] -= removed;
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
        if (source_ != nullptr) {
            return MirroredOccurrences(Checked(strip), object, {0, binCount_ - 1});
        }
        const List* lists = ListsOf(Checked(strip));
        if (lists == nullptr) {
            return 0;
        }
        const auto of = Of(object);
        std::vector<Number> numbers;
        for (int bin = 0; bin < binCount_; ++bin) {
            for (const Slot& slot : lists[1 + bin]) {
                if (of(slot)) {
                    numbers.push_back(slot.number);
                }
            }
        }
        const std::size_t binned = Distinct(numbers);
        return static_cast<int>(
            binned + static_cast<std::size_t>(std::count_if(lists[0].begin(), lists[0].end(), of)));
    }
    // How often `object` stands in the list of `strip` where entries appended over `along` are
    // kept.
    int Occurrences(int strip, const Object* object, AlongSpan along) const {
        const StripRange bins = Bins(along);
        if (source_ != nullptr) {
            return MirroredOccurrences(Checked(strip), object, bins);
        }
        const List* lists = ListsOf(Checked(strip));
        if (lists == nullptr) {
            return 0;
        }
        const auto of = Of(object);
        if (!Binned(bins)) {
            return static_cast<int>(std::count_if(lists[0].begin(), lists[0].end(), of));
        }
        std::vector<Number> numbers;
        for (int bin = bins.low; bin <= bins.high; ++bin) {
            for (const Slot& slot : lists[1 + bin]) {
                if (of(slot)) {
                    numbers.push_back(slot.number);
                }
            }
        }
        return static_cast<int>(Distinct(numbers));
    }
    // The number of entries in the list of a strip.
    std::size_t Size(int strip) const { return sizes_.at(static_cast<std::size_t>(strip)); }
    // The number of entries in the strips of `range`.
    std::size_t CountOver(StripRange range) const {
        std::size_t count = 0;
        for (int strip = range.low; strip <= range.high; ++strip) {
            count += Size(strip);
        }
        return count;
    }
    // The heap the axis holds, in bytes: its list array, strip sizes and entries as allocated.
    std::size_t Bytes() const {
        std::size_t bytes =
            lists_.capacity() * sizeof(List) + sizes_.capacity() * sizeof(std::size_t);
        for (const List& list : lists_) {
            bytes += list.Bytes();
        }
        return bytes;
    }
    // No strip lists anything.
    bool Empty() const {
        return std::all_of(sizes_.begin(), sizes_.end(),
                           [](std::size_t size) { return size == 0; });
    }

    // The entries of a strip met by a search of the bins `bins` (see Bins), in list order: those
    // appended over a stretch reaching into them, and those met by every search. An entry kept
    // elsewhere lies wholly outside the bins' stretch of the strip.
    std::vector<Entry> EntriesNear(int strip, StripRange bins) const {
        std::vector<Entry> entries;
        Gather(Checked(strip), bins, entries);
        return entries;
    }
    // The same, appended to `entries`.
    void EntriesNear(int strip, StripRange bins, std::vector<Entry>& entries) const {
        Gather(Checked(strip), bins, entries);
    }

    // Calls `visit` with each entry of a strip met by a search of the bins `bins`, as EntriesNear
    // gives them but in no particular order, and an entry kept in several of those bins once for
    // each: for a search that only collects, without the merge into list order. `visit` must leave
    // the index as it is.
    template <typename Visit> void VisitNear(int strip, StripRange bins, Visit&& visit) const {
        ListsNear(Checked(strip), bins, [&visit](const List& list) {
            for (const Slot& slot : list) {
                visit(slot.entry);
            }
        });
    }

    // Starts loading what a search of the bins `bins` of the strips of `range` reads, so that
    // the reads of its lists overlap instead of following one another: a search far from the
    // last one finds them in main memory. Reads nothing and changes nothing.
    void Prefetch(StripRange range, StripRange bins) const {
        const int first = std::max(range.low, 0);
        const int last = std::min(range.high, Count() - 1);
        if (bins.low > bins.high) {
            return;
        }
        for (int strip = first; strip <= last; ++strip) {
            ListsNear(strip, bins, [](const List& list) { __builtin_prefetch(&list); });
        }
        for (int strip = first; strip <= last; ++strip) {
            ListsNear(strip, bins, [](const List& list) { list.Prefetch(); });
        }
    }

    // Starts loading the lists of the strips of `range` where entries appended over `along` are
    // kept, ahead of taking them out: the bins of `along`, or the strip-wide lists when it reaches
    // over more bins than an entry is kept in. Reads nothing and changes nothing.
    void PrefetchKept(StripRange range, AlongSpan along) const {
        const StripRange bins = Bins(along);
        if (Binned(bins)) {
            Prefetch(range, bins);
            return;
        }
        if (lists_.empty()) {
            return;
        }
        for (int strip = std::max(range.low, 0); strip <= std::min(range.high, Count() - 1);
             ++strip) {
            ListsOf(strip)[0].Prefetch();
        }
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
            Gather(Checked(strip), bins, entries);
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
        Entry entry;
        Number number;
    };
    static_assert(std::is_trivially_copyable_v<Slot>, "lists move their entries as bytes");

    // The entries of one list in storage of its own, in list order: a pointer and two 32-bit
    // counts. A board's lists are many and mostly short, so a list grows by an eighth of its
    // length (at least one slot) rather than doubling, which left about a third of the index's
    // heap unused; the copying stays linear in the length of the list. A list gives back its
    // storage once emptied, and is cut to its size once it falls to a quarter of its room.
    class List {
    public:
        List() = default;
        List(const List&) = delete;
        List& operator=(const List&) = delete;
        List(List&& other) noexcept
            : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0u)),
              capacity_(std::exchange(other.capacity_, 0u)) {}
        List& operator=(List&& other) noexcept {
            if (this != &other) {
                std::free(data_);
                data_ = std::exchange(other.data_, nullptr);
                size_ = std::exchange(other.size_, 0u);
                capacity_ = std::exchange(other.capacity_, 0u);
            }
            return *this;
        }
        ~List() { std::free(data_); }

        const Slot* begin() const { return data_; }
        const Slot* end() const { return data_ + size_; }
        Slot* begin() { return data_; }
        Slot* end() { return data_ + size_; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const Slot& operator[](std::size_t at) const { return data_[at]; }
        std::size_t Bytes() const { return std::size_t{capacity_} * sizeof(Slot); }
        // Starts loading the first kPrefetchedBytes of the list.
        void Prefetch() const {
            const auto* bytes = reinterpret_cast<const char*>(data_);
            const std::size_t length =
                std::min(std::size_t{size_} * sizeof(Slot), kPrefetchedBytes);
            for (std::size_t at = 0; at < length; at += kLine) {
                __builtin_prefetch(bytes + at);
            }
        }

        void Push(const Slot& slot) {
            if (size_ == capacity_) {
                Reallocate(std::size_t{size_} + size_ / 8 + 1);
            }
            data_[size_++] = slot;
        }
        // Puts the slot in its place in number order.
        void Insert(const Slot& slot) {
            if (size_ == capacity_) {
                Reallocate(std::size_t{size_} + size_ / 8 + 1);
            }
            Slot* at = std::upper_bound(
                begin(), end(), slot.number,
                [](Number number, const Slot& listed) { return number < listed.number; });
            std::move_backward(at, end(), end() + 1);
            *at = slot;
            ++size_;
        }
        // Removes the slots `drop` accepts, keeping the order of the others; answers how many.
        // Only the slots from the first one dropped on are moved: those before it stay untouched.
        template <typename Drop> std::size_t EraseIf(Drop drop) {
            Slot* kept = std::find_if(begin(), end(), drop);
            if (kept == end()) {
                return 0;
            }
            for (Slot* at = kept + 1; at != end(); ++at) {
                if (!drop(*at)) {
                    *kept++ = *at;
                }
            }
            const auto removed = static_cast<std::size_t>(end() - kept);
            size_ = static_cast<uint32_t>(kept - data_);
            Trim();
            return removed;
        }

    private:
        void Trim() {
            if (size_ == 0) {
                std::free(data_);
                data_ = nullptr;
                capacity_ = 0;
            } else if (size_ <= capacity_ / 4) {
                Reallocate(size_);
            }
        }
        void Reallocate(std::size_t capacity) {
            if (capacity > std::numeric_limits<uint32_t>::max()) {
                throw std::length_error("a strip list holds too many entries");
            }
            void* moved = std::realloc(data_, capacity * sizeof(Slot));
            if (moved == nullptr) {
                throw std::bad_alloc();
            }
            data_ = static_cast<Slot*>(moved);
            capacity_ = static_cast<uint32_t>(capacity);
        }

        Slot* data_ = nullptr;
        uint32_t size_ = 0;
        uint32_t capacity_ = 0;
    };

    // A cache line, and how much of a list Prefetch asks for: the processor follows on from
    // there by itself.
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kPrefetchedBytes = 32 * kLine;

    static auto Of(const Object* object) {
        return [object](const Slot& slot) {
            const Object* listed = slot.entry.object;
            return listed == object;
        };
    }
    static bool Binned(StripRange bins) { return bins.high - bins.low < kMostBins; }
    // The count of distinct numbers (an entry kept in several bins is taken out of each).
    static std::size_t Distinct(std::vector<Number>& numbers) {
        std::sort(numbers.begin(), numbers.end());
        return static_cast<std::size_t>(std::unique(numbers.begin(), numbers.end()) -
                                        numbers.begin());
    }
    // The numbers of the entries taken out of one strip, kept on the stack while they are few:
    // an object mostly stands once in a strip, in at most kMostBins bins, and a removal then
    // allocates nothing.
    class TakenNumbers {
    public:
        void push_back(Number number) {
            if (spilled_.empty() && count_ < kHeld) {
                held_[count_++] = number;
                return;
            }
            if (spilled_.empty()) {
                spilled_.assign(held_, held_ + count_);
            }
            spilled_.push_back(number);
        }
        std::size_t Distinct() {
            if (!spilled_.empty()) {
                return StripAxis::Distinct(spilled_);
            }
            std::sort(held_, held_ + count_);
            return static_cast<std::size_t>(std::unique(held_, held_ + count_) - held_);
        }

    private:
        static constexpr std::size_t kHeld = 2 * kMostBins;
        Number held_[kHeld] = {};
        std::size_t count_ = 0;
        std::vector<Number> spilled_;
    };
    static void TakeOut(List& list, const Object* object, TakenNumbers& numbers) {
        list.EraseIf([object, &numbers](const Slot& slot) {
            const Object* listed = slot.entry.object;
            if (listed != object) {
                return false;
            }
            numbers.push_back(slot.number);
            return true;
        });
    }

    int ListsPerStrip() const { return binCount_ + 1; }
    // The lists of a strip (its strip-wide list, then its bins); null while nothing was ever
    // appended to the axis. The strip must be one of the axis's.
    List* ListsOf(int strip) {
        return lists_.empty() ? nullptr
                              : lists_.data() + static_cast<std::size_t>(strip) *
                                                    static_cast<std::size_t>(ListsPerStrip());
    }
    const List* ListsOf(int strip) const {
        return lists_.empty() ? nullptr
                              : lists_.data() + static_cast<std::size_t>(strip) *
                                                    static_cast<std::size_t>(ListsPerStrip());
    }
    // The strip, checked: throws std::out_of_range for a strip outside the axis.
    int Checked(int strip) const {
        if (strip < 0 || strip >= Count()) {
            throw std::out_of_range("no such strip");
        }
        return strip;
    }
    // Calls `take` with each list a search of the bins `bins` (clipped) of `strip` reads: the
    // strip-wide list, then each bin's in bin order; for a mirror, the lists of its source kept
    // at those strips and this strip's bin. Nothing while no list was made.
    template <typename Take> void ListsNear(int strip, StripRange bins, Take&& take) const {
        const int low = std::max(bins.low, 0);
        const int high = std::min(bins.high, binCount_ - 1);
        if (source_ != nullptr) {
            if (source_->lists_.empty()) {
                return;
            }
            for (int across = low; across <= high; ++across) {
                take(source_->ListsOf(across)[1 + strip]);
            }
            return;
        }
        const List* lists = ListsOf(strip);
        if (lists == nullptr) {
            return;
        }
        take(lists[0]);
        for (int bin = low; bin <= high; ++bin) {
            take(lists[1 + bin]);
        }
    }

    void Add(int strip, const Entry& entry, const StripRange* bins) {
        if (nextNumber_ == std::numeric_limits<Number>::max()) {
            Renumber();
        }
        if (lists_.empty()) {
            lists_.resize(sizes_.size() * static_cast<std::size_t>(ListsPerStrip()));
        }
        const Slot slot{entry, nextNumber_++};
        List* lists = ListsOf(strip);
        ++sizes_[static_cast<std::size_t>(strip)];
        if (bins == nullptr || !Binned(*bins)) {
            lists[0].Push(slot);
            return;
        }
        for (int bin = bins->low; bin <= bins->high; ++bin) {
            lists[1 + bin].Push(slot);
        }
    }

    // Numbers the entries afresh from 0, keeping the order of their numbers across the whole
    // axis (so the order of each strip's list, and the order a mirror reads across strips);
    // throws std::length_error, changing nothing, when even then no number is left. Every
    // append takes a number of its own, so the numbers needed are those of the strips together.
    void Renumber() {
        std::vector<Number> numbers;
        for (const List& list : lists_) {
            for (const Slot& slot : list) {
                numbers.push_back(slot.number);
            }
        }
        const std::size_t distinct = Distinct(numbers);
        numbers.resize(distinct);
        if (distinct >= static_cast<std::size_t>(std::numeric_limits<Number>::max())) {
            throw std::length_error("a strip index holds too many entries");
        }
        ++generation_;
        for (List& list : lists_) {
            for (Slot& slot : list) {
                slot.number = static_cast<Number>(
                    std::lower_bound(numbers.begin(), numbers.end(), slot.number) -
                    numbers.begin());
            }
        }
        nextNumber_ = static_cast<Number>(distinct);
    }
    // Occurrences on a mirror: the entries of `object` in the source's lists that a search of
    // the bins `bins` of `strip` reads.
    int MirroredOccurrences(int strip, const Object* object, StripRange bins) const {
        const auto of = Of(object);
        std::vector<Number> numbers;
        ListsNear(strip, bins, [&](const List& list) {
            for (const Slot& slot : list) {
                if (of(slot)) {
                    numbers.push_back(slot.number);
                }
            }
        });
        return static_cast<int>(Distinct(numbers));
    }

    // Appends the entries of the strip of `lists` met by a search of `bins` to `out`, in list
    // order, each once: a merge of the lists by append number.
    void Gather(int strip, StripRange bins, std::vector<Entry>& out) const {
        constexpr int kMergedAtOnce = 8;
        const List* merged[kMergedAtOnce];
        int count = 0;
        bool many = false;
        ListsNear(strip, bins, [&](const List& list) {
            if (list.empty() || many) {
                return;
            }
            if (count == kMergedAtOnce) {
                many = true;
                return;
            }
            merged[count++] = &list;
        });
        if (many) {
            SortedGather(strip, bins, out);
            return;
        }
        if (count == 0) {
            return;
        }
        if (count == 1) {
            for (const Slot& slot : *merged[0]) {
                out.push_back(slot.entry);
            }
            return;
        }
        std::size_t at[kMergedAtOnce] = {};
        bool any = false;
        Number last = 0;
        for (;;) {
            int next = -1;
            for (int i = 0; i < count; ++i) {
                if (at[i] < merged[i]->size() &&
                    (next < 0 || (*merged[i])[at[i]].number < (*merged[next])[at[next]].number)) {
                    next = i;
                }
            }
            if (next < 0) {
                return;
            }
            const Slot& slot = (*merged[next])[at[next]++];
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
    void SortedGather(int strip, StripRange bins, std::vector<Entry>& out) const {
        std::vector<const Slot*> slots;
        ListsNear(strip, bins, [&slots](const List& list) {
            for (const Slot& slot : list) {
                slots.push_back(&slot);
            }
        });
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

    // Every list of the axis, ListsPerStrip() a strip in strip order; empty until the first
    // append.
    std::vector<List> lists_;
    // The entries of each strip's list: each appended entry once.
    std::vector<std::size_t> sizes_;
    int binCount_ = 1;
    // The number of the next append; list order is number order within a strip.
    Number nextNumber_ = 0;
    // Counts the renumberings and resets: a place read in another generation names nothing.
    uint32_t generation_ = 0;
    // A mirror's source (see PointStripIndex); null for an axis that keeps its own lists.
    const StripAxis* source_ = nullptr;

    template <typename, typename> friend class PointStripIndex;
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

// A strip index of points: entries each listed in one strip of each axis and in one bin of it
// (a peg). A point's X strip and its bin along that strip are its Y bin and Y strip, so the Y
// axis would list every entry of the X axis again, cell for cell; here the X axis keeps the
// lists and the Y axis, a mirror, keeps only its strips' counts and reads the X lists across
// (its strip s, bin b is the X axis's strip b, bin s). A search of either axis meets what it
// would meet in lists of its own, in the order of the appends: the X axis numbers its appends in
// one sequence over all its strips. Changed only through its own members; its axes answer
// searches.
template <typename Entry, typename Number = uint32_t> class PointStripIndex {
public:
    using Axis = StripAxis<Entry, Number>;
    using Object = typename Axis::Object;
    // One axis's part of a search (as StripIndex::Walked).
    struct Walked {
        const Axis& axis;
        StripRange range;
        bool byX;
    };

    // The X strips are cut into bins as long as the Y strips are wide, and the other way round.
    PointStripIndex(int xStrips, int yStrips) : x_(xStrips, yStrips), y_(yStrips, xStrips) {
        y_.source_ = &x_;
    }
    // The mirror points at the X axis: not copied or moved.
    PointStripIndex(const PointStripIndex&) = delete;
    PointStripIndex& operator=(const PointStripIndex&) = delete;

    const Axis& X() const { return x_; }
    const Axis& Y() const { return y_; }

    // Empties both axes and makes them `xStrips` by `yStrips` strips (at least one each).
    void Reset(int xStrips, int yStrips) {
        x_.Reset(xStrips, yStrips);
        y_.Reset(yStrips, xStrips);
    }
    // Lists the entry of a point at (x, y), at the place an entry of it had (PlaceOf) or, for an
    // unknown or stale place, after the others (StripAxis::Reinsert).
    void Reinsert(const Entry& entry, int32_t x, int32_t y, const StripPlace& place) {
        x_.Reinsert(x_.StripOf(x), entry, {y, y}, place);
        ++y_.sizes_[static_cast<std::size_t>(y_.StripOf(y))];
    }
    // Takes the entries of `object` at (x, y) out; answers how many there were.
    std::size_t Remove(const Object* object, int32_t x, int32_t y) {
        const std::size_t removed = x_.Remove(x_.StripOf(x), object, {y, y});
        y_.sizes_[static_cast<std::size_t>(y_.StripOf(y))] -= removed;
        return removed;
    }
    // Where the entry of `object` at (x, y) stands; unknown when it is not listed there.
    StripPlace PlaceOf(const Object* object, int32_t x, int32_t y) const {
        return x_.PlaceOf(x_.StripOf(x), object, {y, y});
    }
    // How often `object` is listed at (x, y).
    int Occurrences(const Object* object, int32_t x, int32_t y) const {
        return x_.Occurrences(x_.StripOf(x), object, {y, y});
    }
    // Starts loading the list an entry at (x, y) stands in, ahead of taking it out.
    void PrefetchKept(int32_t x, int32_t y) const {
        const int strip = x_.StripOf(x);
        x_.PrefetchKept({strip, strip}, {y, y});
    }

    bool Empty() const { return x_.Empty(); }
    // The heap both axes hold, in bytes.
    std::size_t Bytes() const { return x_.Bytes() + y_.Bytes(); }

    // The axis a search over X strips `xRange` and Y strips `yRange` walks: X when it lists
    // strictly fewer entries there, else Y (as StripIndex::Fewer).
    Walked Fewer(StripRange xRange, StripRange yRange) const {
        if (x_.CountOver(xRange) < y_.CountOver(yRange)) {
            return {x_, xRange, true};
        }
        return {y_, yRange, false};
    }

private:
    Axis x_;
    Axis y_;
};
