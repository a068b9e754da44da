// The via and swap tools.
#include "tools/ViaSwapTools.h"
