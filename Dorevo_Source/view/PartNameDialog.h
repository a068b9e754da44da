// The dialog that asks for a part's name (or value) label: its text, text height and justification.
#pragma once

#include "view/OptionDialogs.h"

#include "platform/core/LStr255.h"

#include <cstdint>
#include <string>

// A modal dialog over a label: the text in 'Name' (at most 255 bytes), the text height in the
// length field 'Hite' with its unit popup 'MMil' (mils, millimetres or points; given and read in
// dots), the justification as three exclusive buttons 'Left', 'Cent', 'Rite' (1, 2, 3), and an
// optional extra line 'NCap' that some layouts carry (the value dialog, layout 2030, shows the
// part's name there). Both layouts use the listener list 2017. The dialog keeps nothing itself:
// the caller fills it, runs it and reads it back. Every setter and getter but SetExtra expects
// its pane in the layout and throws std::logic_error naming the pane when it is missing.
class PartNameDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Pnam");
    static constexpr ResIDT kListenerList = 2017;

    explicit PartNameDialog(LStream* stream) : OptionDialogBox(stream, kListenerList) {}

    static void RegisterClass();

    void SetName(const LStr255& name);
    void GetName(LStr255& name) const;
    // Sets the extra line when the layout has one; nothing otherwise.
    void SetExtra(const LStr255& extra);
    // The text height in dots, shown in the unit its value suggests; a field that holds no
    // number reads as 0.
    void SetHeight(int32_t heightDots);
    int32_t GetHeight() const;
    // 1, 2 or 3 turns on 'Left', 'Cent' or 'Rite'; any other value changes nothing.
    void SetJustification(int justification);
    // 1 when 'Left' is on, else 2 when 'Cent' is, else 3 when 'Rite' is, else 1.
    int GetJustification() const;

protected:
    void BindFields() override;

private:
    LPane& PaneOf(PaneIDT paneID) const;

    PtMetImpItem height_;
};

// The stop alert that refuses a part name another part of the design holds (or would hold after
// the renames asked for at once), naming it.
void PostPartNameTakenAlert(const std::string& name);
