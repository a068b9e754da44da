// Tests of the board view's command dialogs, answered from the headless script.
#include "view/CTavrinView.h"

#include "support/ViewTestSupport.h"

#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ResIDT kPartTypeNameDialog = 2018;
constexpr PaneIDT kNameField = FourCCId("Name");

class CTavrinViewDialogsTest : public ::testing::Test {
protected:
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

TEST_F(CTavrinViewDialogsTest, ThePartTypeNameDialogGivesTheNameOnOKOnly) {
    struct Case {
        const char* name;
        const char* typed; // null: the field is left as preset
        MessageT button;
        bool accepted;
        const char* result;
    };
    const Case cases[] = {
        {"a new name", "SO8", msg_OK, true, "SO8"},
        {"the preset name", nullptr, msg_OK, true, "R1206"},
        {"a blank name", "", msg_OK, true, ""},
        {"cancelled", "SO8", msg_Cancel, false, "R1206"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::TestView view;
        DialogAnswer& answer = backend.AnswerDialog(kPartTypeNameDialog);
        if (c.typed != nullptr) {
            answer.SetText(kNameField, c.typed);
        }
        answer.Press(c.button);
        std::string name = "R1206";
        EXPECT_EQ(view.GetPartTypeName(name), c.accepted);
        EXPECT_EQ(name, c.result);
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
    }
}

} // namespace
