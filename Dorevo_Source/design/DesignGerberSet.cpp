// The Gerber set of a design: the photoplot options, then every plot, the drill file and the text
// reports written into one folder, staged and moved in once the whole set is written.
#include "design/Design.h"

#include "design/StKeepModifiedMark.h"
#include "design/StReportNotInLib.h"

#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/Peg.h"
#include "geometry/WebReadOrder.h"
#include "output/FabricationSet.h"
#include "parts/TextPart.h"
#include "platform/framework/UCursor.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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
    static const std::vector<std::string> names{"DRILL.TXT",      "NPTH.TXT", "IPC356.TXT",
                                                "HoleReport.txt", "PIK.TXT",  "BOM.TXT"};
    return names;
}

} // namespace

std::size_t Design::WriteGerber(const std::filesystem::path& folder, bool showNames,
                                bool showValues, LCommander* dialogSuper) {
    const StWatchCursor watch;
    if (!AskPlotOptions(dialogSuper)) {
        return 0;
    }
    return WriteGerberSet(folder, showNames, showValues);
}

bool Design::AskPlotOptions(LCommander* dialogSuper) {
    const GerberOptions before = gerberOptions_;
    if (!gerberOptions_.DialogOK(dialogSuper)) {
        return false;
    }
    // The options are kept in the design file: a choice changed in the dialog is a change.
    if (gerberOptions_ != before) {
        SetDirty(true);
    }
    // The dialog's own event loop shows the arrow over it; the set is written under the watch.
    UCursor::SetWatch();
    return true;
}

Design::ImageSize Design::PlotImage() {
    // Within a set's bracket the copper stands still: the walk of every peg is made once.
    if (fixedWebOrder_ != nullptr) {
        if (const auto& kept = fixedWebOrder_->KeptImage()) {
            return {kept->width, kept->height};
        }
    }
    OpExpandRect bounds;
    for (LayerGroup* group : {&copper_, &silk_, &mask_, &aux_}) {
        group->ForAllPegs(bounds);
    }
    ImageSize image{boardWidth_, boardHeight_};
    if (!bounds.Empty()) {
        image.width = Peg::Clamp(std::max<int64_t>(image.width, bounds.Rect().right));
        image.height = Peg::Clamp(std::max<int64_t>(image.height, bounds.Rect().top));
    }
    if (fixedWebOrder_ != nullptr) {
        fixedWebOrder_->KeepImage({image.width, image.height});
    }
    return image;
}

std::vector<Design::PlotLayer> Design::PlotLayers() const {
    std::vector<PlotLayer> plots;
    const std::pair<const LayerGroup*, const char*> groups[] = {
        {&copper_, kCopperBase}, {&silk_, kSilkBase}, {&mask_, kMaskBase}, {&aux_, kAuxBase}};
    for (const auto& [group, base] : groups) {
        for (int index = 0; index < group->size(); ++index) {
            const Layer* layer = (*group)[index];
            if (layer == nullptr) {
                continue;
            }
            if (const std::optional<bool> mirrored = group->PlotMirror(*layer, gerberOptions_)) {
                plots.push_back(
                    {Layer::PlotFileName(base, layer->LayerID()), layer->Name(), *mirrored});
            }
        }
    }
    return plots;
}

std::size_t Design::WriteGerberSet(const std::filesystem::path& folder, bool showNames,
                                   bool showValues) {
    const StKeepModifiedMark output(*this);
    // Every plot walks its layer's webs in their read-back order, and every file takes the datum
    // and the image: the parts and the pegs are walked for them once.
    const StFixedWebOrder fixed(*this);
    // The board's image, not a window's: a design read without a view block still floods and
    // mirrors over the whole board.
    const ImageSize image = PlotImage();
    const int32_t imageWidth = image.width;
    const int32_t imageHeight = image.height;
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

    return set.Commit();
}
