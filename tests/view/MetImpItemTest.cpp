// Tests of the length fields: the text a length shows as, the unit chosen for it, unit switches,
// and the dots typed text reads as.
#include "view/MetImpItem.h"

#include "design/Design.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/Layout.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Layout ID that `FieldsDialog` registers under and the fixture's `CreateWindow` asks for, so the
// two must stay equal.
constexpr ResIDT kFieldsLayout = 31000;
// Two edit and popup pairs: the length pair offers mil and mm, the height pair mil, mm and pt.
constexpr PaneIDT kLengthEdit = FourCCId("ITM1");
constexpr PaneIDT kLengthPopup = FourCCId("MMl1");
constexpr PaneIDT kHeightEdit = FourCCId("Hite");
constexpr PaneIDT kHeightPopup = FourCCId("MMil");

// Each popup's message is its own pane ID, and value 1 starts it on its first item, mil; item
// order gives the unit numbers the tests use: 1 mil, 2 mm, 3 pt.
LayoutPane UnitPopup(PaneIDT paneID, int32_t top, std::vector<std::string> items) {
    return {.classID = FourCC("bbut"),
            .paneID = paneID,
            .frame = {100, top, 150, top + 20},
            .message = paneID,
            .value = 1,
            .items = std::move(items)};
}

// Hidden window-modal dialog with the two pairs stacked 30 pixels apart; the edits sit left of
// their popups at the same top.
LayoutResource FieldsDialog() {
    return {kFieldsLayout,
            {.classID = FourCC("dlog"),
             .frame = {100, 100, 300, 200},
             .title = "Lengths",
             .flags = kLayoutHidden,
             .kind = kWindowModal,
             .children = {
                 {.classID = FourCC("etxt"), .paneID = kLengthEdit, .frame = {10, 10, 90, 30}},
                 UnitPopup(kLengthPopup, 10, {"mil", "mm"}),
                 {.classID = FourCC("etxt"), .paneID = kHeightEdit, .frame = {10, 40, 90, 60}},
                 UnitPopup(kHeightPopup, 40, {"mil", "mm", "pt"}),
             }}};
}

// Restores the default unit after a test that turns the metric default on.
class StDefaultMetric {
public:
    // Saves the global default, then sets it; the destructor puts the saved value back, so one
    // table row's metric setting does not carry into the next row or the next test.
    explicit StDefaultMetric(bool metric) : saved_(Design::defaultMetric) {
        Design::defaultMetric = metric;
    }
    ~StDefaultMetric() { Design::defaultMetric = saved_; }
    // Copying is deleted so the saved value is restored exactly once.
    StDefaultMetric(const StDefaultMetric&) = delete;
    StDefaultMetric& operator=(const StDefaultMetric&) = delete;

private:
    bool saved_;
};

class MetImpItemTest : public ::testing::Test {
protected:
    // The layout must be registered before `CreateWindow` reads it, and `Setup` needs the panes,
    // so the order here matters; a layout that did not build a dialog box would leave `dialog`
    // null.
    MetImpItemTest() {
        RegisterLayout(FieldsDialog());
        dialog = dynamic_cast<LDialogBox*>(LWindow::CreateWindow(kFieldsLayout, &app));
        length.Setup(dialog, kLengthEdit, kLengthPopup);
        height.Setup(dialog, kHeightEdit, kHeightPopup);
    }
    ~MetImpItemTest() override { delete dialog; }

    // The pane must exist, and the reference cast throws `std::bad_cast` if it is not of the asked
    // type.
    LEditField& Edit(PaneIDT paneID) {
        return dynamic_cast<LEditField&>(*dialog->FindPaneByID(paneID));
    }
    LBevelButton& Popup(PaneIDT paneID) {
        return dynamic_cast<LBevelButton&>(*dialog->FindPaneByID(paneID));
    }
    // The user picks a unit: the popup's value, then the dialog passes the message on.
    template <class Field> void PickUnit(Field& field, PaneIDT popupID, int16_t unit) {
        // Sets the popup, then calls `HandleClick` directly, as the dialog would when passing the
        // popup's message on.
        Popup(popupID).SetCurrentMenuItem(unit);
        field.HandleClick();
    }

    // Members are built in declaration order, so the session exists before the application and
    // outlives it.
    HeadlessSession session;
    LDocApplication app{"Test"};
    LDialogBox* dialog = nullptr;
    MetImpItem length;
    PtMetImpItem height;
};

// With unit choice on, each length picks its own unit. For example, 2540 dots is 1 mil, 50000 dots
// is 0.5 mm, and 423336 dots shows as 4.233 mm in the length field but as 12 pt in the height
// field, which also offers points.
TEST_F(MetImpItemTest, ALengthShowsInTheUnitItsValueSuggests) {
    struct Case {
        const char* name;
        bool metricDefault;
        int32_t dots;
        const char* lengthText;
        int32_t lengthUnit;
        const char* heightText;
        int32_t heightUnit;
    };
    constexpr int32_t mil = MetImpItem::kMils;
    constexpr int32_t mm = MetImpItem::kMillimetres;
    constexpr int32_t pt = MetImpItem::kPoints;
    const Case cases[] = {
        {"one mil", false, 2540, "1 ", mil, "1 ", mil},
        {"100 mil", false, 254000, "100 ", mil, "100 ", mil},
        {"a tenth of a mil", false, 254, "0.1 ", mil, "0.1 ", mil},
        {"half a millimetre", false, 50000, "0.5 ", mm, "0.5 ", mm},
        {"twelve points", false, 423336, "4.233 ", mm, "12 ", pt},
        {"one point", false, 35278, "0.353 ", mm, "1 ", pt},
        {"zero", false, 0, "0 ", mil, "0 ", mil},
        {"a length mm cannot show exactly", false, 3136, "0.031 ", mm, "0.031 ", mm},
        {"one dot", false, 1, "0 ", mm, "0 ", mm},
        {"minus 50 mil", false, -127000, "-50 ", mil, "-50 ", mil},
        {"minus half a millimetre", false, -50000, "-0.5 ", mm, "-0.5 ", mm},
        {"minus one point", false, -35278, "-0.353 ", mm, "-1 ", pt},
        {"metric: 2.54 mm", true, 254000, "2.54 ", mm, "2.54 ", mm},
        {"metric: 10 mil", true, 25400, "10 ", mil, "10 ", mil},
        {"metric: zero", true, 0, "0 ", mm, "0 ", mm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StDefaultMetric metric(c.metricDefault);
        // True lets the field choose the unit from the value.
        length.SetItem(c.dots, true);
        height.SetItem(c.dots, true);
        // Shown text always carries a trailing blank.
        EXPECT_EQ(Edit(kLengthEdit).GetDescriptor(), c.lengthText);
        EXPECT_EQ(length.Unit(), c.lengthUnit);
        EXPECT_EQ(Popup(kLengthPopup).GetCurrentMenuItem(), c.lengthUnit);
        EXPECT_EQ(Edit(kHeightEdit).GetDescriptor(), c.heightText);
        EXPECT_EQ(height.Unit(), c.heightUnit);
        EXPECT_EQ(Popup(kHeightPopup).GetCurrentMenuItem(), c.heightUnit);
        // The popup's title and text traits follow the chosen unit: 130 for mil, 133 for any other
        // unit.
        EXPECT_EQ(Popup(kLengthPopup).GetDescriptor(), c.lengthUnit == mil ? "mil" : "mm");
        EXPECT_EQ(Popup(kLengthPopup).GetTextTraitsID(), c.lengthUnit == mil ? 130 : 133);
        EXPECT_EQ(Popup(kHeightPopup).GetTextTraitsID(), c.heightUnit == mil ? 130 : 133);
        // What was shown and not touched comes back as it went in.
        EXPECT_EQ(length.GetItem(), c.dots);
        EXPECT_EQ(height.GetItem(), c.dots);
    }
}

TEST_F(MetImpItemTest, WithoutUnitChoiceALengthShowsInThePopupsUnit) {
    // 127000 dots is 50 mil, so the field picks mil. The popup is then switched to mm behind the
    // field's back, and false makes the next value follow the popup: 254000 becomes "2.54 " mm.
    length.SetItem(127000, true);
    Popup(kLengthPopup).SetCurrentMenuItem(MetImpItem::kMillimetres);
    length.SetItem(254000, false);
    EXPECT_EQ(Edit(kLengthEdit).GetDescriptor(), "2.54 ");
    EXPECT_EQ(length.Unit(), MetImpItem::kMillimetres);
    EXPECT_EQ(Popup(kLengthPopup).GetDescriptor(), "mm");
}

// Worked numbers: 50000 dots picks mm; typing "2" makes it 200000 dots, shown as 78.74 mil (200000
// / 2540). " 12abc" at mil reads as 12 mil, which is 30480 dots or 0.305 mm.
TEST_F(MetImpItemTest, SwitchingTheUnitConvertsTheShownOrTypedLength) {
    struct Step {
        const char* typed; // null: the text is left as shown
        int16_t unit;
        const char* shown;
    };
    struct Case {
        const char* name;
        int32_t dots;
        std::vector<Step> steps;
        int32_t result;
    };
    // An untouched 3136 survives a trip to mm and back (1.235 mil). Typing the rounded "0.031"
    // commits 3100 dots, shown as 1.22 mil.
    const Case cases[] = {
        {"50 mil to mm and back", 127000, {{nullptr, 2, "1.27 "}, {nullptr, 1, "50 "}}, 127000},
        {"2 typed at mm, then mils", 50000, {{"2", 1, "78.74 "}}, 200000},
        {"typed with junk", 254000, {{" 12abc", 2, "0.305 "}}, 30480},
        {"an untouched length that mm rounds, there and back",
         3136,
         {{nullptr, 2, "0.031 "}, {nullptr, 1, "1.235 "}},
         3136},
        {"an untouched length that mm rounds, left at mm", 3136, {{nullptr, 2, "0.031 "}}, 3136},
        {"the rounded text typed again",
         3136,
         {{nullptr, 2, "0.031 "}, {"0.031", 1, "1.22 "}},
         3100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        length.SetItem(c.dots, true);
        for (const Step& step : c.steps) {
            if (step.typed != nullptr) {
                Edit(kLengthEdit).SetDescriptor(step.typed);
            }
            PickUnit(length, kLengthPopup, step.unit);
            EXPECT_EQ(length.Unit(), step.unit);
            EXPECT_EQ(Edit(kLengthEdit).GetDescriptor(), step.shown);
            // After each switch the edit holds the keyboard with its whole text selected, trailing
            // blank included.
            EXPECT_TRUE(Edit(kLengthEdit).IsTarget());
            EXPECT_EQ(Edit(kLengthEdit).GetSelectionStart(), 0U);
            EXPECT_EQ(Edit(kLengthEdit).GetSelectionEnd(), std::string(step.shown).size());
        }
        EXPECT_EQ(length.GetItem(), c.result);
    }
}

TEST_F(MetImpItemTest, APointsFieldSwitchesAmongItsThreeUnits) {
    // 423336 dots shows as 166.668 mil, 4.233 mm and 12 pt, yet switching never changes the stored
    // value. Typing "10" in points reads back as 352780, ten times 35278.
    height.SetItem(423336, true);
    PickUnit(height, kHeightPopup, MetImpItem::kMils);
    EXPECT_EQ(Edit(kHeightEdit).GetDescriptor(), "166.668 ");
    PickUnit(height, kHeightPopup, MetImpItem::kMillimetres);
    EXPECT_EQ(Edit(kHeightEdit).GetDescriptor(), "4.233 ");
    PickUnit(height, kHeightPopup, MetImpItem::kPoints);
    EXPECT_EQ(Edit(kHeightEdit).GetDescriptor(), "12 ");
    EXPECT_EQ(height.GetItem(), 423336);
    Edit(kHeightEdit).SetDescriptor("10");
    EXPECT_EQ(height.GetItem(), 352780);
}

TEST_F(MetImpItemTest, TypedTextReadsAsItsLeadingNumberInTheShownUnit) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        const char* text;
        int16_t unit;
        int32_t dots;
    };
    // Parsing keeps the leading number and stops at a second sign, a second point or a blank:
    // "1.2.3" at mm is 1.2 mm, or 120000 dots. 0.000005 mm is half a dot, which rounds to 0.
    // Values past the `int32_t` range clamp to its ends.
    const Case cases[] = {
        {"a whole number of mils", "10", 1, 25400},
        {"leading blanks", "   10", 1, 25400},
        {"a plus sign", "+10", 1, 25400},
        {"a minus sign", "-1.5", 2, -150000},
        {"two signs stop the number", "--5", 1, 0},
        {"a second point stops the number", "1.2.3", 2, 120000},
        {"trailing junk", "12abc", 1, 30480},
        {"a blank after the digits stops it", "1 2", 1, 2540},
        {"a point alone", ".", 1, 0},
        {"no digits", "abc", 1, 0},
        {"empty", "", 2, 0},
        {"a leading point", ".5", 2, 50000},
        {"halves round to even dots", "0.000005", 2, 0},
        {"beyond the range at mm", "99999999999999", 2, kMax},
        {"beyond the range below", "-99999999999999", 2, kMin},
        {"beyond the range at mils", "1000000000", 1, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting with choice, moving the popup, then setting without choice makes the field adopt
        // the row's unit before the text is typed.
        length.SetItem(0, true);
        Popup(kLengthPopup).SetCurrentMenuItem(c.unit);
        length.SetItem(0, false);
        Edit(kLengthEdit).SetDescriptor(c.text);
        EXPECT_EQ(length.GetItem(), c.dots);
    }
}

TEST_F(MetImpItemTest, AHugeTypedLengthSwitchesUnitAtTheRangeEnd) {
    // The mm text clamps to the maximum, and switching to mils keeps that clamped value.
    length.SetItem(0, true);
    Popup(kLengthPopup).SetCurrentMenuItem(MetImpItem::kMillimetres);
    length.SetItem(0, false);
    Edit(kLengthEdit).SetDescriptor("99999999999999");
    PickUnit(length, kLengthPopup, MetImpItem::kMils);
    EXPECT_EQ(length.GetItem(), std::numeric_limits<int32_t>::max());
}

TEST_F(MetImpItemTest, SettingALengthIsNotTakenForTheUsersUnitChoice) {
    // The dialog passes the popup's message on to the field as the user's choice; a setter's own
    // change of the popup must not reach it (it would take the keyboard).
    struct Listener : LListener {
        void ListenToMessage(MessageT message, void*) override {
            if (message == kLengthPopup) {
                ++heard;
            }
        }
        int heard = 0;
    } listener;
    Popup(kLengthPopup).AddListener(&listener);
    // Setting a value moves the popup silently: nothing is heard and the edit does not take the
    // keyboard.
    length.SetItem(50000, true);
    length.SetItem(2540, true);
    EXPECT_EQ(listener.heard, 0);
    EXPECT_FALSE(Edit(kLengthEdit).IsTarget());
    // A direct change of the popup is broadcast once.
    Popup(kLengthPopup).SetCurrentMenuItem(MetImpItem::kMillimetres);
    EXPECT_EQ(listener.heard, 1);
}

TEST_F(MetImpItemTest, HidingAFieldHidesItsTextAndPopup) {
    // `Hide` and `Show` act on the edit and the popup together.
    length.Hide();
    EXPECT_FALSE(Edit(kLengthEdit).IsVisibleSelf());
    EXPECT_FALSE(Popup(kLengthPopup).IsVisibleSelf());
    length.Show();
    EXPECT_TRUE(Edit(kLengthEdit).IsVisibleSelf());
    EXPECT_TRUE(Popup(kLengthPopup).IsVisibleSelf());
}

TEST_F(MetImpItemTest, AFieldWithoutItsPanesRefusesLoudly) {
    // Without `Setup`, reading or writing throws `std::logic_error`. `Setup` also throws for an
    // edit ID that is not in the dialog, or when the edit's ID is given as the popup; the `(void)`
    // discards the unused result.
    MetImpItem unbound;
    EXPECT_THROW(unbound.SetItem(0, true), std::logic_error);
    EXPECT_THROW((void)unbound.GetItem(), std::logic_error);
    EXPECT_THROW(unbound.Setup(dialog, FourCCId("none"), kLengthPopup), std::logic_error);
    EXPECT_THROW(unbound.Setup(dialog, kLengthEdit, kLengthEdit), std::logic_error);
}

} // namespace
