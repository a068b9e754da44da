// Printing in the framework: the print record, the page factory, the printout and the
// placeholder, and the backend's refusal to print when it cannot.
#include "platform/framework/LPrintout.h"

#include "platform/framework/PlatformBackend.h"
#include "platform/framework/URegistrar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// The factory MakePrintPage calls; empty until a drawing layer installs one.
PrintPageFactory gPageFactory;

constexpr double kPointsPerInch = 72.0;
// A4 in points, and a quarter-inch margin.
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;
constexpr double kDefaultMargin = 18.0;

// True for first, first + 1 and first + 2: 3 to 5 from kPlaceLeft, 6 to 8 from kPlaceTop.
bool IsPlacement(int16_t choice, int16_t first) {
    return choice >= first && choice <= first + 2;
}

} // namespace

// ---- LPrintSpec ----

LPrintSpec::LPrintSpec() {
    SetPageFormat(kA4Width, kA4Height, kDefaultMargin, kDefaultMargin, kDefaultMargin,
                  kDefaultMargin);
}

void LPrintSpec::SetPageFormat(double paperWidth, double paperHeight, double leftMargin,
                               double topMargin, double rightMargin, double bottomMargin) {
    // isfinite turns away infinite sizes, which would pass points > 0 on their own.
    auto sizeOk = [](double points) { return std::isfinite(points) && points > 0; };
    auto marginOk = [](double points) { return std::isfinite(points) && points >= 0; };
    if (!sizeOk(paperWidth) || !sizeOk(paperHeight)) {
        throw std::invalid_argument("a page format needs a paper of positive size");
    }
    if (!marginOk(leftMargin) || !marginOk(topMargin) || !marginOk(rightMargin) ||
        !marginOk(bottomMargin)) {
        throw std::invalid_argument("a page format's margins must not be negative");
    }
    // The default format passes: 18 + 18 = 36 points of margin against a width of 595.28.
    if (leftMargin + rightMargin >= paperWidth || topMargin + bottomMargin >= paperHeight) {
        throw std::invalid_argument("a page format's margins leave no printable area");
    }
    // Fields are set only after every check has passed, so a throw leaves the previous format
    // whole.
    mPaperWidth = paperWidth;
    mPaperHeight = paperHeight;
    mLeftMargin = leftMargin;
    mTopMargin = topMargin;
    mRightMargin = rightMargin;
    mBottomMargin = bottomMargin;
}

void LPrintSpec::SetResolution(int32_t pixelsPerInch) {
    if (pixelsPerInch < 1) {
        throw std::invalid_argument("a print resolution must be at least 1 pixel per inch, not " +
                                    std::to_string(pixelsPerInch));
    }
    mResolution = pixelsPerInch;
}

void LPrintSpec::SetPrinterResolution(int32_t pixelsPerInch) {
    mPrinterResolution = std::max(0, pixelsPerInch);
}

int32_t LPrintSpec::ToPixels(double points) const {
    // At the default 600 pixels per inch, 72 points become 600 pixels and 18 points become 150;
    // negative points clamp to 0.
    const double pixels = std::round(points * mResolution / kPointsPerInch);
    // A page is far smaller than the 32-bit range at any resolution a printer has; hold it
    // there anyway.
    return static_cast<int32_t>(
        std::clamp(pixels, 0.0, double{std::numeric_limits<int32_t>::max()}));
}

void LPrintSpec::GetPageRect(Rect& outRect) const {
    // The printable area is converted in one step. For the default A4 at 600 pixels per inch,
    // 559.28 by 805.89 points give 4661 by 6716 pixels.
    outRect = {0, 0, ToPixels(mPaperWidth - mLeftMargin - mRightMargin),
               ToPixels(mPaperHeight - mTopMargin - mBottomMargin)};
}

void LPrintSpec::GetPaperRect(Rect& outRect) const {
    const int32_t left = ToPixels(mLeftMargin);
    const int32_t top = ToPixels(mTopMargin);
    // Shifted so the printable area's corner is at (0, 0). The default A4 gives left and top of
    // -150, and right and bottom of 4811 and 6866.
    outRect = {-left, -top, ToPixels(mPaperWidth) - left, ToPixels(mPaperHeight) - top};
}

void LPrintSpec::SetHorizontalPlacement(int16_t choice) {
    if (!IsPlacement(choice, kPlaceLeft)) {
        throw std::invalid_argument("a horizontal placement is 3, 4 or 5, not " +
                                    std::to_string(choice));
    }
    mHorizontalPlacement = choice;
}

void LPrintSpec::SetVerticalPlacement(int16_t choice) {
    if (!IsPlacement(choice, kPlaceTop)) {
        throw std::invalid_argument("a vertical placement is 6, 7 or 8, not " +
                                    std::to_string(choice));
    }
    mVerticalPlacement = choice;
}

// ---- Pages ----

void SetPrintPageFactory(PrintPageFactory factory) {
    gPageFactory = std::move(factory);
}

std::unique_ptr<PrintPage> MakePrintPage(SDimension32 size) {
    // An empty std::function tests false, so a null factory set by SetPrintPageFactory ends up
    // here.
    if (!gPageFactory) {
        throw std::logic_error("no drawing layer is installed to make printed pages");
    }
    return gPageFactory(size);
}

// ---- LPrintout ----

LPrintout::LPrintout(LStream* stream) : LView(stream) {}

// Members such as mPageLayout are destroyed after this body but before LView's destructor, so
// deleting the panes here is what puts them first.
LPrintout::~LPrintout() {
    // The panes go before the page layout that may refer to them.
    DeleteAllSubPanes();
}

LPrintout* LPrintout::CreatePrintout(ResIDT layoutID) {
    const LayoutResource* layout = FindLayout(layoutID);
    if (layout == nullptr) {
        throw std::runtime_error("no printout layout " + std::to_string(layoutID));
    }
    // Built with no superview and no commander: the printout is a root that is never put in a
    // window.
    LPane* root = UReanimator::CreatePaneTree(layout->root, nullptr, nullptr);
    auto* printout = dynamic_cast<LPrintout*>(root);
    if (printout == nullptr) {
        // The tree's root is deleted here, because the caller never receives it.
        delete root;
        throw std::runtime_error("layout " + std::to_string(layoutID) + " is not a printout");
    }
    try {
        // A failure after the tree is built deletes the printout, and with it its panes, before
        // the exception passes on.
        printout->FinishCreateTree();
    } catch (...) {
        delete printout;
        throw;
    }
    return printout;
}

void LPrintout::SetPrintSpec(const LPrintSpec& spec) {
    mPrintSpec = spec;
    Rect page;
    mPrintSpec.GetPageRect(page);
    // Frame and image both take the page rectangle, without refresh.
    ResizeFrameTo(page.Width(), page.Height(), false);
    ResizeImageTo(page.Width(), page.Height(), false);
}

void LPrintout::LayOutPage() {
    // Re-applies the printout's own record, which the backend may have changed through
    // GetPrintSpec, so the frame follows the new page size and resolution before the layout runs.
    SetPrintSpec(mPrintSpec);
    if (mPageLayout) {
        mPageLayout(mPrintSpec);
    }
}

void LPrintout::DrawPage(PrintPage& page) {
    struct CurrentPage {
        // The guard clears the current page on every exit, also when a pane's Draw throws.
        explicit CurrentPage(PrintPage& page) { sCurrentPage = &page; }
        ~CurrentPage() { sCurrentPage = nullptr; }
    } current(page);
    // Front to back as a window draws, each view before its sub-panes.
    std::function<void(LPane&)> drawTree = [&](LPane& pane) {
        // A hidden pane hides its whole subtree: its sub-panes are not visited.
        if (!pane.IsVisible()) {
            return;
        }
        pane.Draw(nullptr);
        if (auto* view = dynamic_cast<LView*>(&pane)) {
            for (LPane* sub : view->GetSubPanes()) {
                drawTree(*sub);
            }
        }
    };
    for (LPane* sub : GetSubPanes()) {
        drawTree(*sub);
    }
}

bool LPrintout::DoPrintJob() {
    // The base backend throws std::logic_error here instead of printing.
    return PlatformBackend::Current().RunPrintJob(*this);
}

// ---- LPlaceHolder ----

LPlaceHolder::LPlaceHolder(LStream* stream) : LView(stream) {}

void LPlaceHolder::InstallOccupant(LPane* occupant) {
    // The previous occupant leaves first, even when the new one is null, which just empties the
    // placeholder.
    RemoveOccupant();
    if (occupant == nullptr) {
        return;
    }
    occupant->PutInside(this);
    occupant->PlaceInSuperImageAt(0, 0, false);
    // The occupant takes the placeholder's frame size as it is at the time of installing.
    const SDimension32 frame = GetFrameSize();
    occupant->ResizeFrameTo(frame.width, frame.height, false);
    mOccupant = occupant;
}

LPlaceHolder::~LPlaceHolder() {
    RemoveOccupant();
}

LPane* LPlaceHolder::RemoveOccupant() {
    LPane* occupant = mOccupant;
    // Cleared before the check, so the placeholder never keeps a pointer to a pane it has let go.
    mOccupant = nullptr;
    // An occupant deleted meanwhile has left the sub-panes already.
    const std::vector<LPane*>& subs = GetSubPanes();
    if (occupant != nullptr && std::find(subs.begin(), subs.end(), occupant) != subs.end()) {
        // Taken out of the placeholder but left alive; the caller gets it back as the return
        // value.
        occupant->PutInside(nullptr);
    }
    return occupant;
}

// ---- The backend's printing, for backends that do not print ----

bool PlatformBackend::AskPageSetup(LPrintSpec&) {
    // Reaching this means the installed backend has no page setup, and callers see
    // std::logic_error.
    throw std::logic_error("this platform backend does not print");
}

bool PlatformBackend::RunPrintJob(LPrintout&) {
    throw std::logic_error("this platform backend does not print");
}
