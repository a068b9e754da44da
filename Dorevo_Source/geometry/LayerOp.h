// LayerOp: the visitor over layers.
#pragma once

class LayerReference;

// A visitor over layers: the design applies it to every layer in stacking order. Visitors live
// on the caller's stack; deleted through base pointers too, hence the virtual destructor.
class LayerOp {
public:
    virtual ~LayerOp();

    virtual void Op(LayerReference& layer) = 0;

protected:
    LayerOp() = default;
    LayerOp(const LayerOp&) = default;
    LayerOp& operator=(const LayerOp&) = default;
};
