// StKeepModifiedMark: the modified mark held as it stands while an output runs.
#include "design/StKeepModifiedMark.h"

#include "design/Design.h"

StKeepModifiedMark::StKeepModifiedMark(Design& design) : design_(design) {
    ++design_.outputsRunning_;
}

StKeepModifiedMark::~StKeepModifiedMark() {
    --design_.outputsRunning_;
}
