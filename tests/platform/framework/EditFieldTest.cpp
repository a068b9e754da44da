// Edit fields: typing, deleting, the length limit, numbers, the clipboard commands, and the field
// that broadcasts on Return.
#include "platform/framework/LApplication.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Listener : public LListener {
public:
    void ListenToMessage(MessageT message, void*) override { messages.push_back(message); }
    std::vector<MessageT> messages;
};

class EditFieldTest : public ::testing::Test {
protected:
    EditFieldTest() {
        // The field starts with the text "12" and a limit of 6 bytes. The second pane, 5000, is
        // the command-line field, which broadcasts message 5000.
        RegisterLayout({140,
                        {.classID = FourCC("wind"),
                         .frame = {0, 0, 300, 100},
                         .children = {{.classID = FourCC("edit"),
                                       .paneID = 1,
                                       .frame = {10, 10, 200, 30},
                                       .title = "12",
                                       .maxValue = 6},
                                      {.classID = FourCC("bref"),
                                       .paneID = 5000,
                                       .frame = {10, 40, 200, 60},
                                       .message = 5000}}}});
        window = LWindow::CreateWindow(140, &app);
        field = dynamic_cast<LEditField*>(window->FindPaneByID(1));
        commandLine = dynamic_cast<LBroadcasterEditField*>(window->FindPaneByID(5000));
    }
    ~EditFieldTest() override { delete window; }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    LWindow* window;
    LEditField* field;
    LBroadcasterEditField* commandLine;
};

// A click makes the field the target and selects its whole text, 0 to 2 for "12".
TEST_F(EditFieldTest, AClickGivesTheFieldTheKeyboardWithItsTextSelected) {
    backend.ClickPane(*field);
    backend.RunPending();
    EXPECT_TRUE(field->IsTarget());
    EXPECT_EQ(field->GetSelectionStart(), 0U);
    EXPECT_EQ(field->GetSelectionEnd(), 2U);
}

TEST_F(EditFieldTest, TypingEditsTheTextWithinItsLimit) {
    // The cases run in order on one field, each starting from the text and caret the previous case
    // left. "-34" replaces the selected "12", and backspace gives "-3". Home and forward delete
    // give "3" with the caret at 0. Typing 1 to 5 before it fills the 6 bytes, "123453", and drops
    // 6 and 7. Left arrow then backspace removes the 4, giving "12353".
    LCommander::SwitchTarget(field);
    struct Case {
        const char* name;
        void (*keys)(HeadlessBackend&);
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"typing replaces the selection", [](HeadlessBackend& b) { b.TypeText("-34"); }, "-34",
         -34},
        {"backspace deletes before the caret",
         [](HeadlessBackend& b) { b.KeyDown(SpecialKey::Backspace); }, "-3", -3},
        {"home then forward delete",
         [](HeadlessBackend& b) {
             b.KeyDown(SpecialKey::Home);
             b.KeyDown(SpecialKey::ForwardDelete);
         },
         "3", 3},
        {"the limit of 6 bytes cuts typing", [](HeadlessBackend& b) { b.TypeText("1234567"); },
         "123453", 123453},
        {"arrows move the caret",
         [](HeadlessBackend& b) {
             b.KeyDown(SpecialKey::LeftArrow);
             b.KeyDown(SpecialKey::Backspace);
         },
         "12353", 12353},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.keys(backend);
        backend.RunPending();
        EXPECT_EQ(field->GetDescriptor(), c.text);
        EXPECT_EQ(field->GetValue(), c.value);
    }
    // Text that is not a number gives the value 0.
    field->SetDescriptor("mil");
    EXPECT_EQ(field->GetValue(), 0);
}

TEST_F(EditFieldTest, CutAndPasteGoThroughTheClipboardsText) {
    LCommander::SwitchTarget(field);
    // The cut moves "23", the selection from 1 to 3, to the clipboard. The paste inserts only the
    // text before the line break, so "45" is added and the field reads "145".
    field->SetDescriptor("123");
    field->SetSelection(1, 3);
    field->ProcessCommand(cmd_Cut);
    EXPECT_EQ(field->GetDescriptor(), "1");
    EXPECT_EQ(session.Clipboard().GetData(platform::kTextFlavour), "23");
    session.Clipboard().SetData(platform::kTextFlavour, "45\nignored");
    field->ProcessCommand(cmd_Paste);
    EXPECT_EQ(field->GetDescriptor(), "145");
}

// Return and Enter each broadcast 5000 and leave the text "zoom" alone.
TEST_F(EditFieldTest, TheCommandLineBroadcastsOnReturnAndOtherKeysPassUp) {
    Listener listener;
    commandLine->AddListener(&listener);
    LCommander::SwitchTarget(commandLine);
    backend.TypeText("zoom");
    backend.KeyDown(SpecialKey::Return);
    backend.KeyDown(SpecialKey::Enter);
    backend.RunPending();
    EXPECT_EQ(commandLine->GetDescriptor(), "zoom");
    EXPECT_EQ(listener.messages, (std::vector<MessageT>{5000, 5000}));
    // A plain edit field does not handle Tab, so ProcessKeyPress returns false and the key can
    // pass up to the super commander.
    EXPECT_FALSE(field->ProcessKeyPress([] {
        EventRecord tab;
        tab.what = keyDown;
        tab.message = KeyMessageFor(SpecialKey::Tab);
        return tab;
    }()));
}

} // namespace
