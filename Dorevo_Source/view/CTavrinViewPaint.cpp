// How the board view paints itself: one full redraw in order, the grid anchored at the origin mark,
// the reference mark, the PDF underlay, and the copy of the board as a picture.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/TvError.h"
#include "tools/CToolBox.h"
#include "view/RouterControl.h"

#include "platform/core/Clipboard.h"
#include "platform/core/LaunchTimes.h"
#include "platform/core/WorkerThreads.h"
#include "platform/draw/BandedDorevoContext.h"
#include "platform/draw/DorevoContext.h"
#include "platform/draw/OverlayLayer.h"
#include "platform/draw/PdfDocument.h"
#include "platform/draw/Picture.h"
#include "platform/draw/PixelBand.h"
#include "platform/draw/PixelPort.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// The first grid line at or after `low` (after it when `low` lies on a line), counting from the
// anchor so that lines pass through it. `step` is above 0.
int64_t FirstLine(int64_t low, int64_t anchor, int64_t step) {
    if (low < anchor) {
        return low + (anchor - low) % step;
    }
    return low + step - (low - anchor) % step;
}

// The board rectangle of the visible area as the context takes it: origin and size.
DorevoRect AreaRect(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    return {static_cast<double>(left), static_cast<double>(bottom),
            static_cast<double>(int64_t{right} - left), static_cast<double>(int64_t{top} - bottom)};
}

// Restores the port's pen, colours and clip when the drawing that changed them ends.
class PortStateGuard {
public:
    explicit PortStateGuard(PixelPort& port) : port_(port), saved_(port.SaveState()) {}
    ~PortStateGuard() { port_.RestoreState(saved_); }
    PortStateGuard(const PortStateGuard&) = delete;
    PortStateGuard& operator=(const PortStateGuard&) = delete;

private:
    PixelPort& port_;
    PortState saved_;
};

// Marks the view as drawing the design for the guard's lifetime.
class DrawingDesign {
public:
    explicit DrawingDesign(bool& flag) : flag_(flag) { flag_ = true; }
    ~DrawingDesign() { flag_ = false; }
    DrawingDesign(const DrawingDesign&) = delete;
    DrawingDesign& operator=(const DrawingDesign&) = delete;

private:
    bool& flag_;
};

} // namespace

bool CTavrinView::LeavesOut(int64_t left, int64_t bottom, int64_t right, int64_t top) const {
    return drawingDesign_ && CulledBox(left, bottom, right, top);
}

bool CTavrinView::LeavingOutBeyond(int64_t& left, int64_t& bottom, int64_t& right,
                                   int64_t& top) const {
    if (!drawingDesign_) {
        return false;
    }
    left = visibleLeft_;
    bottom = visibleBottom_;
    right = visibleRight_;
    top = visibleTop_;
    return true;
}

void CTavrinView::DrawSelf() {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const Rect frame = PortFrame();
    const auto erase = [this, frame](PixelPort& on) {
        PortStateGuard guard(on);
        on.RGBBackColor(backgroundColor_);
        on.EraseRect(frame);
    };
    if (underlay_) {
        erase(*port);
        DrawPDF();
        DrawGridOn(*port);
        DrawRectangle(0, 0, boardWidth_, boardHeight_, 0);
    }
    {
        // The design, the bulk of a redraw, is painted in bands of rows at once.
        DrawingDesign inBands(drawInBands_);
        EnterDorevo(1.0);
    }
    if (!underlay_) {
        // Erasing touches every pixel and a fine grid has hundreds of lines: they are painted in
        // bands at once.
        const auto under = [this, erase](PixelPort& band) {
            erase(band);
            DrawGridOn(band);
            FrameBoardOn(band);
        };
        if (auto* banded = dynamic_cast<BandedDorevoContext*>(dorevo_.get())) {
            // Each band paints them on its rows as the first of its work on the design, so that
            // the walk of the design begins at once.
            banded->PaintUnder(under);
        } else {
            PixelBand::PaintInBands(*port, WorkerThreads::Shared(), under);
        }
    }
    try {
        if (dorevo_ && design_ != nullptr) {
            dorevo_->ClipToRect(AreaRect(visibleLeft_, visibleRight_, visibleTop_, visibleBottom_));
            DrawingDesign drawing(drawingDesign_);
            design_->Draw(*this);
        }
    } catch (...) {
        // The bands' work ends with the redraw, so that the worker threads are free for the next.
        dorevo_.reset();
        throw;
    }
    ExitDorevo();
    if (design_ != nullptr) {
        LaunchTimes::Program().BoardDrawn();
    }

    DrawReferenceMark();
    if (toolBox_ != nullptr) {
        toolBox_->Update(*this);
    }
    if (routerDialog_ != nullptr) {
        routerDialog_->Update(*this);
    }
    if (overlayReleasePending_) {
        DisposeOverlay();
    }
    UpdateCrosshair();
}

void CTavrinView::FrameBoardOn(PixelPort& port) const {
    const Rect board = PixelRect(Peg(0, 0), Peg(boardWidth_, boardHeight_));
    if (NearFrame(board, 0)) {
        PaintPixelShape(port, {{board.left, board.top}, {board.right, board.bottom}}, 0, true);
    }
}

void CTavrinView::DrawGrid() {
    if (PixelPort* port = PixelPortForDrawing()) {
        DrawGridOn(*port);
    }
}

void CTavrinView::DrawGridOn(PixelPort& port) const {
    PortStateGuard guard(port);
    const Rect frame = PortFrame();
    if (frame.IsEmpty()) {
        return;
    }
    static constexpr int64_t kTenthMil = static_cast<int64_t>(Design::DotsPerMil() / 10.0);
    auto majorStep = [](int32_t step) -> int64_t {
        return step % kTenthMil == 0 ? Design::dotsPerInch : int64_t{10} * Design::dotsPerMM;
    };
    const int64_t left = InvPixelX(frame.left);
    const int64_t right = InvPixelX(frame.right);
    const int64_t bottom = InvPixelY(frame.bottom);
    const int64_t top = InvPixelY(frame.top);
    const int64_t originX = origin_.X();
    const int64_t originY = origin_.Y();
    // A step of 0 or less in an axis draws no lines in that axis. The loops run in 64 bits so that
    // they end at the edges of the 32-bit range.
    const bool linesY = gridY_ > 0;
    const bool linesX = gridX_ > 0;
    auto colourFor = [this](int32_t step) -> const RGBColor& {
        return Design::SeemsMetric(step) ? metricGridColor_ : imperialGridColor_;
    };
    auto row = [this](int64_t y) { return PixelY(static_cast<int32_t>(y)); };
    auto column = [this](int64_t x) { return PixelX(static_cast<int32_t>(x)); };
    // Each set of lines of one colour and pen is drawn at once: a fine grid has hundreds.
    std::vector<PortLine> lines;
    auto horizontal = [&](int32_t v) { lines.push_back({{frame.left, v}, {frame.right - 1, v}}); };
    auto vertical = [&](int32_t h) { lines.push_back({{h, frame.top}, {h, frame.bottom - 1}}); };
    auto draw = [&](int32_t step) {
        port.RGBForeColor(colourFor(step));
        port.DrawLines(lines);
        lines.clear();
    };

    port.PenNormal();
    if (showMajorGrid_) {
        port.SetPenSize(3, 3);
        if (linesY) {
            const int64_t step = majorStep(gridY_);
            for (int64_t y = FirstLine(bottom, originY, step); y < top; y += step) {
                horizontal(row(y) - 1);
            }
            draw(gridY_);
        }
        if (linesX) {
            const int64_t step = majorStep(gridX_);
            for (int64_t x = FirstLine(left, originX, step); x < right; x += step) {
                vertical(column(x) - 1);
            }
            draw(gridX_);
        }
    }
    if (showGrid_) {
        port.SetPenSize(1, 1);
        if (linesY && gridY_ / dotsPerPixel_ >= 4) {
            for (int64_t y = FirstLine(bottom, originY, gridY_); y < top; y += gridY_) {
                horizontal(row(y));
            }
            draw(gridY_);
        }
        if (linesX && gridX_ / dotsPerPixel_ > 3) {
            for (int64_t x = FirstLine(left, originX, gridX_); x < right; x += gridX_) {
                vertical(column(x));
            }
            draw(gridX_);
        }
    }
}

void CTavrinView::DrawReferenceMark() {
    PixelPort* port = PixelPortForDrawing();
    if (port == nullptr) {
        return;
    }
    const int32_t px = PixelX(origin_.X());
    const int32_t py = PixelY(origin_.Y());
    const Rect mark{px - 5, py - 5, px + 5, py + 5};
    // The mark's last row and column are drawn too: the pen hangs one pixel past each end.
    if (!Rect{mark.left, mark.top, mark.right + 1, mark.bottom + 1}.Meets(PortFrame())) {
        return;
    }
    PortStateGuard guard(*port);
    port->PenNormal();
    port->RGBForeColor(originColor_);
    port->MoveTo(mark.left, mark.top);
    port->LineTo(mark.right, mark.bottom);
    port->LineTo(mark.left, mark.bottom);
    port->LineTo(mark.right, mark.top);
    port->LineTo(mark.left, mark.top);
}

void CTavrinView::DrawPDF() {
    if (!underlay_) {
        return;
    }
    EnterDorevo(1.0);
    if (!dorevo_) {
        return;
    }
    dorevo_->SaveGState();
    const DorevoRect visible = AreaRect(visibleLeft_, visibleRight_, visibleTop_, visibleBottom_);
    dorevo_->ClipToRect(visible);
    // The page is placed by the box the PDF library gives, its crop box (the visible page), one
    // PDF point a board point, the page's origin at the board's origin.
    const DorevoRect box = underlay_->PageBox(1);
    constexpr double kDotsPerPt = Design::dotsPerPt;
    dorevo_->DrawPDFPage(
        *underlay_, 1,
        {box.x * kDotsPerPt, box.y * kDotsPerPt, box.width * kDotsPerPt, box.height * kDotsPerPt});
    // The background over the page at 80 %: the page shows through at 20 %.
    SetForegroundToBackground();
    dorevo_->SetAlpha(0.8);
    dorevo_->FillRect(visible);
    dorevo_->RestoreGState();
    ExitDorevo();
}

void CTavrinView::ReadPDF(const std::filesystem::path& file) {
    // Opened before the old one goes: a file that cannot be read leaves the underlay as it was.
    std::string whyNot;
    std::unique_ptr<PdfDocument> document = PdfDocument::Open(file, &whyNot);
    if (document == nullptr) {
        throw ReadError("The PDF file could not be read: ", whyNot.c_str());
    }
    underlay_ = std::move(document);
    Refresh();
}

void CTavrinView::SetNewReference(const Peg& point) {
    if (point == origin_) {
        return;
    }
    Focus();
    origin_ = point;
    if (showGrid_) {
        Refresh();
    } else {
        DrawReferenceMark();
    }
}

void CTavrinView::CopyPicture() {
    Focus();
    const Rect frame = PortFrame();
    if (frame.Width() < 1 || frame.Height() < 1) {
        return;
    }
    Picture picture(std::min<int32_t>(frame.Width(), Picture::kMaxSide),
                    std::min<int32_t>(frame.Height(), Picture::kMaxSide));
    PixelPort port(picture);
    port.SetOrigin(frame.left, frame.top);
    port.ClipRect(frame);

    // Draws on the picture's port, and gives the view its own port back however the drawing ends.
    struct DrawOnPicture {
        CTavrinView& view;
        PixelPort* saved;
        DrawOnPicture(CTavrinView& v, PixelPort& port) : view(v), saved(v.explicitPort_) {
            view.explicitPort_ = &port;
        }
        ~DrawOnPicture() {
            view.dorevo_.reset();
            view.explicitPort_ = saved;
        }
        DrawOnPicture(const DrawOnPicture&) = delete;
        DrawOnPicture& operator=(const DrawOnPicture&) = delete;
    };
    {
        DrawOnPicture onPicture(*this, port);
        DrawGrid();
        DrawRectangle(0, 0, boardWidth_, boardHeight_, 0);
        // Pads, traces, floods and text draw only through a Dorevo context: the copy opens one
        // on the picture so that they are recorded with the pixel drawing.
        EnterDorevo(1.0);
        if (dorevo_ && design_ != nullptr) {
            dorevo_->ClipToRect(AreaRect(visibleLeft_, visibleRight_, visibleTop_, visibleBottom_));
            DrawingDesign drawing(drawingDesign_);
            design_->Draw(*this);
        }
        ExitDorevo();
        DrawReferenceMark();
    }
    PutPictureOnClipboard(picture, platform::Clipboard::Current());
}
