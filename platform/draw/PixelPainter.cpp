// Direct painting of antialiased shapes into image pixels.
#include "platform/draw/PixelPainter.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

void PixelPainter::PaintMask(const PixelTarget& target, const CoverageMask& mask, int32_t left,
                             int32_t top, const PaintColour& colour) {
    if (colour.alpha == 0) {
        return;
    }
    const uint32_t solid = 0xFF000000U | (colour.red << 16) | (colour.green << 8) | colour.blue;
    const bool opaque = colour.alpha == 255;
    for (size_t r = 0; r < mask.rows.size(); ++r) {
        const CoverageMask::Row& row = mask.rows[r];
        const int64_t y = int64_t{top} + static_cast<int64_t>(r);
        if (row.count == 0 || y < target.top || y >= target.bottom) {
            continue;
        }
        const int64_t from = std::max<int64_t>(int64_t{left} + row.first, target.left);
        const int64_t to = std::min<int64_t>(int64_t{left} + row.first + row.count, target.right);
        uint32_t* pixels = target.pixels + y * target.stride;
        const uint8_t* values = mask.values.data() + row.offset - (int64_t{left} + row.first);
        for (int64_t x = from; x < to; ++x) {
            if (values[x] != 0) {
                pixels[x] = ComposeCovered(pixels[x], values[x], colour, opaque, solid,
                                           target.opaqueFormat);
            }
        }
    }
}

uint64_t CoverageCache::Hash(const std::vector<double>& key) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const double value : key) {
        hash = (hash ^ std::bit_cast<uint64_t>(value)) * 0x100000001b3ULL;
        hash ^= hash >> 29;
    }
    return hash;
}

const CoverageMask* CoverageCache::Find(const std::vector<double>& key) const {
    const auto found = mEntries.find(Hash(key));
    if (found == mEntries.end() || found->second.key != key) {
        return nullptr;
    }
    return &found->second.mask;
}

const CoverageMask& CoverageCache::Keep(const std::vector<double>& key, CoverageMask&& mask) {
    constexpr size_t kMaxBytes = size_t{32} << 20;
    const size_t bytes = mask.Bytes() + key.size() * sizeof(double) + 64;
    if (mBytes + bytes > kMaxBytes) {
        Clear();
    }
    Entry& entry = mEntries[Hash(key)];
    mBytes -= std::min(mBytes, entry.mask.Bytes() + entry.key.size() * sizeof(double));
    entry.key = key;
    entry.mask = std::move(mask);
    mBytes += bytes;
    return entry.mask;
}

void CoverageCache::Clear() {
    std::unordered_map<uint64_t, Entry>().swap(mEntries);
    mBytes = 0;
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
