// The wrap and fillet tools.
#include "tools/WrapFilletTools.h"
