// The move-peg and attach tools.
#include "tools/MovePegAttachTools.h"
