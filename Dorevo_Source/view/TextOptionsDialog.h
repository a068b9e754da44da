// The text tool's options: height, font, lines per inch, direction and the text itself.
#pragma once

#include "view/OptionDialogs.h"

#include "platform/core/LStr255.h"

// The text tool's settings. The direction is one of eight buttons (four angles, plain or
// mirrored) whose id is the chosen direction ('fRTN', plain at 0 degrees, at first). The font
// popup lists the installed font families; the font and the lines per inch take effect only with
// 'Usef' on. 'tTXT' is the caller's.
class TextOptionsDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("ggTX");
    // The direction buttons' group broadcasts this with the button turned on.
    static constexpr MessageT msg_DirectionChosen = 203;

    explicit TextOptionsDialog(LStream* stream) : OptionDialogBox(stream) {}

    // Sets 'Usef' to the flag, then enables the font popup and lines per inch with it.
    void Fonts(bool useFont);
    bool UseFont();
    // The first item of the font popup named `name`; item 1 when none is.
    void SetFont(const LStr255& name);
    LStr255 GetFont();
    // Lines per inch, shown as a whole number and read back rounded to the nearest whole number
    // (halves to even), held within the range of int.
    void SetLinesPerInch(int linesPerInch);
    int LinesPerInch();
    void SetHeight(int32_t height);
    int32_t GetHeight() const;

    // The chosen direction. An angle other than exactly 0, 90, 180 or 270 degrees chooses the
    // 0-degree button of its kind.
    void SetDirection(bool mirrored, double angleDegrees);
    double Rotation() const;
    bool Mirrored() const;
    PaneIDT ChosenDirection() const { return chosen_; }

protected:
    void FinishCreateSelf() override;
    void BindFields() override;
    bool HandleControl(MessageT message, void* ioParam) override;

private:
    PtMetImpItem height_;
    PaneIDT chosen_ = FourCCId("fRTN");
};
