// Tests of the board view's replacement question, answered from the headless script.
#include "view/CTavrinView.h"

#include "support/ModalDialogPeek.h"
#include "support/ViewTestSupport.h"

#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The dialog the backend is told to answer; one answer is queued per case, and RemainingAnswers
// being zero afterwards shows GetReplacementOK ran that dialog exactly once.
constexpr ResIDT kReplacementDialog = 2022;
// The panes whose text ModalDialogPeek records, in the order the expected row lists them: name,
// value, the empty third argument, then the type.
const std::vector<PaneIDT> kCaptions = {FourCCId("Name"), FourCCId("Valu"), FourCCId("Typo"),
                                        FourCCId("Type")};

class CTavrinViewImportTest : public ::testing::Test {
protected:
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

TEST_F(CTavrinViewImportTest, TheReplacementQuestionShowsThePartAndAnswersOKOnly) {
    // A name past what a pane holds is cut at 255 bytes, before a character that would not fit.
    const std::string longName = std::string(254, 'x') + "\xC3\xA9" + "tail";
    struct Case {
        const char* name;
        std::string partName;
        MessageT button;
        bool accepted;
        std::string shownName;
    };
    const Case cases[] = {
        {"OK", "R1", msg_OK, true, "R1"},
        {"Cancel", "R1", msg_Cancel, false, "R1"},
        {"a name too long for the pane", longName, msg_OK, true, std::string(254, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewtest::TestView view;
        ModalDialogPeek peek(kCaptions);
        // The "Type" pane is set to 0 before the press; OK must make GetReplacementOK return true
        // and Cancel false.
        backend.AnswerDialog(kReplacementDialog).SetValue(FourCCId("Type"), 0).Press(c.button);
        EXPECT_EQ(view.GetReplacementOK(c.partName, "10k", "", "C0805"), c.accepted);
        // For the long name, 254 x's plus the two-byte character would make 256 bytes, past 255,
        // so the character and "tail" are both dropped.
        EXPECT_EQ(peek.Seen(),
                  (std::vector<std::vector<std::string>>{{c.shownName, "10k", "", "C0805"}}));
        EXPECT_EQ(backend.RemainingAnswers(), 0U);
    }
}

} // namespace
