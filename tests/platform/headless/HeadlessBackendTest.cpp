// The headless backend: the virtual clock following injected events, loops that run out of
// events, popup menus and file choosers answered by the script, cursors, and windows with their
// geometry, order and backing store.
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/framework/UCursor.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pane whose only behaviour is choosing the cursor: resource 132 while shift is held and 128
// otherwise. The cursor test relies on it covering the point (10, 10) of its window but not (100,
// 100).
class CursorPane : public LPane {
public:
    explicit CursorPane(LView* super) : LPane(SPaneInfo{1, 50, 50, true, true, 0, 0, super}) {}

protected:
    // The cursor depends only on the modifiers of the event passed in. A modifier change alone
    // therefore re-runs it and switches the cursor without the mouse moving.
    void AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) override {
        UCursor::Set((event.modifiers & shiftKey) ? ResIDT{132} : ResIDT{128});
    }
};

// Member order matters. The session is built first, so its backend is installed before the
// application is constructed. The reference is bound to a live backend, and the application is
// destroyed before the session goes away.
class HeadlessBackendTest : public ::testing::Test {
protected:
    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

// Each injected event's last argument is a delay counted from the event before it. So 'a' lands at
// 0 + 5 and 'b' at 5 + 7 = 12. The clock stays at 0 until an event is taken, then jumps to that
// event's time.
TEST_F(HeadlessBackendTest, TheClockMovesToEachEventsTime) {
    EventRecord event;
    backend.KeyDown('a', 0, 0, 5);
    backend.KeyDown('b', 0, 0, 7);
    EXPECT_EQ(backend.Now(), 0U);
    ASSERT_TRUE(UEventDispatcher::GetNextEvent(event, EventWait::NoWait));
    EXPECT_EQ(event.when, 5U);
    EXPECT_EQ(backend.Now(), 5U);
    ASSERT_TRUE(UEventDispatcher::GetNextEvent(event, EventWait::NoWait));
    EXPECT_EQ(event.CharCode(), 'b');
    EXPECT_EQ(backend.Now(), 12U);
    // Nothing left: an idle moment without waiting, a failure when a loop waits.
    EXPECT_FALSE(UEventDispatcher::GetNextEvent(event, EventWait::NoWait));
    // Waiting on an empty script throws HeadlessStarvation instead of blocking, so a loop that
    // expects more input fails the test rather than hanging.
    EXPECT_THROW(UEventDispatcher::GetNextEvent(event, EventWait::WaitForEvent),
                 HeadlessStarvation);
}

// RunFor and Delay both advance the virtual clock: 0 + 3 = 3, then 3 + 2 = 5. A key injected with
// no delay then lands one tick on, at 6.
TEST_F(HeadlessBackendTest, DelaysAndTickCountUseTheVirtualClock) {
    backend.RunFor(3);
    EXPECT_EQ(TickCount(), 3U);
    Delay(2);
    EXPECT_EQ(TickCount(), 5U);
    // Injected events count from now.
    backend.KeyDown('a');
    backend.RunPending();
    EXPECT_EQ(backend.Now(), 6U);
}

// Each key is taken straight after it is injected, one at a time, so a failure points at a single
// key. The function-key codes are checked as the raw numbers listed.
TEST_F(HeadlessBackendTest, SpecialKeysCarryTheirCharacterAndKeyCodes) {
    struct Case {
        SpecialKey key;
        uint8_t charCode;
        uint8_t keyCode;
    };
    const Case cases[] = {
        {SpecialKey::LeftArrow, char_LeftArrow, key_LeftArrow},
        {SpecialKey::Home, char_Home, key_Home},
        {SpecialKey::PageDown, char_PageDown, key_PageDown},
        {SpecialKey::Return, char_Return, key_Return},
        {SpecialKey::Enter, char_Enter, key_Enter},
        {SpecialKey::Escape, char_Escape, key_Escape},
        {SpecialKey::ForwardDelete, char_ForwardDelete, key_ForwardDelete},
        {SpecialKey::F1, char_FunctionKey, 122},
        {SpecialKey::F2, char_FunctionKey, 120},
        {SpecialKey::F3, char_FunctionKey, 99},
        {SpecialKey::F4, char_FunctionKey, 118},
    };
    for (const Case& c : cases) {
        // The enum's numeric value names the failing case in the trace.
        SCOPED_TRACE(static_cast<int>(c.key));
        backend.KeyDown(c.key);
        EventRecord event;
        ASSERT_TRUE(UEventDispatcher::GetNextEvent(event, EventWait::NoWait));
        EXPECT_EQ(event.CharCode(), c.charCode);
        EXPECT_EQ(event.KeyCode(), c.keyCode);
    }
}

// The arguments follow the test name (Ctrl, Alt, Super), with the last two together giving shift
// and caps lock. KeyMapFromModifiers turns a mask back into a key map: here keys 56 and 57 are
// down and option stays up.
TEST_F(HeadlessBackendTest, LinuxModifiersMapCtrlToCommandAltToOptionSuperToControl) {
    EXPECT_EQ(ModifiersFromLinuxKeys(true, false, false, false, false), cmdKey);
    EXPECT_EQ(ModifiersFromLinuxKeys(false, true, false, false, false), optionKey);
    EXPECT_EQ(ModifiersFromLinuxKeys(false, false, true, false, false), controlKey);
    EXPECT_EQ(ModifiersFromLinuxKeys(false, false, false, true, true), shiftKey | alphaLock);
    KeyMap keys = KeyMapFromModifiers(shiftKey | alphaLock);
    EXPECT_TRUE(IsKeyDown(keys, 56));
    EXPECT_TRUE(IsKeyDown(keys, 57));
    EXPECT_FALSE(IsKeyDown(keys, key_Option));
}

TEST_F(HeadlessBackendTest, PopupMenusAreAnsweredFromTheScript) {
    // Layout 150 is a window holding one popup button, pane 1104, with three items.
    RegisterLayout({150,
                    {.classID = FourCC("wind"),
                     .frame = {0, 0, 200, 100},
                     .children = {{.classID = FourCC("popb"),
                                   .paneID = 1104,
                                   .frame = {10, 10, 110, 30},
                                   .message = 1104,
                                   .items = {"Top", "Inner", "Bottom"}}}}});
    LWindow* window = LWindow::CreateWindow(150, &app);
    auto* popup = dynamic_cast<LPopupButton*>(window->FindPaneByID(1104));
    ASSERT_NE(popup, nullptr);
    // The answer is queued before the click, and items count from 1. So answer 3 selects "Bottom",
    // giving value 3 and that descriptor.
    backend.AnswerPopup(3);
    backend.ClickPane(*popup);
    backend.RunPending();
    EXPECT_EQ(popup->GetValue(), 3);
    EXPECT_EQ(popup->GetDescriptor(), "Bottom");

    // A popup that the script does not expect fails the test.
    backend.ClickPane(*popup);
    // A click with no queued answer raises HeadlessUnexpectedDialog when the pending events are
    // run.
    EXPECT_THROW(backend.RunPending(), HeadlessUnexpectedDialog);
    backend.AnswerPopup(7);
    backend.ClickPane(*popup);
    // An answer past the three items is a script error rather than an unexpected dialog.
    EXPECT_THROW(backend.RunPending(), HeadlessScriptError);
    // The window came from CreateWindow, so the test deletes it itself.
    delete window;
}

// Answers are consumed in the order queued. A cancel serves the save chooser here, so it answers
// either kind of file chooser. An ask that meets an answer of the other kind throws and leaves
// that answer for the next matching ask, as the save answer shows.
TEST_F(HeadlessBackendTest, FileChoosersAreAnsweredFromTheScriptInOrder) {
    std::filesystem::path file;
    backend.AnswerChooseFile("/tmp/a.tav");
    backend.CancelFileChooser();
    backend.AnswerSaveFile("/tmp/b.tav");
    EXPECT_TRUE(backend.AskChooseFile("Open", file));
    EXPECT_EQ(file, "/tmp/a.tav");
    EXPECT_FALSE(backend.AskSaveFile("x", file));
    EXPECT_THROW(backend.AskChooseFile("Open", file), HeadlessUnexpectedDialog);
    EXPECT_TRUE(backend.AskSaveFile("x", file));
    EXPECT_EQ(file, "/tmp/b.tav");
    EXPECT_THROW(backend.AskSaveFile("x", file), HeadlessUnexpectedDialog);
}

TEST_F(HeadlessBackendTest, ColourChoosersAreAnsweredFromTheScript) {
    const RGBColor start{1, 2, 3};
    const RGBColor chosen{0xFFFF, 0x8000, 0};
    backend.AnswerChooseColor(chosen);
    backend.CancelColorChooser();
    RGBColor color = start;
    // A cancelled colour chooser returns false and leaves the colour as it was passed in.
    EXPECT_TRUE(backend.AskChooseColor("Background color", color));
    EXPECT_EQ(color, chosen);
    color = start;
    EXPECT_FALSE(backend.AskChooseColor("Background color", color));
    EXPECT_EQ(color, start);
    // A colour chooser the script does not expect fails, and so does another answer's turn.
    EXPECT_THROW(backend.AskChooseColor("Pad color", color), HeadlessUnexpectedDialog);
    // A queued file answer does not serve a colour ask.
    backend.AnswerSaveFile("/tmp/b.tav");
    EXPECT_THROW(backend.AskChooseColor("Pad color", color), HeadlessUnexpectedDialog);
    std::filesystem::path file;
    backend.AnswerChooseColor(chosen);
    EXPECT_THROW(backend.AskChooseFile("Open", file), HeadlessUnexpectedDialog);
}

// Moving into the pane gives 128. Pressing shift re-adjusts the cursor to 132. Leaving the pane
// for (100, 100) falls back to the arrow.
TEST_F(HeadlessBackendTest, TheCursorFollowsThePaneUnderTheMouseAndTheModifiers) {
    LWindow window({0, 0, 200, 200}, "Board", &app);
    new CursorPane(&window);
    window.Show();
    backend.MouseMove({10, 10});
    backend.RunPending();
    EXPECT_EQ(backend.CurrentCursor(), 128);
    backend.ModifiersChange(shiftKey);
    backend.RunPending();
    EXPECT_EQ(backend.CurrentCursor(), 132);
    backend.MouseMove({100, 100});
    backend.RunPending();
    EXPECT_EQ(backend.CurrentCursor(), kArrowCursor);
    // The backend hears of a cursor only when it changes.
    backend.RunFor(5);
    EXPECT_EQ(backend.CursorHistory(), (std::vector<ResIDT>{128, 132, kArrowCursor}));
    // An unknown cursor resource throws rather than being ignored.
    EXPECT_THROW(UCursor::Set(ResIDT{999}), std::runtime_error);
}

// The floating window stays above every regular window, and among regular windows the last one
// shown is in front. FindWindowAt returns the topmost window containing the point: (20, 20) lies
// in both the floater and back, and (100, 100) in both front and back.
TEST_F(HeadlessBackendTest, WindowsKeepGeometryOrderAndABackingStore) {
    LWindow back({0, 0, 300, 200}, "Back", &app);
    LWindow front({50, 50, 250, 150}, "Front", &app);
    LWindow floater({10, 10, 60, 60}, "Tools", &app, WindowLayer::Floating);
    back.Show();
    front.Show();
    floater.Show();
    EXPECT_EQ(UDesktop::GetWindows(), (std::vector<LWindow*>{&floater, &front, &back}));
    EXPECT_EQ(UDesktop::FindWindowAt({20, 20}), &floater);
    EXPECT_EQ(UDesktop::FindWindowAt({100, 100}), &front);
    EXPECT_EQ(UDesktop::FindWindowAt({280, 180}), &back);
    // Selecting back brings it to the front of the regular layer only; the floater stays on top.
    back.Select();
    EXPECT_EQ(UDesktop::GetWindows(), (std::vector<LWindow*>{&floater, &back, &front}));
    EXPECT_EQ(UDesktop::FetchTopRegular(), &back);
    EXPECT_EQ(UDesktop::FetchTopFloater(), &floater);

    // The backend counts each title and bounds change on its own window. The new bounds 60..460 by
    // 60..360 resize the backing store to 400 x 300.
    HeadlessWindow* native = backend.NativeFor(front);
    ASSERT_NE(native, nullptr);
    front.SetDescriptor("Renamed");
    front.DoSetBounds({60, 60, 460, 360});
    EXPECT_EQ(native->TitleChanges(), 1);
    EXPECT_EQ(native->BoundsChanges(), 1);
    EXPECT_EQ(front.GetBackingStore().Size(), (SDimension32{400, 300}));
}

// While the application is inactive, floating windows keep their visible flag but leave the
// screen. Clicks fall through to the regular window beneath them.
TEST_F(HeadlessBackendTest, FloatingWindowsLeaveTheScreenWhileTheApplicationIsInactive) {
    LWindow back({0, 0, 300, 200}, "Back", &app);
    LWindow tools({10, 10, 60, 60}, "Tools", &app, WindowLayer::Floating);
    LWindow later({100, 10, 160, 60}, "Later", &app, WindowLayer::Floating);
    LWindow gone({200, 10, 260, 60}, "Gone", &app, WindowLayer::Floating);
    back.Show();
    tools.Show();
    gone.Show();
    EXPECT_EQ(UDesktop::FindWindowAt({20, 20}), &tools);

    UDesktop::SetApplicationActive(false);
    EXPECT_FALSE(UDesktop::ApplicationActive());
    EXPECT_TRUE(tools.IsVisible()) << "a floating window keeps its visibility";
    EXPECT_FALSE(tools.IsShownOnScreen());
    EXPECT_TRUE(back.IsShownOnScreen()) << "regular windows stay";
    EXPECT_EQ(UDesktop::FindWindowAt({20, 20}), &back) << "a click meets what the screen shows";
    // Shown and hidden while the application is away: what the screen shows on its return.
    later.Show();
    EXPECT_FALSE(later.IsShownOnScreen());
    gone.Hide();

    UDesktop::SetApplicationActive(true);
    EXPECT_TRUE(tools.IsShownOnScreen());
    EXPECT_TRUE(later.IsShownOnScreen());
    EXPECT_FALSE(gone.IsShownOnScreen());
    EXPECT_EQ(UDesktop::FindWindowAt({20, 20}), &tools);
}

TEST_F(HeadlessBackendTest, TheDrawingLayerCanSupplyTheBackingStores) {
    class TaggedStore : public BackingStore {
    public:
        using BackingStore::BackingStore;
    };
    // The factory is consulted when a window is built and is cleared straight after. The window
    // keeps the TaggedStore it was given, sized to its 30 x 20 frame.
    SetBackingStoreFactory([](SDimension32 size) { return std::make_unique<TaggedStore>(size); });
    LWindow window({0, 0, 30, 20}, "Board", &app);
    SetBackingStoreFactory(nullptr);
    EXPECT_NE(dynamic_cast<TaggedStore*>(&window.GetBackingStore()), nullptr);
    EXPECT_EQ(window.GetBackingStore().Size(), (SDimension32{30, 20}));
}

// Without a session no backend is installed and TickCount throws logic_error. A session installs
// one only for its own scope.
TEST(HeadlessInstallTest, WithoutABackendTheFrameworkSaysSo) {
    EXPECT_FALSE(PlatformBackend::IsInstalled());
    EXPECT_THROW(TickCount(), std::logic_error);
    {
        HeadlessSession session;
        EXPECT_TRUE(PlatformBackend::IsInstalled());
    }
    EXPECT_FALSE(PlatformBackend::IsInstalled());
}

} // namespace
