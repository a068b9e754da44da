// The EPS set of a design (pictures of the copper, silk and mask layers) and its milling set (the
// isolation paths, free traces and holes of each copper layer), each staged into its folder.
#include "design/Design.h"

#include "design/StKeepModifiedMark.h"
#include "design/StReportNotInLib.h"

#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/WebReadOrder.h"
#include "output/FabricationSet.h"
#include "platform/framework/UCursor.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The file-name bases of the pictures of the three layer groups; each file is the base, the
// layer's number from 1 and ".EPS".
constexpr const char* kCopperBase = "LAYER";
constexpr const char* kSilkBase = "SILK";
constexpr const char* kMaskBase = "MASK";
constexpr const char* kPictureSuffix = ".EPS";

} // namespace

std::size_t Design::WritePostScript(const std::filesystem::path& folder, bool showNames,
                                    bool showValues, LCommander* dialogSuper) {
    const StWatchCursor watch;
    if (!AskPlotOptions(dialogSuper)) {
        return 0;
    }
    return WritePostScriptSet(folder, showNames, showValues);
}

std::size_t Design::WritePostScriptSet(const std::filesystem::path& folder, bool showNames,
                                       bool showValues, const std::function<std::tm()>& clock) {
    const StKeepModifiedMark output(*this);
    const ImageSize image = PlotImage();
    std::vector<FabricationSet::NumberedName> pictures;
    for (const char* base : {kCopperBase, kSilkBase, kMaskBase}) {
        pictures.push_back({base, kPictureSuffix});
    }
    FabricationSet set(folder, {}, std::move(pictures));
    const std::filesystem::path& staging = set.StagingFolder();
    const StReportNotInLib reportMissingGlyphs;
    // Every picture walks its layer's webs in their read-back order: the parts are walked once.
    const StFixedWebOrder fixed(*this);

    copper_.WritePostScript(kCopperBase, staging, *this, image.width, image.height, showNames,
                            showValues, clock);
    silk_.WritePostScript(kSilkBase, staging, *this, image.width, image.height, showNames,
                          showValues, clock);
    mask_.WritePostScript(kMaskBase, staging, *this, image.width, image.height, showNames,
                          showValues, clock);
    return set.Commit();
}

std::size_t Design::WriteSCAM(const std::filesystem::path& folder, int32_t toolWidth) {
    if (toolWidth <= 0) {
        throw std::invalid_argument("Design::WriteSCAM: the milling tool must be wider than 0");
    }
    const StWatchCursor watch;
    const StKeepModifiedMark output(*this);
    const int32_t imageWidth = PlotImage().width;
    FabricationSet set(folder, {}, {{"layer", ".sCAM"}});
    const StFixedWebOrder fixed(*this);
    copper_.WriteSCAM(set.StagingFolder(), toolWidth, imageWidth);
    return set.Commit();
}
