// The information tool.
#include "tools/InfoTool.h"
