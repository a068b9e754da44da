// The pin dialog on a real display (run under Xvfb, input through XTest), over a design window:
// the category buttons enable and disable the tabs and the "none" shape, the inner tab shows the
// inner pad, Return answers OK with what was typed and Escape cancels, all without a GTK warning.
#include "design/Design.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"
#include "view/PadPinDialogs.h"

#include "parts/PadType.h"
#include "parts/PinPeg.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/URegistrar.h"

#include "support/GtkDisplayFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Multiplies a count of mils into the units BuildPad takes; for example, 40 * kMil = 101600.
constexpr int32_t kMil = 2540;

// Keeps the answers of modeless dialogs.
class Answers : public LCommander {
public:
    explicit Answers(LCommander* super) : LCommander(super) {}
    bool ObeyCommand(CommandT command, void* ioParam) override {
        // Negative commands are the dialogs' answers; OK arrives as the negated layout ID. Every
        // other command goes up the chain as usual.
        if (command < 0) {
            commands.push_back(command);
            return true;
        }
        return LCommander::ObeyCommand(command, ioParam);
    }
    std::vector<CommandT> commands;
};

class PinDialogOnDisplayTest : public xclient::GtkDisplayTest {
protected:
    PinDialogOnDisplayTest() {
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
        CTavrinView::RegisterClasses();
        CToolBox::RegisterClasses();
        RegisterOptionDialogClasses();
    }
    ~PinDialogOnDisplayTest() override { PadType::DumpPads(); }

    // The screen point at a fraction of a pane's frame (0.5, 0.5: its centre).
    static Point At(const LPane& pane, double across = 0.5, double down = 0.5) {
        Rect frame;
        pane.CalcPortFrameRect(frame);
        Point point{static_cast<int32_t>(frame.left + frame.Width() * across),
                    static_cast<int32_t>(frame.top + frame.Height() * down)};
        pane.PortToGlobalPoint(point);
        return point;
    }
    void ClickAt(Point point) {
        screen.Click(point.h, point.v);
        // The pause lets the display deliver the click and the app handle it before anything is
        // checked.
        RunFor(150ms);
    }
};

TEST_F(PinDialogOnDisplayTest, CategoriesTabsOKAndCancelOnTheScreen) {
    // Stderr is captured around an inner block, so the windows are destroyed and their warnings
    // written before the capture is read.
    testing::internal::CaptureStderr();
    {
        LWindow* window = LWindow::CreateWindow(128, app.get());
        auto* view = dynamic_cast<CTavrinView*>(window->FindPaneByID(1002));
        auto* palette = dynamic_cast<CToolBox*>(window->FindPaneByID(1003));
        ASSERT_NE(view, nullptr);
        Design design;
        view->SetDesign(design);
        view->SetToolBox(palette);
        palette->SetView(view);
        window->Show();
        window->Select();
        ASSERT_TRUE(RunUntil([&] { return !window->NeedsUpdate(); }));

        Answers answers(app.get());
        auto* dialog = dynamic_cast<PinChangeDialog*>(
            LWindow::CreateWindow(PinChangeDialog::kLayoutID, &answers));
        ASSERT_NE(dialog, nullptr);
        PinPeg front;
        front.SetConnectedPadType(PadType::BuildPad('R', 40 * kMil, 20 * kMil, 0, 0.0));
        front.SetIsolatedPadType(PadType::BuildPad('C', 70 * kMil, 70 * kMil, 0, 0.0));
        dialog->SetFront(&front);
        // CheckCategory sets the category buttons from the front pin before the dialog shows.
        dialog->CheckCategory();
        dialog->Show();
        dialog->Select();
        ASSERT_TRUE(RunUntil([&] { return !dialog->NeedsUpdate(); }));
        RunFor(300ms);

        auto& tabs = dynamic_cast<LTabsControl&>(*dialog->FindPaneByID(FourCCId("Tabp")));
        auto& shape = dynamic_cast<LPopupButton&>(*dialog->FindPaneByID(FourCCId("Typ1")));
        ASSERT_TRUE(tabs.IsTabEnabled(2)) << "a dual front pad makes a complex pin";
        LPane& width = *dialog->FindPaneByID(FourCCId("Wid1"));
        EXPECT_EQ(width.GetDescriptor(), "40 ");
        // Half-way across the tabs lands on tab 2, and 0.15 lands on tab 1.
        ClickAt(At(tabs, 0.5));
        EXPECT_EQ(tabs.GetValue(), 2);
        EXPECT_EQ(width.GetDescriptor(), "50 ") << "the inner pad shown";
        ClickAt(At(tabs, 0.15));
        EXPECT_EQ(width.GetDescriptor(), "40 ") << "the front pad shown again";

        // Choosing the category button Surf disables tabs 2 and 3 and greys shape item 1.
        ClickAt(At(*dialog->FindPaneByID(FourCCId("Surf")), 0.15));
        EXPECT_EQ(dialog->FindPaneByID(FourCCId("Surf"))->GetValue(), 1);
        EXPECT_FALSE(tabs.IsTabEnabled(2));
        EXPECT_FALSE(tabs.IsTabEnabled(3));
        EXPECT_FALSE(shape.GetMenu()->IsItemEnabled(1)) << "\"none\" greyed";
        // A click on a disabled tab chooses nothing.
        ClickAt(At(tabs, 0.5));
        EXPECT_EQ(tabs.GetValue(), 1);

        // Choosing Cplx enables them again.
        ClickAt(At(*dialog->FindPaneByID(FourCCId("Cplx")), 0.15));
        EXPECT_TRUE(tabs.IsTabEnabled(2));
        EXPECT_TRUE(tabs.IsTabEnabled(3));
        EXPECT_TRUE(shape.GetMenu()->IsItemEnabled(1));

        ClickAt(At(tabs, 0.5));
        EXPECT_EQ(tabs.GetValue(), 2);
        EXPECT_EQ(width.GetDescriptor(), "0 ") << "a surface pin has no inner pad";

        // The field is emptied first, so it holds only "80".
        width.SetDescriptor("");
        ClickAt(At(width));
        screen.Type("80");
        RunFor(150ms);
        screen.Tap(XK_Return);
        ASSERT_TRUE(RunUntil([&] { return !answers.commands.empty(); }, 5s)) << "Return answers OK";
        EXPECT_EQ(answers.commands.front(), -PinChangeDialog::kLayoutID);
        // ClickOK gathers the fields into the pads read below.
        dialog->ClickOK();
        EXPECT_EQ(dialog->InnerPad().conWidth, 80 * kMil);
        EXPECT_EQ(dialog->FrontPad().conType, 'R');

        // Escape hides the dialog without sending a second answer.
        screen.Tap(XK_Escape);
        EXPECT_TRUE(RunUntil([&] { return !dialog->IsVisible(); }, 5s)) << "Escape cancels";
        EXPECT_EQ(answers.commands.size(), 1U);

        delete dialog;
        delete window;
        // The pause lets events left by the deletions run before stderr is read.
        RunFor(100ms);
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(xclient::GtkWarnings(errors), "") << errors;
}

} // namespace
