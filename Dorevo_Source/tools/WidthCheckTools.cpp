// The width and check tools.
#include "tools/WidthCheckTools.h"
