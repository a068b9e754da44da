// Pin: a part's pin with its pads on every layer.
#pragma once

class LayerReference;
class Part;
class PinPeg;
class SaveStream;

// A part's pin: its pads on every copper layer, its mask and rats-nest pads, its name and net.
//
// Only the members the copper model and the pin pads call are declared so far; until pins are
// built they refuse with std::logic_error.
class Pin {
public:
    // Writes the pin reference as one token; a pin without a part writes nothing.
    void Write(SaveStream& out) const;
    // The order of pins at one point, for the peg references of design files.
    bool operator<(const Pin& other) const;
    // The first pad of the stack from the front; null without pads.
    PinPeg* AnyPeg() const;
    // The pin's pad on the rats-nest layer; null for a template pin.
    PinPeg* RatsPeg() const;
    // The pad at the reference's layer index; may be null.
    PinPeg* PegOnLayer(const LayerReference& layer) const;
    // The next pad of the stack towards the back / the front of `pad` (for the rats-nest pad
    // above: the first pad of the stack); null when there is none or `pad` is not the pin's.
    PinPeg* PegBelow(const PinPeg* pad) const;
    PinPeg* PegAbove(const PinPeg* pad) const;
    // Stores a stack entry (may be null) at the layer index.
    void SetInPegArray(int layerIndex, PinPeg* pad);
    // The drill diameter in dots; 0 for a surface pad.
    int HoleSize() const;
    // The pin's part; null when it has none or the part was destroyed.
    Part* MyPart() const;
};
