// The Gerber set of a design: the photoplot options, then every plot, the drill file and the text
// reports written into one folder, staged and moved in once the whole set is written.
#include "design/Design.h"

#include "design/StKeepModifiedMark.h"

#include "geometry/LayerGroup.h"
#include "output/FabricationSet.h"
#include "parts/TextPart.h"
#include "platform/framework/UCursor.h"

#include <string>
#include <vector>

namespace {

// The file-name bases of the plots of the four layer groups and of the paste; each file is the
// base, the layer's number from 1 and ".GBR".
constexpr const char* kCopperBase = "LAYER";
constexpr const char* kSilkBase = "SILK";
constexpr const char* kMaskBase = "MASK";
constexpr const char* kAuxBase = "AUX";
constexpr const char* kPasteBase = "SPASTE";
constexpr const char* kPlotSuffix = ".GBR";

// The text files of the set, which the drill and report writers name themselves.
const std::vector<std::string>& TextFiles() {
    static const std::vector<std::string> names{"DRILL.TXT", "IPC356.TXT", "HoleReport.txt",
                                                "PIK.TXT", "BOM.TXT"};
    return names;
}

// Arms the missing-glyph alert for the set, so that it shows at most once for all the set's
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

} // namespace

void Design::WriteGerber(const std::filesystem::path& folder, int32_t imageWidth,
                         int32_t imageHeight, bool showNames, bool showValues,
                         LCommander* dialogSuper) {
    const StWatchCursor watch;
    const GerberOptions before = gerberOptions_;
    if (!gerberOptions_.DialogOK(dialogSuper)) {
        return;
    }
    // The options are kept in the design file: a choice changed in the dialog is a change.
    if (gerberOptions_ != before) {
        SetDirty(true);
    }
    // The dialog's own event loop shows the arrow over it; the set is written under the watch.
    UCursor::SetWatch();
    WriteGerberSet(folder, imageWidth, imageHeight, showNames, showValues);
}

void Design::WriteGerberSet(const std::filesystem::path& folder, int32_t imageWidth,
                            int32_t imageHeight, bool showNames, bool showValues) {
    const StKeepModifiedMark output(*this);
    std::vector<FabricationSet::NumberedName> plots;
    for (const char* base : {kCopperBase, kSilkBase, kMaskBase, kAuxBase, kPasteBase}) {
        plots.push_back({base, kPlotSuffix});
    }
    FabricationSet set(folder, TextFiles(), std::move(plots));
    const std::filesystem::path& staging = set.StagingFolder();
    const StReportNotInLib reportMissingGlyphs;

    copper_.WriteGerber(kCopperBase, staging, *this, imageWidth, imageHeight, showNames,
                        showValues);
    silk_.WriteGerber(kSilkBase, staging, *this, imageWidth, imageHeight, showNames, showValues);
    mask_.WriteGerber(kMaskBase, staging, *this, imageWidth, imageHeight, showNames, showValues);
    aux_.WriteGerber(kAuxBase, staging, *this, imageWidth, imageHeight, showNames, showValues);
    WriteDrillFile(staging);
    Write_IPC_356(staging);
    Write_Gerber_Hole_Report(staging);
    Write_PIK(staging);
    Write_BOM(staging);
    copper_.WriteSurfaceGerber(staging, *this);

    set.Commit();
}
