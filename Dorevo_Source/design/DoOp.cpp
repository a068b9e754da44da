// The base of the edit records.
#include "design/DoOp.h"

DoOp::~DoOp() = default;
