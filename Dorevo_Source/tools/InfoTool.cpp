// The information tool.
#include "tools/InfoTool.h"

#include "design/Design.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/Moat.h"
#include "geometry/Trace.h"
#include "geometry/Utilities.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "view/CTavrinView.h"
#include "view/ColorControl.h"
#include "view/InfoWindow.h"

#include "platform/core/LStr255.h"
#include "platform/framework/Controls.h"

#include <array>
#include <cmath>

namespace {

// How near (pixels) a click must be to a trace, and to a peg whose pad it misses.
constexpr int kTraceReach = 5;
constexpr int kPegReach = 10;

constexpr int kMilPanel = 1;
constexpr int kMMPanel = 2;
constexpr int kTracePanel = 3;
constexpr int kPadPanel = 4;
constexpr int kPartPanel = 5;

// The milling contour of a shift-click: magenta, apart from every layer's usual colours.
constexpr RGBColor kContourColor{0xFFFF, 0x0000, 0xFFFF};

// The number as FloatToStr writes it, with its trailing blank.
std::string Number(double value) {
    LStr255 text;
    FloatToStr(value, text.StringPtr());
    return text.ToString();
}

void SetText(LStaticText* field, const std::string& text) {
    if (field != nullptr) {
        field->SetDescriptor(text);
        field->SetTextTraitsID(0);
    }
}

// Empties read-outs 1 to `count` of a panel.
void EmptyPanel(InfoWindow& window, int panel, int count) {
    for (int field = 1; field <= count; ++field) {
        SetText(window.Field(panel, field), "");
    }
}

// A peg kept when the click is near it or inside its pad.
LayerPeg* WithinReach(LayerPeg* peg, const Peg& click, const CTavrinView& view) {
    if (peg != nullptr && !view.CloseEnough(peg->Pos(), click, kPegReach) &&
        !peg->ContainsPoint(click)) {
        return nullptr;
    }
    return peg;
}

} // namespace

const char* InfoTool::ShapeName(char letter, int32_t width, int32_t height) {
    switch (letter) {
    case 'C':
        return "Circle";
    case 'O':
        return width == height ? "Circle" : "Oval";
    case 'R':
        return width == height ? "Square" : "Rectangle";
    case 'H':
        return "Hex/Oval";
    default:
        return "Circle/Oval";
    }
}

InfoTool::Length InfoTool::LengthText(int32_t dots) {
    const auto tenthOfMil = static_cast<int32_t>(Design::DotsPerMil() / 10.0);
    if (dots % tenthOfMil == 0) {
        return {Number(Design::D_mil(dots)) + "mil", kMilTraits};
    }
    return {Number(Design::D_mm(dots)) + "mm", kMMTraits};
}

void InfoTool::ShowLength(LStaticText* field, int32_t dots) {
    if (field == nullptr) {
        return;
    }
    const Length length = LengthText(dots);
    field->SetDescriptor(length.text);
    field->SetTextTraitsID(length.traits);
}

void InfoTool::Select() {
    InfoWindow* window = InfoWindow::TheWindow();
    if (!window->IsVisible()) {
        window->Show();
    }
    Tools::Select();
}

void InfoTool::Unselect() {
    // Existing, not TheWindow: a palette going at the program's end must not make the window anew.
    if (InfoWindow* window = InfoWindow::Existing(); window != nullptr && window->IsVisible()) {
        window->Hide();
    }
    Tools::Unselect();
}

void InfoTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    Peg click;
    view.InvPixel(event.whereLocal, click);
    Trace* trace = design->NearestVisibleTrace(click);
    if (trace != nullptr && !view.CloseEnough(click, *trace, kTraceReach)) {
        trace = nullptr;
    }
    LayerPeg* peg = WithinReach(design->NearestPeg(click), click, view);
    LayerPeg* partPeg = WithinReach(design->NearestPartPeg(click), click, view);

    view.Focus();
    ShowPositionMil(peg, view);
    ShowPositionMM(peg, view);
    ShowTraceInfo(trace);
    ShowPartInfo(partPeg);
    // After both position panels have measured from the previous peg.
    if (peg != nullptr) {
        lastPoint_ = peg->Pos();
    }
    ShowPadInfo(partPeg != nullptr ? partPeg->MyPinPeg() : nullptr);

    if ((event.macEvent.modifiers & shiftKey) != 0 && peg != nullptr) {
        DrawMillingContour(view, *peg);
    }
}

void InfoTool::DrawMillingContour(CTavrinView& view, LayerPeg& peg) {
    Moat contour(peg, kContourWidth, 0.0, &view);
    contour.HugLine();
    contour.MakeLargeMoat();
    // Over the board, until the board is next drawn: the overlay goes with the next redraw.
    view.EnterOverlayDorevo();
    view.SetStrokeColor(kContourColor);
    contour.Draw(view);
    view.ExitOverlayDorevo();
    view.ReleaseOverlayWindow();
}

void InfoTool::ShowPositionMil(const LayerPeg* peg, CTavrinView& view) {
    ShowPosition(peg, view, kMilPanel, false);
}

void InfoTool::ShowPositionMM(const LayerPeg* peg, CTavrinView& view) {
    ShowPosition(peg, view, kMMPanel, true);
}

void InfoTool::ShowPosition(const LayerPeg* peg, CTavrinView& view, int panel, bool millimetres) {
    InfoWindow& window = *InfoWindow::TheWindow();
    constexpr int kFields = 7;
    if (peg == nullptr) {
        EmptyPanel(window, panel, kFields);
        return;
    }
    // In doubles: a difference of two coordinates may not fit 32 bits.
    auto inUnit = [millimetres](double dots) {
        return millimetres ? dots / Design::dotsPerMM : dots * 1000.0 / Design::dotsPerInch;
    };
    const Peg& origin = view.Origin();
    const double x = peg->X();
    const double y = peg->Y();
    const std::array<double, kFields> values{
        x,
        y,
        x - origin.X(),
        y - origin.Y(),
        x - lastPoint_.X(),
        y - lastPoint_.Y(),
        std::trunc(peg->Pos().DistanceTo(lastPoint_)),
    };
    for (int field = 1; field <= kFields; ++field) {
        SetText(window.Field(panel, field), Number(inUnit(values[field - 1])));
    }
}

void InfoTool::ShowTraceInfo(const Trace* trace) {
    InfoWindow& window = *InfoWindow::TheWindow();
    ColorPane* swatch = window.Swatch();
    if (trace == nullptr) {
        EmptyPanel(window, kTracePanel, 3);
        if (swatch != nullptr) {
            swatch->Hide();
        }
        return;
    }
    ShowLength(window.Field(kTracePanel, 1), trace->GetWidth());
    ShowLength(window.Field(kTracePanel, 2), trace->GetSpacing());
    const LayerReference layer = trace->MyLayerReference();
    const std::string* name = layer.Name();
    SetText(window.Field(kTracePanel, 3), name != nullptr ? *name : std::string());
    if (swatch != nullptr) {
        if (const RGBColor* color = layer.GetTraceColor()) {
            swatch->SetColor(*color);
        }
        swatch->Show();
        swatch->Refresh();
    }
}

void InfoTool::ShowPadInfo(const PinPeg* pad) {
    InfoWindow& window = *InfoWindow::TheWindow();
    if (pad == nullptr) {
        EmptyPanel(window, kPadPanel, 6);
        return;
    }
    const PadType* shape = pad->padType();
    if (shape != nullptr) {
        SetText(window.Field(kPadPanel, 1),
                ShapeName(shape->GetTypeDesignator(), shape->Width(), shape->Height()));
    } else {
        SetText(window.Field(kPadPanel, 1), "None");
    }
    ShowLength(window.Field(kPadPanel, 2), shape != nullptr ? shape->Width() : 0);
    ShowLength(window.Field(kPadPanel, 3), shape != nullptr ? shape->Height() : 0);
    ShowLength(window.Field(kPadPanel, 4), shape != nullptr ? shape->Spacing() : 0);
    const Pin* pin = pad->MyPin();
    const int32_t hole = pin != nullptr ? pin->HoleSize() : 0;
    ShowLength(window.Field(kPadPanel, 5), hole);
    SetText(window.Field(kPadPanel, 6),
            hole == 0 ? "" : (pin->IsPlated() ? "Plated" : "Non-Plated"));
}

void InfoTool::ShowPartInfo(const LayerPeg* peg) {
    InfoWindow& window = *InfoWindow::TheWindow();
    Part* part = peg != nullptr ? peg->MyPart() : nullptr;
    if (part == nullptr) {
        EmptyPanel(window, kPartPanel, 5);
        return;
    }
    Part& top = *part->TopPart();
    const Part* type = top.PartTemplate();
    SetText(window.Field(kPartPanel, 1), std::string(top.Name()));
    SetText(window.Field(kPartPanel, 2), top.Value());
    SetText(window.Field(kPartPanel, 3),
            type != nullptr ? std::string(type->Name()) : std::string());
    SetText(window.Field(kPartPanel, 4), top.FrontSide() ? "Front" : "Back");
    SetText(window.Field(kPartPanel, 5), Number(top.Rotation()));
}
