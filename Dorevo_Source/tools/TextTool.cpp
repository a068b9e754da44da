// The text tool.
#include "tools/TextTool.h"
