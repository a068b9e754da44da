// FastRouterWindow: the floating window of the fast router's bend styles.
#include "view/FastRouterWindow.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LCommander.h"

#include <cstddef>
#include <stdexcept>

// Keeps one floating window for the fast router's bend style: TheWindow makes it from layout 2035
// under the top commander and shows it on the first call, deleting what the layout made and
// throwing logic_error if that is not this class. The destructor clears the pointer, so a later
// call makes a new window. FinishCreateSelf looks the six buttons up once, and WhichButton reads
// their values on each call.
FastRouterWindow::~FastRouterWindow() {
    if (theWindow_ == this) {
        theWindow_ = nullptr;
    }
}

FastRouterWindow* FastRouterWindow::TheWindow() {
    if (theWindow_ == nullptr) {
        LWindow* window = LWindow::CreateWindow(kLayoutID, LCommander::GetTopCommander());
        auto* router = dynamic_cast<FastRouterWindow*>(window);
        if (router == nullptr) {
            delete window;
            throw std::logic_error("layout 2035 does not make the fast router's window");
        }
        theWindow_ = router;
        router->Show();
    }
    return theWindow_;
}

void FastRouterWindow::FinishCreateSelf() {
    LWindow::FinishCreateSelf();
    SetupButtons();
}

void FastRouterWindow::SetupButtons() {
    constexpr PaneIDT kButtonIDs[] = {FourCCId("Aro1"), FourCCId("Aro2"), FourCCId("Aro3"),
                                      FourCCId("Aro4"), FourCCId("Aro5"), FourCCId("Aro6")};
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        buttons_[index] = dynamic_cast<LBevelButton*>(FindPaneByID(kButtonIDs[index]));
    }
}

int FastRouterWindow::WhichButton() const {
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        // Buttons count from 1 in id order: with 'Aro3' on and the first two off, the result is 3;
        // missing buttons are skipped.
        if (buttons_[index] != nullptr && buttons_[index]->GetValue() != 0) {
            return static_cast<int>(index) + 1;
        }
    }
    return 1;
}
