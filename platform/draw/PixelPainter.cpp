// Direct painting of antialiased shapes into image pixels.
#include "platform/draw/PixelPainter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A colour component as Cairo hands it to pixman (16 bits, rounded), reduced to 8 bits.
uint32_t CairoChannel(double premultiplied) {
    return static_cast<uint32_t>(premultiplied * 65535.0 + 0.5) >> 8;
}

} // namespace

PaintColour PaintColour::FromUnit(double red, double green, double blue, double alpha) {
    return {CairoChannel(alpha), CairoChannel(red * alpha), CairoChannel(green * alpha),
            CairoChannel(blue * alpha)};
}

void PixelPainter::ComposeRow(uint32_t* row, const PaintColour& colour, bool opaqueFormat) {
    const uint32_t solid = 0xFF000000U | (colour.red << 16) | (colour.green << 8) | colour.blue;
    const bool opaque = colour.alpha == 255;
    TakeRow([&](int32_t x, uint32_t value) {
        row[x] = ComposeCovered(row[x], value, colour, opaque, solid, opaqueFormat);
    });
}

void PixelPainter::PaintMask(const PixelTarget& target, const CoverageView& mask, int32_t left,
                             int32_t top, const PaintColour& colour) {
    if (colour.alpha == 0) {
        return;
    }
    const uint32_t solid = 0xFF000000U | (colour.red << 16) | (colour.green << 8) | colour.blue;
    const bool opaque = colour.alpha == 255;
    for (size_t r = 0; r < mask.rowCount; ++r) {
        const CoverageMask::Row& row = mask.rows[r];
        const int64_t y = int64_t{top} + static_cast<int64_t>(r);
        if (row.count == 0 || y < target.top || y >= target.bottom) {
            continue;
        }
        const int64_t from = std::max<int64_t>(int64_t{left} + row.first, target.left);
        const int64_t to = std::min<int64_t>(int64_t{left} + row.first + row.count, target.right);
        uint32_t* pixels = target.pixels + y * target.stride;
        const uint8_t* values = mask.values + row.offset - (int64_t{left} + row.first);
        for (int64_t x = from; x < to; ++x) {
            if (values[x] != 0) {
                pixels[x] = ComposeCovered(pixels[x], values[x], colour, opaque, solid,
                                           target.opaqueFormat);
            }
        }
    }
}

uint64_t CoverageCache::Hash(std::span<const double> key) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const double value : key) {
        hash = (hash ^ std::bit_cast<uint64_t>(value)) * 0x100000001b3ULL;
        hash ^= hash >> 29;
    }
    return hash;
}

size_t CoverageCache::SlotOf(uint64_t hash, std::span<const double> key) const {
    const size_t mask = mSlots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t number = mSlots[slot];
        if (number == 0) {
            return slot;
        }
        const Entry& entry = mEntries[number - 1];
        // Keys compare bit for bit, as they are hashed.
        if (entry.hash == hash && entry.keyCount == key.size() &&
            std::memcmp(mKeys.data() + entry.keyOffset, key.data(), key.size_bytes()) == 0) {
            return slot;
        }
    }
}

CoverageView CoverageCache::ViewOf(const Entry& entry) const {
    return {mRows.data() + entry.rowOffset, entry.rowCount, mValues.data() + entry.valueOffset};
}

std::optional<CoverageView> CoverageCache::Find(std::span<const double> key) const {
    if (mSlots.empty()) {
        return std::nullopt;
    }
    const uint32_t number = mSlots[SlotOf(Hash(key), key)];
    if (number == 0) {
        return std::nullopt;
    }
    return ViewOf(mEntries[number - 1]);
}

CoverageView CoverageCache::Keep(std::span<const double> key, const CoverageMask& mask) {
    constexpr size_t kMaxBytes = size_t{32} << 20;
    const size_t bytes = mKeys.size() * sizeof(double) + mRows.size() * sizeof(CoverageMask::Row) +
                         mValues.size() + mEntries.size() * (sizeof(Entry) + 8);
    if (bytes > kMaxBytes) {
        Clear();
    }
    if (mValues.capacity() == 0) {
        // Room for a whole board's pads and lines at once, so that the first redraw at a zoom
        // does not copy the stores over and over as they grow.
        mEntries.reserve(size_t{1} << 16);
        mKeys.reserve(size_t{1} << 19);
        mRows.reserve(size_t{1} << 19);
        mValues.reserve(size_t{1} << 22);
    }
    // Half the slots at most in use, so that probes stay short.
    if ((mEntries.size() + 1) * 2 > mSlots.size()) {
        std::vector<uint32_t> slots(std::max<size_t>(1024, mSlots.size() * 2), 0);
        const size_t slotMask = slots.size() - 1;
        for (size_t n = 0; n < mEntries.size(); ++n) {
            size_t slot = mEntries[n].hash & slotMask;
            while (slots[slot] != 0) {
                slot = (slot + 1) & slotMask;
            }
            slots[slot] = static_cast<uint32_t>(n + 1);
        }
        mSlots.swap(slots);
    }
    const uint64_t hash = Hash(key);
    const size_t slot = SlotOf(hash, key);
    Entry entry{hash, mKeys.size(), key.size(), mRows.size(), mask.rows.size(), mValues.size()};
    mKeys.insert(mKeys.end(), key.begin(), key.end());
    mRows.insert(mRows.end(), mask.rows.begin(), mask.rows.end());
    mValues.insert(mValues.end(), mask.values.begin(), mask.values.end());
    if (mSlots[slot] != 0) {
        mEntries[mSlots[slot] - 1] = entry; // measured again: the old copy is left unused
    } else {
        mEntries.push_back(entry);
        mSlots[slot] = static_cast<uint32_t>(mEntries.size());
    }
    return ViewOf(entry);
}

void CoverageCache::Clear() {
    std::fill(mSlots.begin(), mSlots.end(), 0);
    mEntries.clear();
    mKeys.clear();
    mRows.clear();
    mValues.clear();
}

void CoverageCache::Release() {
    std::vector<uint32_t>().swap(mSlots);
    std::vector<Entry>().swap(mEntries);
    std::vector<double>().swap(mKeys);
    std::vector<CoverageMask::Row>().swap(mRows);
    std::vector<uint8_t>().swap(mValues);
}

CoverageCache& CoverageCache::OfThisThread() {
    thread_local CoverageCache cache;
    return cache;
}

void CapsuleUnion::Begin(double radius) {
    mRadius = radius;
    mSides.clear();
    mActive.clear();
    mNext = 0;
    mExtent = {0, 0, -1, -1};
}

void CapsuleUnion::AddSide(DorevoPoint a, DorevoPoint b, const GuardBox& box) {
    const GuardBox reach{std::min(a.x, b.x) - mRadius, std::min(a.y, b.y) - mRadius,
                         std::max(a.x, b.x) + mRadius, std::max(a.y, b.y) + mRadius};
    if (!reach.Intersects(box)) {
        return;
    }
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double ux = length > 0 ? (b.x - a.x) / length : 0;
    const double uy = length > 0 ? (b.y - a.y) / length : 0;
    using lineruns::detail::Inverse;
    const DorevoPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    mSides.push_back(
        {a, b, middle, ux, uy, Inverse(ux), Inverse(uy), length / 2, reach.minY, reach.maxY});
    mExtent =
        mExtent.IsEmpty()
            ? reach
            : GuardBox{std::min(mExtent.minX, reach.minX), std::min(mExtent.minY, reach.minY),
                       std::max(mExtent.maxX, reach.maxX), std::max(mExtent.maxY, reach.maxY)};
}

void CapsuleUnion::Sort() {
    std::sort(mSides.begin(), mSides.end(),
              [](const Side& p, const Side& q) { return p.top < q.top; });
    mActive.clear();
    mNext = 0;
}
