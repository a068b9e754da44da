// The fast router tool.
#include "tools/FastRouterTool.h"
