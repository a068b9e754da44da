// The pad and pin tools (change pad, change pin, new pin) and the surround tool.
#include "tools/PadPinSurroundTools.h"
