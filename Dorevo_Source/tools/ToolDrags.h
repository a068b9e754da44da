// What the tools that drag something new into place share: the click in dots, the drag's
// displacement, and the clearing of the feedback pointers when a click ends.
#pragma once

#include "geometry/Peg.h"
#include "view/CTavrinView.h"

#include <cstdint>
#include <tuple>

namespace tooldrag {

// The opacity of the ghost strokes drawn while dragging.
inline constexpr float kGhostAlpha = 0.7F;

// The board point under a click (local pixels of the view).
inline Peg ClickPoint(const CTavrinView& view, Point local) {
    Peg point;
    view.InvPixel(local, point);
    return point;
}

// a - b, the displacement from b to a.
inline Peg Difference(const Peg& a, const Peg& b) {
    return Peg(0, 0).Offset(int64_t{a.X()} - b.X(), int64_t{a.Y()} - b.Y());
}

// However a click ends, the pointers it set go with it, so that no later redraw draws its
// feedback.
template <typename... Pointers> class ClearedAtEnd {
public:
    explicit ClearedAtEnd(Pointers*&... pointers) : pointers_(pointers...) {}
    ~ClearedAtEnd() {
        std::apply([](auto&... pointer) { ((pointer = nullptr), ...); }, pointers_);
    }
    ClearedAtEnd(const ClearedAtEnd&) = delete;
    ClearedAtEnd& operator=(const ClearedAtEnd&) = delete;

private:
    std::tuple<Pointers*&...> pointers_;
};

} // namespace tooldrag
