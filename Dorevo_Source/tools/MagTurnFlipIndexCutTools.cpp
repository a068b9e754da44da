// The magnifier and the turn, flip, index and cut tools.
#include "tools/MagTurnFlipIndexCutTools.h"
