// The layer visitor base.
#include "geometry/LayerOp.h"

LayerOp::~LayerOp() = default;
