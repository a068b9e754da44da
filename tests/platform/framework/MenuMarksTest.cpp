// Which menu items carry a mark: those whose command's status uses one, or that were given one,
// stay such items after their mark goes; every other item is plain.
#include "platform/framework/LApplication.h"
#include "platform/framework/LMenu.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

namespace {

constexpr CommandT kPlain = 1101;
constexpr CommandT kToggle = 1102;

// Enables both commands; only the toggle answers with a mark.
class MarkingCommander : public LCommander {
public:
    explicit MarkingCommander(LCommander* super) : LCommander(super) {}
    // The plain command is enabled without touching usesMark. The toggle sets usesMark and shows a
    // check mark only while on is true. Any other command goes to the base commander.
    void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, uint16_t& mark,
                           std::string& name) override {
        if (command == kPlain) {
            enabled = true;
            return;
        }
        if (command == kToggle) {
            enabled = true;
            usesMark = true;
            mark = on ? kCheckMarkChar : 0;
            return;
        }
        LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
    }
    bool on = false;
};

TEST(MenuMarksTest, OnlyItemsGivenAMarkCarryOne) {
    HeadlessSession session;
    LDocApplication app{"Test"};
    // The menu bar must exist before a menu can be installed or updated.
    app.MakeMenuBar();
    auto* commander = new MarkingCommander(&app);
    // Making the commander the target means UpdateMenus asks it for each command's status.
    LCommander::SwitchTarget(commander);
    auto* menu = new LMenu(151, "Marks");
    menu->AppendCommand("Plain", kPlain);
    menu->AppendCommand("Toggle", kToggle);
    menu->AppendSeparator();
    // Items are numbered from 1, so the separator is item 3 and "Custom" is item 4, with no
    // command.
    menu->AppendCommand("Custom");
    app.GetMenuBar()->InstallMenu(menu);

    struct Step {
        const char* name;
        bool toggleOn;
        bool markCustom;
        bool plainUses, toggleUses, customUses;
        uint16_t toggleMark;
    };
    // Each step gives the toggle's state, whether to mark "Custom", the expected uses-mark flag
    // for items 1, 2 and 4, and the toggle's mark. The steps run in order on the same menu, so
    // marks persist from one step to the next.
    const Step steps[] = {
        // Before any status the menu has no item with a mark.
        {"a toggle that is off still carries its (empty) mark", false, false, false, true, false,
         0},
        {"turned on", true, false, false, true, false, kCheckMarkChar},
        {"turned off again keeps its place for the mark", false, false, false, true, false, 0},
        {"an item given a mark directly", false, true, false, true, true, 0},
    };
    EXPECT_FALSE(menu->ItemUsesMark(1));
    EXPECT_FALSE(menu->ItemUsesMark(2)) << "nothing has asked the toggle's status yet";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        commander->on = step.toggleOn;
        if (step.markCustom) {
            // The mark set here is never cleared, so item 4 keeps using a mark from this step on.
            menu->SetItemMark(4, '*');
        }
        // The update asks for every command's status; the toggle's answer sets both its flag and
        // its mark.
        app.GetMenuBar()->UpdateMenus();
        EXPECT_EQ(menu->ItemUsesMark(1), step.plainUses);
        EXPECT_EQ(menu->ItemUsesMark(2), step.toggleUses);
        EXPECT_EQ(menu->ItemUsesMark(4), step.customUses);
        EXPECT_EQ(menu->GetItemMark(2), step.toggleMark);
        EXPECT_EQ(menu->GetItemMark(1), 0);
    }
    EXPECT_FALSE(menu->ItemUsesMark(3)) << "a separator";
    // Asking about item 9, past the end, answers false instead of failing.
    EXPECT_FALSE(menu->ItemUsesMark(9)) << "past the last item";
}

} // namespace
