// The tab group: a view whose edit fields take turns at the keyboard with Tab.
#pragma once

#include "platform/framework/LCommander.h"
#include "platform/framework/LView.h"

#include <vector>

// A view (usually invisible, covering a dialog's fields) that is the super commander of the
// fields built inside it. Tab moves the keyboard to the next of them that is visible and enabled,
// Shift-Tab to the one before, both wrapping round; the order is the order the fields were built
// in, which the layouts give in reading order. Every other key goes on up the chain.
class LTabGroup : public LView, public LCommander {
public:
    static constexpr ClassIDT class_ID = FourCC("tabg");

    explicit LTabGroup(LStream* stream);

    bool HandleKeyPress(const EventRecord& event) override;
    // Moves the keyboard on by one field (backwards: back by one); false when no field can take
    // it.
    bool RotateTarget(bool backwards);

private:
    std::vector<LCommander*> Candidates() const;
};
