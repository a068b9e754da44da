// The board model of one document.
#pragma once

#include "geometry/DesignUnits.h"

// The design model grows here; for now it carries the unit constants.
class Design : public DesignUnits {};
