// Tests of the alert service and its headless implementation.
#include "platform/core/HeadlessAlertService.h"

#include <gtest/gtest.h>

namespace {

using platform::Alert;
using platform::AlertKind;
using platform::AlertService;

// Each case installs a fresh headless service, may queue one answer, shows one alert, then checks
// both the returned answer and the single record the service kept of it.
TEST(AlertServiceTest, HeadlessServiceRecordsAndAnswers) {
    struct Case {
        const char* name;
        AlertKind kind;
        int queued; // 0: nothing queued
        // The answer the service must return: per the cases, a queued Cancel is honoured only by
        // CautionOkCancel, while Stop and CautionOk return OK whatever was queued.
        int answer;
    };
    // With nothing queued, only CautionOkCancel answers Cancel; every other kind answers OK.
    const Case cases[] = {
        {"stop", AlertKind::Stop, 0, platform::kAlertOk},
        {"note", AlertKind::Note, 0, platform::kAlertOk},
        {"caution defaults to Cancel", AlertKind::CautionOkCancel, 0, platform::kAlertCancel},
        {"caution answers OK from the queue", AlertKind::CautionOkCancel, platform::kAlertOk,
         platform::kAlertOk},
        {"caution answers Cancel from the queue", AlertKind::CautionOkCancel,
         platform::kAlertCancel, platform::kAlertCancel},
        {"OK-only caution defaults to OK", AlertKind::CautionOk, 0, platform::kAlertOk},
        {"OK-only caution cannot answer Cancel", AlertKind::CautionOk, platform::kAlertCancel,
         platform::kAlertOk},
        {"stop cannot answer Cancel", AlertKind::Stop, platform::kAlertCancel, platform::kAlertOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scoped service per case, so no record or leftover answer reaches the next case; it
        // is uninstalled when the iteration ends.
        platform::ScopedHeadlessAlerts alerts;
        // Zero is the no-answer marker, so it is never queued as an answer itself.
        if (c.queued != 0) {
            alerts->QueueAnswer(c.queued);
        }
        EXPECT_EQ(platform::ShowAlert(Alert{c.kind, "message", "explanation"}), c.answer);
        ASSERT_EQ(alerts->Shown().size(), 1u);
        EXPECT_EQ(alerts->Shown()[0].kind, c.kind);
        EXPECT_EQ(alerts->Shown()[0].message, "message");
        EXPECT_EQ(alerts->Shown()[0].explanation, "explanation");
        // The queued answer is used up even when the kind overrides it, as with Cancel queued for
        // a Stop, so nothing is left over for a later alert.
        EXPECT_EQ(alerts->PendingAnswers(), 0u);
    }
}

// A text from a file (a name in a read error, the file's line) may hold bytes that are no UTF-8:
// every service is handed them escaped, so that no backend replaces them or warns.
TEST(AlertServiceTest, BytesThatAreNoUtf8ReachTheServiceEscaped) {
    platform::ScopedHeadlessAlerts alerts;
    platform::ShowAlert(
        Alert{AlertKind::Stop, "Syntax error at: R\xFF\xFE", "Name R\xFF 9 \xC3\xA9"});
    ASSERT_EQ(alerts->Shown().size(), 1u);
    // Each bad byte becomes its own four-character lowercase escape.
    EXPECT_EQ(alerts->Shown()[0].message, "Syntax error at: R\\xff\\xfe");
    // The well-formed two-byte sequence at the end passes through unchanged; only the lone bad
    // byte is escaped.
    EXPECT_EQ(alerts->Shown()[0].explanation, "Name R\\xff 9 \xC3\xA9");
}

TEST(AlertServiceTest, InstallingRestoresThePreviousService) {
    // Taken before any install, so this is the built-in service the test expects back at the end.
    AlertService* builtIn = &AlertService::Current();
    {
        platform::ScopedHeadlessAlerts outer;
        // Dereferencing the scoped object gives the service it installed.
        EXPECT_EQ(&AlertService::Current(), &*outer);
        {
            platform::ScopedHeadlessAlerts inner;
            platform::ShowAlert(Alert{AlertKind::Note, "inner", ""});
            EXPECT_EQ(inner->Shown().size(), 1u);
        }
        // Destroying the inner install put the outer one back, and the outer service recorded
        // nothing because the inner one took the alert.
        EXPECT_EQ(&AlertService::Current(), &*outer);
        EXPECT_TRUE(outer->Shown().empty());
    }
    EXPECT_EQ(&AlertService::Current(), builtIn);
    // Installing null brings back the built-in service.
    platform::HeadlessAlertService other;
    AlertService::Install(&other);
    // Install returns the service it replaced, here the one installed just before.
    EXPECT_EQ(AlertService::Install(nullptr), &other);
    EXPECT_EQ(&AlertService::Current(), builtIn);
}

} // namespace
