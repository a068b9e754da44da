// The new-part tool.
#include "tools/NewPartTool.h"
