// Edit fields: one line of text the user types into. A field is a commander: it has the keyboard
// while it is the target.
#pragma once

#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LPane.h"

#include <cstddef>
#include <string>

// One line of text, at most a given number of bytes (255 unless the layout's maximum says
// otherwise). Typing replaces the selection; Backspace and forward delete remove it or one byte;
// the arrows, Home and End move the caret. Return, Enter, Tab, Escape and keys with the command
// modifier go on up the commander chain. Becoming the target selects the whole text. Cut, Copy,
// Paste, Clear and Select All work on the selection and the clipboard's text.
class LEditField : public LPane, public LCommander {
public:
    static constexpr ClassIDT class_ID = FourCC("edit");

    explicit LEditField(LStream* stream);
    LEditField(const SPaneInfo& info, const std::string& text, LCommander* superCommander);

    void GetDescriptor(std::string& outText) const override;
    using LPane::GetDescriptor;
    void SetDescriptor(const std::string& text) override;
    // The text read as a whole number (leading blanks and a sign allowed); 0 when it is none.
    int32_t GetValue() const override;
    void SetValue(int32_t value) override;

    size_t GetMaxChars() const { return mMaxChars; }
    void SetMaxChars(size_t maxChars);
    void SelectAll();
    void SetSelection(size_t start, size_t end);
    size_t GetSelectionStart() const { return mSelStart; }
    size_t GetSelectionEnd() const { return mSelEnd; }

    bool HandleKeyPress(const EventRecord& event) override;
    bool ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;

protected:
    void ClickSelf(const SMouseDownEvent& event) override;
    void DrawSelf() override;
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    void BeTarget() override;
    void DontBeTarget() override;
    // Called after the user changed the text (typing, deleting, cutting, pasting).
    virtual void UserChangedText();

private:
    void ReplaceSelection(const std::string& text);

    std::string mText;
    size_t mMaxChars = 255;
    size_t mSelStart = 0;
    size_t mSelEnd = 0;
};

// The same field under the class id of the appearance edit text.
class LEditText : public LEditField {
public:
    static constexpr ClassIDT class_ID = FourCC("etxt");

    explicit LEditText(LStream* stream) : LEditField(stream) {}
};

// An edit field that broadcasts its message (the layout's) with itself as the parameter when
// Return or Enter is typed in it.
class LBroadcasterEditField : public LEditField, public LBroadcaster {
public:
    static constexpr ClassIDT class_ID = FourCC("bref");

    explicit LBroadcasterEditField(LStream* stream);

    MessageT GetMessage() const { return mMessage; }
    bool HandleKeyPress(const EventRecord& event) override;

private:
    MessageT mMessage;
};
