// The DXF set of a design: the holes, silk, pads and aux drawings, and the hole report.
#include "design/Design.h"

#include "design/StKeepModifiedMark.h"

#include "geometry/LayerGroup.h"
#include "geometry/OutputOps.h"
#include "geometry/Utilities.h"
#include "geometry/WebReadOrder.h"
#include "output/DXF_File.h"
#include "output/FabricationSet.h"
#include "output/HoleTable.h"
#include "parts/Part.h"
#include "platform/framework/UCursor.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kHolesFile = "holes.dxf";
constexpr const char* kHoleReportFile = "HoleReport.txt";

// The part whose silk outline is the board's edge in the holes and pads drawings.
constexpr const char* kBoardPart = "BOARD";

// The text right-aligned in `width` characters.
std::string RightAligned(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

// One line of the hole report: mark, size in inches, count, plated.
std::string HoleReportLine(char mark, int signedSize, int count) {
    char number[kNumberTextCapacity];
    const double inches = static_cast<double>(std::llabs(signedSize)) / Design::dotsPerInch;
    const std::string size(number, FormatFixed(inches, 4, number));
    const std::string holes(number, FormatInteger(count, number));
    return std::string(" ") + mark + "   " + RightAligned(size, 7) + "  " + RightAligned(holes, 4) +
           "     " + (signedSize > 0 ? "Yes" : "No");
}

// One drawing of the set: the header, `content` on the one layer, the trailer.
template <typename Content>
void WriteDrawing(const FabricationSet& set, const char* fileName, const char* layerName,
                  Content content) {
    DXF_File file(set.StagedPath(fileName));
    file.SetLayer(layerName);
    file.WriteHeader();
    content(file);
    file.WriteTrailer();
    file.Close();
}

// The traces of a silk or aux layer, then the labels of the parts on it.
void WriteLayerDrawing(DXF_File& file, const LayerReference& layer) {
    OpPlotDXF plot(file);
    layer.ForAllPegsAsWritten(plot);
    layer.Write_DXF_Text(file);
}

bool IsBoardPart(const Part& part) {
    return part.Name() == kBoardPart;
}

} // namespace

void Design::Write_Hole_Report(const std::filesystem::path& folder) {
    const HoleTable holes = CountHoles();
    if (holes.empty()) {
        return;
    }
    const HoleMarks marks = MarkHoles(holes);
    DXF_File file(folder / kHoleReportFile);
    file.WriteLine("Mark   Size   Count  Plated");
    file.WriteLine("");
    // The blank-marked size, the most frequent, leads; the others follow in table order.
    for (const bool blankLine : {true, false}) {
        for (const auto& [size, count] : holes) {
            const char mark = static_cast<char>(marks.at(size));
            if ((mark == ' ') == blankLine) {
                file.WriteLine(HoleReportLine(mark, size, count).c_str());
            }
        }
    }
    file.Close();
}

std::size_t Design::WriteDXF(const std::filesystem::path& folder) {
    const StKeepModifiedMark output(*this);
    UCursor::SetWatch();
    FabricationSet set(folder, {kHolesFile, kHoleReportFile, "silk1.dxf", "silk2.dxf", "pads1.dxf",
                                "pads2.dxf", "aux1.dxf", "aux2.dxf"});
    const LayerReference boardOutline('S', 0, &silk_);
    const StFixedWebOrder fixed(*this);

    const HoleTable holes = CountHoles();
    if (!holes.empty()) {
        const HoleMarks marks = MarkHoles(holes);
        WriteDrawing(set, kHolesFile, "HOLE_LOC", [&](DXF_File& file) {
            for (const PartPtr& handle : AllParts()) {
                if (const Part* part = handle.Ptr()) {
                    part->Write_DXF_Holes(file, marks);
                    if (IsBoardPart(*part)) {
                        part->Write_DXF_Web(file, boardOutline);
                    }
                }
            }
        });
        Write_Hole_Report(set.StagingFolder());
    }

    WriteDrawing(set, "silk1.dxf", "SILK1",
                 [&](DXF_File& file) { WriteLayerDrawing(file, LayerReference('S', 0, &silk_)); });
    WriteDrawing(set, "silk2.dxf", "SILK2",
                 [&](DXF_File& file) { WriteLayerDrawing(file, LayerReference('S', 1, &silk_)); });

    const auto writePads = [&](const char* fileName, const char* layerName, int copperIndex) {
        const LayerReference copper('L', copperIndex, &copper_);
        WriteDrawing(set, fileName, layerName, [&](DXF_File& file) {
            for (const PartPtr& handle : AllParts()) {
                if (const Part* part = handle.Ptr()) {
                    part->Write_DXF_Pads(file, copper);
                    if (IsBoardPart(*part)) {
                        part->Write_DXF_Web(file, boardOutline);
                    }
                }
            }
        });
    };
    writePads("pads1.dxf", "PADS1", 0);
    writePads("pads2.dxf", "PADS2", copper_.size() - 1);

    WriteDrawing(set, "aux1.dxf", "AUX1",
                 [&](DXF_File& file) { WriteLayerDrawing(file, LayerReference('A', 0, &aux_)); });
    WriteDrawing(set, "aux2.dxf", "AUX2",
                 [&](DXF_File& file) { WriteLayerDrawing(file, LayerReference('A', 1, &aux_)); });

    return set.Commit();
}
