// The board view's "View" block of the design file, and the custom grids it brings to the grid
// menu.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/Dimension.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"

#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {

// The tokenizer's read errors, and the layer blocks' refusal of a colour component.
constexpr short kReadErrorList = 708;
constexpr short kOutOfRange = 4;
constexpr short kLayerBlockErrors = 711;
constexpr short kBadColorComponent = 3;

// How the grid menu takes the custom grids.
constexpr size_t kMaxCustomGrids = 5;
constexpr int16_t kSeparatorBelowItems = 13;
constexpr uint16_t kDiamondMark = 0x13;

// A number of the block that must be above 0 (zoom, print scale).
double NextPositive(Token& token) {
    const double value = token.NextDouble();
    if (!(value > 0)) {
        token.Fail(ReadError(kReadErrorList, kOutOfRange, token()));
    }
    return value;
}

// A board side in inches, as whole dots above 0 within 32 bits.
int32_t NextBoardSide(Token& token) {
    const double dots = std::round(NextPositive(token) * Design::dotsPerInch);
    if (!(dots >= 1) || dots > std::numeric_limits<int32_t>::max()) {
        token.Fail(ReadError(kReadErrorList, kOutOfRange, token()));
    }
    return static_cast<int32_t>(dots);
}

// A grid step: a length above 0.
int32_t NextGridStep(Token& token) {
    const int32_t step = token.NextDotCount();
    if (step <= 0) {
        token.Fail(ReadError(kReadErrorList, kOutOfRange, token()));
    }
    return step;
}

// Three components of 0..65535; one outside is refused rather than wrapped into another colour.
RGBColor NextColor(Token& token) {
    uint16_t components[3] = {};
    for (uint16_t& component : components) {
        const int value = token.NextInt();
        if (value < 0 || value > 0xFFFF) {
            token.Fail(ReadError(kLayerBlockErrors, kBadColorComponent, token()));
        }
        component = static_cast<uint16_t>(value);
    }
    return {components[0], components[1], components[2]};
}

void WriteColor(SaveStream& out, const char* keyword, const RGBColor& color) {
    out << keyword << static_cast<int>(color.red) << static_cast<int>(color.green)
        << static_cast<int>(color.blue) << "\n";
}

// The dots per pixel of a view at actual size (72 pixels to the inch); a zoom factor divides it.
double ActualSizeDotsPerPixel() {
    return Design::dotsPerInch / 72.0;
}

// The zoom factor as the shortest decimal that, read back, gives the view exactly the same dots
// per pixel: a zoom read as "2.25" or "0.0123" is written so again, and every zoom survives a
// save. A factor no decimal of up to 17 digits reproduces (beyond the zoom's bounds) is written
// in full.
std::string MagText(double exactDotsPerPixel, double factor) {
    char text[kNumberTextCapacity];
    for (int digits = 1; digits <= 17; ++digits) {
        const auto result =
            std::to_chars(text, text + sizeof text - 1, factor, std::chars_format::general, digits);
        if (result.ec != std::errc()) {
            break;
        }
        double candidate = 0;
        std::from_chars(text, result.ptr, candidate);
        if (candidate > 0 && ActualSizeDotsPerPixel() / candidate == exactDotsPerPixel) {
            return std::string(text, result.ptr);
        }
    }
    return std::string(text, FormatDouble(factor, text));
}

// A board side in inches with nine decimals, as one token.
std::string Inches(int32_t dots) {
    char text[kNumberTextCapacity];
    const size_t length = FormatFixed(static_cast<double>(dots) / Design::dotsPerInch, 9, text);
    return std::string(text, length);
}

} // namespace

LMenu& CTavrinView::GridMenu() {
    if (LMenuBar* bar = LMenuBar::GetCurrentMenuBar()) {
        if (LMenu* menu = bar->FetchMenu(kGridMenuID)) {
            return *menu;
        }
    }
    // Until the menu bar holds the grid menu, the program keeps one of its own, so that the grids
    // a file brings are still gathered in one menu for every view.
    static std::unique_ptr<LMenu> kept;
    if (kept == nullptr) {
        kept = std::make_unique<LMenu>(kGridMenuID);
    }
    return *kept;
}

void CTavrinView::AddCustomGrid(const std::string& text) {
    LMenu& menu = GridMenu();
    // The items the grid menu is made with; the custom grids of any view follow them.
    const MenuResource* resource = FindMenuResource(kGridMenuID);
    const auto fixedItems = static_cast<int16_t>(resource != nullptr ? resource->items.size() : 0);
    for (int16_t item = 1; item <= menu.CountItems(); ++item) {
        if (!menu.IsSeparator(item) && Equivalent(menu.GetItemText(item).c_str(), text.c_str())) {
            // A grid another view brought to the menu is this view's custom grid as well, so
            // that the block it writes does not depend on the windows open beside it.
            if (item > fixedItems) {
                KeepCustomGrid(menu.GetItemText(item));
            }
            return;
        }
    }
    KeepCustomGrid(text);
    if (menu.CountItems() < kSeparatorBelowItems) {
        menu.AppendSeparator();
    }
    menu.AppendCommand(text);
    menu.SetItemMark(menu.CountItems(), kDiamondMark);
}

void CTavrinView::KeepCustomGrid(const std::string& text) {
    for (const std::string& kept : customGrids_) {
        if (Equivalent(kept.c_str(), text.c_str())) {
            return;
        }
    }
    customGrids_.push_back(text);
    if (customGrids_.size() > kMaxCustomGrids) {
        customGrids_.erase(customGrids_.begin());
    }
}

void CTavrinView::Write(SaveStream& out) const {
    out << "View" << Delimiter{"{\n"};
    out << "Width" << Inches(boardWidth_) << "\n";
    out << "Height" << Inches(boardHeight_) << "\n";
    out << "Mag" << MagText(exactDotsPerPixel_, ZoomFactor()) << "\n";
    const Peg centre = ShownCentre();
    out << "Center" << Dimension(centre.X()) << Dimension(centre.Y()) << "\n";
    out << "Grid" << Dimension(gridX_) << Dimension(gridY_) << "\n";
    out << "Index" << Dimension(origin_.X()) << Dimension(origin_.Y()) << "\n";
    out << "PrintScale" << printScale_ << "\n";
    const struct {
        bool on;
        const char* keyword;
    } flags[] = {
        {fullWidth_, "FullWidth"},
        {outlines_, "Outlines"},
        {showHoles_, "ShowHoles"},
        {true, showNames_ ? "ShowNames" : "HideNames"},
        {true, showValues_ ? "ShowValues" : "HideValues"},
        {showPinNames_, "ShowPinNames"},
        {showOrigin_, "ShowOrigin"},
        {solidPads_, "SolidPads"},
        {vectorText_, "VectorText"},
    };
    for (const auto& flag : flags) {
        if (flag.on) {
            out << flag.keyword << "\n";
        }
    }
    // A view outside any window (a test's, a print view's) has no window bounds to keep.
    if (const LWindow* window = GetWindow()) {
        const Rect bounds = window->GetGlobalBounds();
        out << "WindowBounds" << static_cast<int>(bounds.left) << static_cast<int>(bounds.bottom)
            << static_cast<int>(bounds.right) << static_cast<int>(bounds.top) << "\n";
    }
    WriteColor(out, "PadFillColor", padFillColor_);
    if (imperialGridColor_ == metricGridColor_) {
        WriteColor(out, "GridColor", imperialGridColor_);
    } else {
        WriteColor(out, "ImperialGridColor", imperialGridColor_);
        WriteColor(out, "MetricGridColor", metricGridColor_);
    }
    if (holeColor_ == platedHoleColor_) {
        WriteColor(out, "HoleColor", holeColor_);
    } else {
        WriteColor(out, "UnplatedHoleColor", holeColor_);
        WriteColor(out, "PlatedHoleColor", platedHoleColor_);
    }
    WriteColor(out, "BackgroundColor", backgroundColor_);
    for (const std::string& grid : customGrids_) {
        out << "CustomGrid" << Verbatim{grid} << "\n";
    }
    out << Delimiter{"}\n"} << "\n";
}

void CTavrinView::Read(Token& token) {
    ++token;
    if (token != "{") {
        token.FailSyntax();
    }
    int32_t width = boardWidth_;
    int32_t height = boardHeight_;
    Peg centre = ShownCentre();
    // Without "Mag" the view keeps its zoom exactly.
    std::optional<double> mag;
    for (++token; token.current(); ++token) {
        if (token == "Width") {
            width = NextBoardSide(token);
        } else if (token == "Height") {
            height = NextBoardSide(token);
        } else if (token == "Mag") {
            mag = NextPositive(token);
        } else if (token == "Center") {
            const int32_t x = token.NextDotCount();
            centre = Peg(x, token.NextDotCount());
        } else if (token == "Grid") {
            gridX_ = NextGridStep(token);
            gridY_ = NextGridStep(token);
        } else if (token == "Index") {
            const int32_t x = token.NextDotCount();
            origin_ = Peg(x, token.NextDotCount());
        } else if (token == "FullWidth") {
            fullWidth_ = true;
        } else if (token == "Outlines") {
            outlines_ = true;
        } else if (token == "ShowHoles") {
            showHoles_ = true;
        } else if (token == "ShowOrigin") {
            showOrigin_ = true;
        } else if (token == "ShowPinNames") {
            showPinNames_ = true;
        } else if (token == "SolidPads") {
            solidPads_ = true;
        } else if (token == "VectorText") {
            vectorText_ = true;
        } else if (token == "ShowNames" || token == "HideNames") {
            showNames_ = token == "ShowNames";
        } else if (token == "ShowValues" || token == "HideValues") {
            showValues_ = token == "ShowValues";
        } else if (token == "WindowBounds") {
            Rect wanted;
            wanted.left = token.NextInt();
            wanted.bottom = token.NextInt();
            wanted.right = token.NextInt();
            wanted.top = token.NextInt();
            ApplyWindowBounds(wanted);
        } else if (token == "PadFillColor") {
            padFillColor_ = NextColor(token);
        } else if (token == "GridColor") {
            imperialGridColor_ = metricGridColor_ = NextColor(token);
        } else if (token == "ImperialGridColor") {
            imperialGridColor_ = NextColor(token);
        } else if (token == "MetricGridColor") {
            metricGridColor_ = NextColor(token);
        } else if (token == "HoleColor") {
            holeColor_ = platedHoleColor_ = NextColor(token);
        } else if (token == "UnplatedHoleColor") {
            holeColor_ = NextColor(token);
        } else if (token == "PlatedHoleColor") {
            platedHoleColor_ = NextColor(token);
        } else if (token == "BackgroundColor") {
            SetBackgroundColor(NextColor(token));
        } else if (token == "CustomGrid") {
            AddCustomGrid(token.NextValue());
        } else if (token == "PrintScale") {
            printScale_ = NextPositive(token);
        } else if (token == "{") {
            // A block after a word this reader does not know is passed over whole, so that its
            // "}" does not end the view's block.
            token.FlushBlock();
        }
        // Any other word ("AutoRefresh", "NoAutoRefresh", words of later versions) is passed
        // over by itself.
    }
    if (token != "}") {
        token.FailCut();
    }
    if (width != boardWidth_ || height != boardHeight_) {
        boardWidth_ = width;
        boardHeight_ = height;
        if (design_ != nullptr) {
            design_->Resize(width, height);
        }
    }
    UpdateGridOptionsMenu();
    // The factor is the zoom itself: the view shows it whatever zoom it had before, exactly as a
    // fresh view zoomed by the factor would.
    ApplyZoom(mag ? ActualSizeDotsPerPixel() / *mag : exactDotsPerPixel_, centre);
    focus_ = centre;
    readCentre_ = ReadCentre{centre, CurrentMapping()};
}

CTavrinView::Mapping CTavrinView::CurrentMapping() const {
    return {GetScrollPosition(), GetFrameSize(), exactDotsPerPixel_, imageLeft_, imageTop_};
}

Peg CTavrinView::ShownCentre() const {
    if (readCentre_ && readCentre_->mapping == CurrentMapping()) {
        return readCentre_->centre;
    }
    Peg centre;
    InvPixel(PortFrame().Center(), centre);
    return centre;
}

void CTavrinView::ApplyWindowBounds(const Rect& wanted) {
    LWindow* window = GetWindow();
    if (window == nullptr || wanted.left >= wanted.right || wanted.top >= wanted.bottom) {
        return;
    }
    const Rect current = window->GetGlobalBounds();
    const bool inside = wanted.left >= current.left && wanted.top >= current.top &&
                        wanted.right <= current.right && wanted.bottom <= current.bottom;
    if (inside && !(wanted == current)) {
        window->DoSetBounds(wanted);
    }
}
