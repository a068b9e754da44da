// Printing a design document: the print command and the printer's resolution.
#include "app/CTavrinDocument.h"

#include "geometry/Alerts.h"
#include "view/CPrintView.h"
#include "view/CTavrinView.h"

#include "platform/framework/LPrintout.h"
#include "platform/framework/UCursor.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The printout's layout, and its pane that takes in the print view.
constexpr ResIDT kPrintoutLayout = 1100;
constexpr PaneIDT kPrintViewPlace = 1;

} // namespace

bool CTavrinDocument::PrintingAvailable() {
    return true;
}

int32_t CTavrinDocument::SetMaxResolution(LPrintSpec& spec) {
    const int32_t printer = spec.GetPrinterResolution();
    const int32_t resolution = printer > 0 ? printer : LPrintSpec::kDefaultResolution;
    spec.SetResolution(resolution);
    return resolution;
}

void CTavrinDocument::DoPrint() {
    if (view_ == nullptr) {
        return;
    }
    LPrintSpec& spec = GetPrintSpec();
    // At scale the board's size on paper is divided by the scale: one of 0 or less, or not a
    // number, would divide by zero or mirror the print. Fitted to the page it is not used.
    const double scale = view_->PrintScale();
    if (!spec.FitToPage() && !(std::isfinite(scale) && scale > 0)) {
        PostStopAlert("The print scale must be a number above 0. Choose Print Scale to change it.");
        return;
    }
    try {
        const StWatchCursor watch;
        CPrintView print(&design_, *view_);
        // The printout goes before the print view it holds.
        std::unique_ptr<LPrintout> printout(LPrintout::CreatePrintout(kPrintoutLayout));
        SetMaxResolution(spec);
        printout->SetPrintSpec(spec);
        auto* place = dynamic_cast<LPlaceHolder*>(printout->FindPaneByID(kPrintViewPlace));
        if (place == nullptr) {
            throw LFrameworkError(kNilPaneError,
                                  "The printout has no place for the board (error 'nilP').");
        }
        place->InstallOccupant(&print);
        // Laid out now for the print record as it stands, and again once the print job knows the
        // printer's page and resolution.
        auto layOut = [this, &print](LPrintSpec& laid) {
            const int32_t resolution = SetMaxResolution(laid);
            Rect page;
            laid.GetPageRect(page);
            print.SetPrintSettings(laid.FitToPage(), laid.HorizontalPlacement(),
                                   laid.VerticalPlacement());
            print.SetPage(page, resolution);
        };
        printout->SetPageLayout(layOut);
        layOut(printout->GetPrintSpec());
        if (printout->DoPrintJob()) {
            // The page format and print settings chosen for this job stay for the next.
            spec = printout->GetPrintSpec();
        }
    } catch (const LFrameworkError& error) {
        PostStopAlert(error.what());
    } catch (const std::invalid_argument& error) {
        PostStopAlert((std::string("The board cannot be printed: ") + error.what()).c_str());
    } catch (const std::runtime_error& error) {
        PostStopAlert((std::string("The board cannot be printed: ") + error.what()).c_str());
    }
}
