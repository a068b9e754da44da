// StKeepModifiedMark: the modified mark put back after an output.
#include "design/StKeepModifiedMark.h"

#include "design/Design.h"

StKeepModifiedMark::StKeepModifiedMark(Design& design)
    : design_(design), modified_(design.IsDirty()) {}

StKeepModifiedMark::~StKeepModifiedMark() {
    if (design_.IsDirty() != modified_) {
        design_.SetDirty(modified_);
    }
}
