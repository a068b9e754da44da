// PartEditView: the board view inside the part editor window.
#pragma once

#include "view/CTavrinView.h"

// The board view of a part editor window (pane class 'VPsm'): a CTavrinView built from a layout
// with nothing added. The part editor marks it with MakePartEditView and gives it the design view
// it was opened from as its base view.
class PartEditView : public CTavrinView {
public:
    static constexpr ClassIDT class_ID = FourCC("VPsm");

    explicit PartEditView(LStream* stream) : CTavrinView(stream) {}
};
