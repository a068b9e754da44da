// Tests of the model's alerts through the headless alert service.
#include "geometry/Alerts.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/core/LStr255.h"
#include "platform/core/StringLists.h"

#include <gtest/gtest.h>

namespace {

using platform::AlertKind;

TEST(AlertsTest, ShowsEachKindOfAlert) {
    platform::ScopedHeadlessAlerts alerts;
    PostStopAlert(708, 1);
    PostStopAlert("Pointer error");
    PostStopAlert(LStr255("stop text"));
    PostNoteAlert(710, 34);
    PostNoteAlert("note");
    PostNoteAlert(LStr255("note text"));

    const auto& shown = alerts->Shown();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].kind, AlertKind::Stop);
    EXPECT_EQ(shown[0].message, GetIndString(708, 1));
    EXPECT_EQ(shown[1].message, "Pointer error");
    EXPECT_EQ(shown[2].message, "stop text");
    EXPECT_EQ(shown[3].kind, AlertKind::Note);
    EXPECT_EQ(shown[3].message, GetIndString(710, 34));
    EXPECT_EQ(shown[5].message, "note text");
}

TEST(AlertsTest, ReadErrorAlertJoinsItsTexts) {
    platform::ScopedHeadlessAlerts alerts;
    PostStopAlert(LStr255("Read Error x"), LStr255("Line: 3"), LStr255("Column: 5"),
                  LStr255("  Width x"));
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_EQ(alerts->Shown()[0].message, "Read Error x");
    EXPECT_EQ(alerts->Shown()[0].explanation, "Line: 3\nColumn: 5\n  Width x");
}

TEST(AlertsTest, CautionAlertsAnswer) {
    platform::ScopedHeadlessAlerts alerts;
    // No queued answer: the default button, Cancel for OK/Cancel.
    EXPECT_EQ(PostCautionAlert(710, 5), 2);
    alerts->QueueAnswer(platform::kAlertOk);
    EXPECT_EQ(PostCautionAlert(710, 5), 1);
    // The OK-only caution answers OK even when Cancel was queued.
    alerts->QueueAnswer(platform::kAlertCancel);
    EXPECT_EQ(PostCautionAlert("Only OK"), 1);
    ASSERT_EQ(alerts->Shown().size(), 3u);
    EXPECT_EQ(alerts->Shown()[0].kind, AlertKind::CautionOkCancel);
    EXPECT_EQ(alerts->Shown()[2].kind, AlertKind::CautionOk);
}

TEST(AlertsTest, GetMessageReadsList700) {
    LStr255 text;
    GetMessage(1, text);
    EXPECT_EQ(text.View(), GetIndString(700, 1));
    EXPECT_FALSE(text.IsEmpty());
    GetMessage(999, text);
    EXPECT_TRUE(text.IsEmpty());
}

} // namespace
