// The option dialogs: small dialog boxes that ask for lengths (in dots, through length fields)
// and a few settings, for the view's commands, the tools and the document's exports.
#pragma once

#include "view/MetImpItem.h"

#include "geometry/Peg.h"

#include "platform/framework/LDialogBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Registers every option dialog under its class id, so that its layout can build it.
void RegisterOptionDialogClasses();

// What the option dialogs share: length fields bound to their panes, whose unit popups' messages
// go to the field, and the controls of the listener list with the layout's id (or the one given).
// The dialogs keep no settings: what they show is what the caller put in, read back in dots.
class OptionDialogBox : public LDialogBox {
public:
    explicit OptionDialogBox(LStream* stream, ResIDT listenerListID = 0);

    void ListenToMessage(MessageT message, void* ioParam) override;

protected:
    void FinishCreateSelf() override;
    // Binds each length field to its panes; called once the panes exist.
    virtual void BindFields() = 0;
    // The dialog's own controls; false passes the message on to the dialog box.
    virtual bool HandleControl(MessageT message, void* ioParam);

    template <class Field> void Bind(Field& field, PaneIDT editID, PaneIDT popupID) {
        field.Setup(this, editID, popupID);
        unitPopups_.push_back({popupID, [&field] { field.HandleClick(); }});
    }
    // A control's value, and setting it without its message coming back to the dialog.
    int32_t ValueOf(PaneIDT paneID);
    void SetQuietly(PaneIDT paneID, int32_t value);
    // The pane, which the layout must hold (std::logic_error when it does not).
    LPane& Pane(PaneIDT paneID);

private:
    struct UnitPopup {
        PaneIDT popupID;
        std::function<void()> handleClick;
    };
    ResIDT listenerListID_;
    std::vector<UnitPopup> unitPopups_;
};

// Grid steps: one field under the caption "grid" while both steps are equal ('ITME' on), an X
// and a Y field otherwise. 'ITMV' and 'ITMM' are the caller's.
class GridOptionsDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("GRid");
    explicit GridOptionsDialog(LStream* stream) : OptionDialogBox(stream) {}

    // 1: equal steps, one field; else both fields. The Y field follows the X field when equal.
    void SetState(int equal);
    void SetValues(int32_t x, int32_t y);
    void GetValues(int32_t& x, int32_t& y);

protected:
    void BindFields() override;
    bool HandleControl(MessageT message, void* ioParam) override;

private:
    MetImpItem x_;
    MetImpItem y_;
};

// Trace width and spacing of the width tool; 'Sing' is the caller's.
class WidthOptionsDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Wdth");
    explicit WidthOptionsDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetValues(int32_t width, int32_t spacing);
    void GetValues(int32_t& width, int32_t& spacing) const;

protected:
    void BindFields() override;

private:
    MetImpItem width_;
    MetImpItem spacing_;
};

// The description of a new part type: its name and the heights (dots) and justifications (1 left,
// 2 centre, 3 right) of its name and value labels.
struct InitialPartTypeInfo {
    std::string name;
    int32_t nameHeight = 0;
    int32_t nameJustification = 1;
    int32_t valueHeight = 0;
    int32_t valueJustification = 1;
};

// A new part type's name and label settings.
class PartTypeNameDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Ptnd");
    explicit PartTypeNameDialog(LStream* stream) : OptionDialogBox(stream) {}

    // The name (at most 255 bytes shown), both heights with unit choice, and the button of each
    // justification 1, 2 or 3 turned on (other values turn none on).
    void SetInitialInfo(const InitialPartTypeInfo& info);
    // Each justification is 2 with its centre button on, else 3 with its right button on, else 1.
    void GetInitialInfo(InitialPartTypeInfo& info);

protected:
    void BindFields() override;

private:
    PtMetImpItem nameHeight_;
    PtMetImpItem valueHeight_;
};

// The isolation-milling tool width.
class ScamOptionsDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Scam");
    explicit ScamOptionsDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetWidth(int32_t width);
    int32_t GetWidth() const;

protected:
    void BindFields() override;

private:
    MetImpItem width_;
};

// The spacing of sub-designs imported side by side; 'Mult' (step and repeat) starts off.
class SubDesignSpacingDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("SDSp");
    explicit SubDesignSpacingDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetXSpacing(int32_t x);
    void SetYSpacing(int32_t y);
    int32_t GetXSpacing() const;
    int32_t GetYSpacing() const;
    bool Multiple();

protected:
    void FinishCreateSelf() override;
    void BindFields() override;

private:
    MetImpItem x_;
    MetImpItem y_;
};

// The fillet tool's radius.
class FilletOptionsDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Fill");
    explicit FilletOptionsDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetRadiusValue(int32_t radius);
    int32_t GetRadiusValue() const;

protected:
    void BindFields() override;

private:
    MetImpItem radius_;
};

// One length, asked for by the command language.
class OneDimensionDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("OneD");
    explicit OneDimensionDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetDimensionValue(int32_t length);
    int32_t GetDimensionValue() const;

protected:
    void BindFields() override;

private:
    MetImpItem length_;
};

// The draw tool's width, spacing and shape (0 line, 1 rectangle, 2 oval, 3 centred oval).
class DrawOptionsDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Draw");
    explicit DrawOptionsDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetValues(int32_t width, int32_t spacing);
    void GetValues(int32_t& width, int32_t& spacing) const;
    // Turns on the button of a shape 0 to 3; other values change nothing.
    void SetDrawOption(int option);
    // The first shape whose button is on; 0 when none is.
    int GetDrawOption();

protected:
    void BindFields() override;

private:
    MetImpItem width_;
    MetImpItem spacing_;
};

// The surround tool's rings; the void and thermal buttons and the eight direction boxes are the
// caller's.
class SurroundOptionsDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Surr");
    explicit SurroundOptionsDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetValues(int32_t annularRing, int32_t surroundWidth, int32_t voidRing);
    void GetValues(int32_t& annularRing, int32_t& surroundWidth, int32_t& voidRing) const;

protected:
    void BindFields() override;

private:
    MetImpItem annularRing_;
    MetImpItem surroundWidth_;
    MetImpItem voidRing_;
};

// The design rules. The layer-count field 'ITM1' is the caller's. The setters and getters take
// the lengths in the order board width, board height, inner trace width, inner spacing, outer
// trace width, outer spacing, solder-mask ring.
class DesignRulesDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Rule");
    explicit DesignRulesDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetValues(int32_t boardWidth, int32_t boardHeight, int32_t innerWidth,
                   int32_t innerSpacing, int32_t outerWidth, int32_t outerSpacing,
                   int32_t maskRing);
    void GetValues(int32_t& boardWidth, int32_t& boardHeight, int32_t& innerWidth,
                   int32_t& innerSpacing, int32_t& outerWidth, int32_t& outerSpacing,
                   int32_t& maskRing) const;

protected:
    void BindFields() override;

private:
    MetImpItem boardWidth_;
    MetImpItem boardHeight_;
    MetImpItem outerWidth_;
    MetImpItem innerWidth_;
    MetImpItem outerSpacing_;
    MetImpItem innerSpacing_;
    MetImpItem maskRing_;
};

// A position, absolute, from the current position or from the view's origin mark; a change of
// mode reaches the caller's dialog loop as message 203.
class PositionDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("posD");
    static constexpr MessageT msg_ModeChanged = 203;
    explicit PositionDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetPosition(const Peg& position);
    int32_t GetX() const;
    int32_t GetY() const;
    bool Absolute();
    bool FromCurrent();
    bool FromOrigin();
    void ClickAbsolute();

protected:
    void BindFields() override;

private:
    MetImpItem x_;
    MetImpItem y_;
};

// The offset of the view's move-selected command.
class MoveSelectedDialog : public OptionDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("mSel");
    explicit MoveSelectedDialog(LStream* stream) : OptionDialogBox(stream) {}

    void SetPosition(const Peg& offset);
    int32_t GetX() const;
    int32_t GetY() const;

protected:
    void BindFields() override;

private:
    MetImpItem x_;
    MetImpItem y_;
};
