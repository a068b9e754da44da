// Edit fields.
#include "platform/framework/LEditField.h"

#include "platform/core/Clipboard.h"
#include "platform/framework/Layout.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/UCursor.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

LEditField::LEditField(LStream* stream) : LPane(stream), LCommander() {
    const LayoutPane& description = stream->Description();
    // Only a positive layout maximum replaces the 255-byte default. The title is cut to that limit
    // and the caret is placed after it.
    if (description.maxValue > 0) {
        mMaxChars = static_cast<size_t>(description.maxValue);
    }
    mText = description.title.substr(0, mMaxChars);
    mSelStart = mSelEnd = mText.size();
}

LEditField::LEditField(const SPaneInfo& info, const std::string& text, LCommander* superCommander)
    : LPane(info), LCommander(superCommander), mText(text.substr(0, 255)) {
    mSelStart = mSelEnd = mText.size();
}

void LEditField::GetDescriptor(std::string& outText) const {
    outText = mText;
}

void LEditField::SetDescriptor(const std::string& text) {
    // Program changes drop the selection, put the caret at the end and do not call
    // UserChangedText, which reports only the user's edits.
    mText = text.substr(0, mMaxChars);
    mSelStart = mSelEnd = mText.size();
    Refresh();
}

int32_t LEditField::GetValue() const {
    size_t start = mText.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return 0;
    }
    const char* first = mText.data() + start;
    // from_chars does not accept a leading '+', so one is skipped here, while '-' is left for
    // from_chars to parse. Trailing characters are ignored, so "  42abc" gives 42. "+-3", an empty
    // or blank text, and values outside int32_t all give 0.
    if (*first == '+') {
        ++first;
    }
    int32_t value = 0;
    auto [end, error] = std::from_chars(first, mText.data() + mText.size(), value);
    return error == std::errc() ? value : 0;
}

void LEditField::SetValue(int32_t value) {
    SetDescriptor(std::to_string(value));
}

void LEditField::SetMaxChars(size_t maxChars) {
    mMaxChars = maxChars;
    // Shrinking below the current length truncates the text through SetDescriptor, which also
    // moves the caret to the end. Growing the limit keeps the text and the selection.
    if (mText.size() > maxChars) {
        SetDescriptor(mText);
    }
}

void LEditField::SelectAll() {
    SetSelection(0, mText.size());
}

void LEditField::SetSelection(size_t start, size_t end) {
    // Both ends are clamped to the text, and the end is never before the start. With 5 bytes,
    // SetSelection(4,2) gives 4..4 and SetSelection(9,9) gives 5..5.
    mSelStart = std::min(start, mText.size());
    mSelEnd = std::clamp(end, mSelStart, mText.size());
    Refresh();
}

void LEditField::ReplaceSelection(const std::string& text) {
    // The room is the limit minus the text that remains outside the selection. With a limit of 10,
    // 8 bytes and 3 selected, up to 5 bytes are inserted, and the rest of the text is dropped.
    size_t room = mMaxChars - (mText.size() - (mSelEnd - mSelStart));
    std::string inserted = text.substr(0, std::min(text.size(), room));
    mText.replace(mSelStart, mSelEnd - mSelStart, inserted);
    mSelStart += inserted.size();
    mSelEnd = mSelStart;
    Refresh();
}

bool LEditField::HandleKeyPress(const EventRecord& event) {
    if (event.modifiers & cmdKey) {
        return LCommander::HandleKeyPress(event);
    }
    uint8_t charCode = event.CharCode();
    switch (charCode) {
    case char_Backspace:
        // With a caret and no selection, Backspace widens the selection one byte left and Forward
        // Delete one byte right. UserChangedText is called even when nothing was removed, such as
        // Backspace at the start.
        if (mSelStart == mSelEnd && mSelStart > 0) {
            --mSelStart;
        }
        ReplaceSelection("");
        UserChangedText();
        return true;
    case char_ForwardDelete:
        if (mSelStart == mSelEnd && mSelEnd < mText.size()) {
            ++mSelEnd;
        }
        ReplaceSelection("");
        UserChangedText();
        return true;
    case char_LeftArrow: {
        // With a selection, an arrow collapses it to that edge without moving further; with a
        // caret, it moves one byte unless it is already at the text's end.
        size_t caret = mSelStart == mSelEnd && mSelStart > 0 ? mSelStart - 1 : mSelStart;
        SetSelection(caret, caret);
        return true;
    }
    case char_RightArrow: {
        size_t caret = mSelStart == mSelEnd && mSelEnd < mText.size() ? mSelEnd + 1 : mSelEnd;
        SetSelection(caret, caret);
        return true;
    }
    case char_Home:
        SetSelection(0, 0);
        return true;
    case char_End:
        SetSelection(mText.size(), mText.size());
        return true;
    default:
        break;
    }
    // Return, Enter, Tab, Escape and the other control codes go up the chain. Bytes from 128 up
    // are inserted as single bytes.
    if (charCode < char_Space || charCode == char_ForwardDelete) {
        return LCommander::HandleKeyPress(event);
    }
    ReplaceSelection(std::string(1, static_cast<char>(charCode)));
    UserChangedText();
    return true;
}

bool LEditField::ObeyCommand(CommandT command, void* ioParam) {
    platform::Clipboard& clipboard = platform::Clipboard::Current();
    switch (command) {
    case cmd_Cut:
    case cmd_Copy:
        clipboard.Clear();
        // Cut and Copy replace the whole clipboard with the selected bytes.
        clipboard.SetData(platform::kTextFlavour, mText.substr(mSelStart, mSelEnd - mSelStart));
        if (command == cmd_Cut) {
            ReplaceSelection("");
            UserChangedText();
        }
        return true;
    case cmd_Paste:
        if (auto text = clipboard.GetData(platform::kTextFlavour)) {
            // A line field takes the first line only.
            ReplaceSelection(text->substr(0, text->find_first_of("\r\n")));
            UserChangedText();
        }
        return true;
    case cmd_Clear:
        ReplaceSelection("");
        UserChangedText();
        return true;
    case cmd_SelectAll:
        SelectAll();
        return true;
    default:
        return LCommander::ObeyCommand(command, ioParam);
    }
}

void LEditField::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                   uint16_t& outMark, std::string& outName) {
    switch (command) {
    case cmd_Cut:
    case cmd_Copy:
    case cmd_Clear:
        outEnabled = mSelStart != mSelEnd;
        return;
    case cmd_Paste:
        outEnabled = platform::Clipboard::Current().HoldsText();
        return;
    case cmd_SelectAll:
        outEnabled = !mText.empty();
        return;
    default:
        LCommander::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
    }
}

void LEditField::ClickSelf(const SMouseDownEvent&) {
    // The first click only makes the field the target, and BeTarget then selects all; a later
    // click places the caret.
    if (!IsTarget()) {
        SwitchTarget(this);
        return;
    }
    // Without text metrics a click in the target field puts the caret at the end.
    SetSelection(mText.size(), mText.size());
}

void LEditField::DrawSelf() {
    PlatformBackend::Current().DrawStandardPane(*this);
}

void LEditField::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) {
    UCursor::Set(kIBeamCursor);
}

void LEditField::BeTarget() {
    SelectAll();
}

// The field is redrawn now that it no longer has the keyboard.
void LEditField::DontBeTarget() {
    Refresh();
}

// The base does nothing; subclasses override it to react to edits.
void LEditField::UserChangedText() {}

LBroadcasterEditField::LBroadcasterEditField(LStream* stream)
    : LEditField(stream), mMessage(stream->Description().message) {}

bool LBroadcasterEditField::HandleKeyPress(const EventRecord& event) {
    uint8_t charCode = event.CharCode();
    // Return or Enter without the command key is consumed here after the broadcast, so it does not
    // reach the commanders above, such as a dialog pressing its default button.
    if ((charCode == char_Return || charCode == char_Enter) && !(event.modifiers & cmdKey)) {
        BroadcastMessage(mMessage, this);
        return true;
    }
    return LEditField::HandleKeyPress(event);
}
