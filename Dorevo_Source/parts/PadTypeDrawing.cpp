// Pad drawing, plotting, surrounds, thermal spokes and the router's spoke check. These reach the
// board view, the part preview, the plot writers and the router; until the pin pads draw and plot
// through them, each refuses with std::logic_error rather than drawing nothing.
#include "parts/PadType.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string(member) + ": pad drawing and plotting are not built yet");
}

} // namespace

void PadType::DrawSurround(CTavrinView&, const Peg&, int, int) const {
    NotBuilt("PadType::DrawSurround");
}

void PadType::DrawFloodThermal(CTavrinView&, const Peg&, int, int, int, int) const {
    NotBuilt("PadType::DrawFloodThermal");
}

void PadType::WriteGerberSurround(GerberFile&, const Peg&, int) const {
    NotBuilt("PadType::WriteGerberSurround");
}

void PadType::WriteGerberFloodThermal(GerberFile&, const Peg&, int, int, int) const {
    NotBuilt("PadType::WriteGerberFloodThermal");
}

void PadType::WritePostScriptSurround(PostscriptFile&, const Peg&, int) const {
    NotBuilt("PadType::WritePostScriptSurround");
}

void PadType::WritePostScriptFloodThermal(PostscriptFile&, const Peg&, int, int, int) const {
    NotBuilt("PadType::WritePostScriptFloodThermal");
}

void PadType::WriteGerberRotatedOval(GerberFile&, const Peg&) const {
    NotBuilt("PadType::WriteGerberRotatedOval");
}

void PadType::CheckThermal(TOpRoute&, LayerReference&, const Peg&, int, int, int) const {
    NotBuilt("PadType::CheckThermal");
}

void PadType::WritePostscriptHole(PostscriptFile&, const FloatVector&, int) {
    NotBuilt("PadType::WritePostscriptHole");
}

void RoundPadType::WritePostScript(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RoundPadType::WritePostScript");
}

void RoundPadType::WritePostScriptIsland(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RoundPadType::WritePostScriptIsland");
}

void RoundPadType::Draw(CTavrinView&, const Peg&, int, float) const {
    NotBuilt("RoundPadType::Draw");
}

void RoundPadType::DrawGhost(CTavrinView&, const Peg&) const {
    NotBuilt("RoundPadType::DrawGhost");
}

void RoundPadType::DrawIsland(CTavrinView&, const Peg&, int) const {
    NotBuilt("RoundPadType::DrawIsland");
}

void RoundPadType::DrawPreview(PartPreview&, const Peg&) const {
    NotBuilt("RoundPadType::DrawPreview");
}

void OvalPadType::WritePostScript(PostscriptFile&, const Peg&, int) const {
    NotBuilt("OvalPadType::WritePostScript");
}

void OvalPadType::WritePostScriptIsland(PostscriptFile&, const Peg&, int) const {
    NotBuilt("OvalPadType::WritePostScriptIsland");
}

void OvalPadType::Draw(CTavrinView&, const Peg&, int, float) const {
    NotBuilt("OvalPadType::Draw");
}

void OvalPadType::DrawGhost(CTavrinView&, const Peg&) const {
    NotBuilt("OvalPadType::DrawGhost");
}

void OvalPadType::DrawIsland(CTavrinView&, const Peg&, int) const {
    NotBuilt("OvalPadType::DrawIsland");
}

void OvalPadType::DrawPreview(PartPreview&, const Peg&) const {
    NotBuilt("OvalPadType::DrawPreview");
}

void RectPadType::WritePostScript(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RectPadType::WritePostScript");
}

void RectPadType::WritePostScriptIsland(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RectPadType::WritePostScriptIsland");
}

void RectPadType::Draw(CTavrinView&, const Peg&, int, float) const {
    NotBuilt("RectPadType::Draw");
}

void RectPadType::DrawGhost(CTavrinView&, const Peg&) const {
    NotBuilt("RectPadType::DrawGhost");
}

void RectPadType::DrawIsland(CTavrinView&, const Peg&, int) const {
    NotBuilt("RectPadType::DrawIsland");
}

void RectPadType::DrawPreview(PartPreview&, const Peg&) const {
    NotBuilt("RectPadType::DrawPreview");
}

void HexPadType::WritePostScript(PostscriptFile&, const Peg&, int) const {
    NotBuilt("HexPadType::WritePostScript");
}

void HexPadType::WritePostScriptIsland(PostscriptFile&, const Peg&, int) const {
    NotBuilt("HexPadType::WritePostScriptIsland");
}

void HexPadType::Draw(CTavrinView&, const Peg&, int, float) const {
    NotBuilt("HexPadType::Draw");
}

void HexPadType::DrawGhost(CTavrinView&, const Peg&) const {
    NotBuilt("HexPadType::DrawGhost");
}

void HexPadType::DrawIsland(CTavrinView&, const Peg&, int) const {
    NotBuilt("HexPadType::DrawIsland");
}

void HexPadType::DrawPreview(PartPreview&, const Peg&) const {
    NotBuilt("HexPadType::DrawPreview");
}

void RotatedOvalPadType::WritePostScript(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RotatedOvalPadType::WritePostScript");
}

void RotatedOvalPadType::WritePostScriptIsland(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RotatedOvalPadType::WritePostScriptIsland");
}

void RotatedOvalPadType::Draw(CTavrinView&, const Peg&, int, float) const {
    NotBuilt("RotatedOvalPadType::Draw");
}

void RotatedOvalPadType::DrawGhost(CTavrinView&, const Peg&) const {
    NotBuilt("RotatedOvalPadType::DrawGhost");
}

void RotatedOvalPadType::DrawIsland(CTavrinView&, const Peg&, int) const {
    NotBuilt("RotatedOvalPadType::DrawIsland");
}

void RotatedOvalPadType::DrawPreview(PartPreview&, const Peg&) const {
    NotBuilt("RotatedOvalPadType::DrawPreview");
}

void RotatedRectPadType::WritePostScript(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RotatedRectPadType::WritePostScript");
}

void RotatedRectPadType::WritePostScriptIsland(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RotatedRectPadType::WritePostScriptIsland");
}

void RotatedRectPadType::Draw(CTavrinView&, const Peg&, int, float) const {
    NotBuilt("RotatedRectPadType::Draw");
}

void RotatedRectPadType::DrawGhost(CTavrinView&, const Peg&) const {
    NotBuilt("RotatedRectPadType::DrawGhost");
}

void RotatedRectPadType::DrawIsland(CTavrinView&, const Peg&, int) const {
    NotBuilt("RotatedRectPadType::DrawIsland");
}

void RotatedRectPadType::DrawPreview(PartPreview&, const Peg&) const {
    NotBuilt("RotatedRectPadType::DrawPreview");
}

void RotatedHexPadType::WritePostScript(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RotatedHexPadType::WritePostScript");
}

void RotatedHexPadType::WritePostScriptIsland(PostscriptFile&, const Peg&, int) const {
    NotBuilt("RotatedHexPadType::WritePostScriptIsland");
}

void RotatedHexPadType::Draw(CTavrinView&, const Peg&, int, float) const {
    NotBuilt("RotatedHexPadType::Draw");
}

void RotatedHexPadType::DrawGhost(CTavrinView&, const Peg&) const {
    NotBuilt("RotatedHexPadType::DrawGhost");
}

void RotatedHexPadType::DrawIsland(CTavrinView&, const Peg&, int) const {
    NotBuilt("RotatedHexPadType::DrawIsland");
}

void RotatedHexPadType::DrawPreview(PartPreview&, const Peg&) const {
    NotBuilt("RotatedHexPadType::DrawPreview");
}
