// StReportNotInLib: the missing-glyph alert armed for the labels of one fabrication set.
#pragma once

#include "parts/TextPart.h"

// Arms the missing-glyph alert for a set, so that it shows at most once for all the set's
// labels. Afterwards it is disarmed unless it was armed before and the set did not show it: an
// alert the set armed but did not need is not left waiting for text built later.
class StReportNotInLib {
public:
    StReportNotInLib() : before_(TextPart::reportNotInLib) { TextPart::ReportNotInLib(); }
    ~StReportNotInLib() { TextPart::reportNotInLib = before_ && TextPart::reportNotInLib; }
    StReportNotInLib(const StReportNotInLib&) = delete;
    StReportNotInLib& operator=(const StReportNotInLib&) = delete;

private:
    bool before_;
};
