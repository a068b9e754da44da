// The pad and pin dialogs of the pad and pin tools: one pad's shapes, a whole pin's pads, hole,
// plating and mask, and a new pin's name.
#pragma once

#include "view/OptionDialogs.h"
#include "view/PadState.h"

#include "geometry/DesignUnits.h"

#include <cstddef>
#include <cstdint>
#include <string>

class PinPeg;
class SaveStream;
class Token;

// What the pad and pin dialogs share: kept by their tools rather than deleted, so that closing
// the dialog or cancelling it only hides it; and an OK answered only once every value it holds
// can be taken, else a stop alert naming the field, the dialog staying open.
class KeptSettingsDialog : public OptionDialogBox {
public:
    using OptionDialogBox::OptionDialogBox;
    ~KeptSettingsDialog() override;
    KeptSettingsDialog(const KeptSettingsDialog&) = delete;
    KeptSettingsDialog& operator=(const KeptSettingsDialog&) = delete;

    // The tool's pointer to this dialog, made null when the dialog is deleted, also with its
    // commander before its tool; null for none.
    void SetKeeper(KeptSettingsDialog** keeper) { keeper_ = keeper; }

    // The alert text of the first value the dialog refuses to answer OK with; empty when it takes
    // them all. A caller running the dialog modally checks it on OK as the modeless answer does.
    virtual std::string RefusedValue() = 0;

protected:
    bool HandleControl(MessageT message, void* ioParam) override;
    void AnswerSuperCommander(MessageT message) override;

private:
    KeptSettingsDialog** keeper_ = nullptr;
};

// The change-pad tool's dialog: one pad state, its connected pad and, with 'Cplx' on, a separate
// isolated pad. The shape popups offer 1 circle or oval, 2 rectangle, 3 hexagon.
class PadChangeDialog : public KeptSettingsDialog {
public:
    static constexpr ClassIDT class_ID = FourCC("Gpad");
    static constexpr ResIDT kLayoutID = 2011;
    explicit PadChangeDialog(LStream* stream) : KeptSettingsDialog(stream) {}

    // Shows the kept state; 'Cplx' is on when its two pads differ.
    void Set();
    // Takes the pin pad's shapes (those it has) and key into the kept state, then shows it.
    void Set(const PinPeg* pad);
    void Set(const PadState& state);
    // Reads the fields into the kept state: with 'Cplx' off the isolated pad is the connected one.
    void ClickOK();
    // Enables the isolated group with 'Cplx' on, and titles the first group (string list 705).
    void ShowBoth();
    // The isolated pad's popup and fields take the connected pad's.
    void ClickDitto2();
    // A width or height of 0 or less, or a negative spacing, of a pad OK would store.
    std::string RefusedValue() override;

    void Write(SaveStream& out) const;
    // The kept state's block, then shown.
    void Read(Token& token);
    const PadState& Pad() const { return pad_; }

protected:
    void BindFields() override;
    bool HandleControl(MessageT message, void* ioParam) override;

private:
    PadState pad_;
    MetImpItem conWidth_;
    MetImpItem conHeight_;
    MetImpItem conSpacing_;
    MetImpItem isoWidth_;
    MetImpItem isoHeight_;
    MetImpItem isoSpacing_;
};

// The change-pin tool's dialog: the front, inner and back pads, the hole and its plating, and the
// solder mask. A pin is regular (one pad on every layer, through-plated), surface (a front pad,
// no hole) or complex (three pads set tab by tab); the category decides which tabs are enabled.
// The fields show the pad of the current tab (0 front, 1 inner, 2 back; tabs 1 to 3 of 'Tabp').
// The shape popups offer 1 none, 2 circle or oval, 3 rectangle, 4 hexagon; a pad with a width
// or height of 0 or less is stored with no shape.
class PinChangeDialog : public KeptSettingsDialog {
public:
    static constexpr ClassIDT class_ID = FourCC("Gpin");
    static constexpr ResIDT kLayoutID = 2012;
    explicit PinChangeDialog(LStream* stream) : KeptSettingsDialog(stream, kLayoutID) {}

    // Stores the fields into a pad state, and shows one.
    void FromPad(PadState& pad);
    void ToPad(const PadState& pad);
    void ClickFrontTab();
    void ClickInnerTab();
    void ClickBackTab();
    // Shows the current tab's pad and the hole.
    virtual void Update();
    // A pad taken from a pin pad that has both shapes; else no pad on that layer.
    void SetFront(const PinPeg* pad);
    void SetInner(const PinPeg* pad);
    void SetBack(const PinPeg* pad);
    void SetHole(int32_t size, bool plated);
    void SetSolderMask(bool mask);
    // Another dialog's pads, hole, plating and mask, shown.
    void CopySettings(const PinChangeDialog& other);
    // Stores the fields, the hole, plating (never without a hole) and mask; a regular pin's inner
    // and back pads are its front pad.
    virtual void ClickOK();
    // Shows the front pad and chooses the category that fits the pads and hole.
    void CheckCategory();
    void HandleRegular();
    void HandleSurface();
    void HandleComplex();
    // Enables the isolated group for a complex pin, and titles the first group (string list 706).
    void ShowBoth();
    void ClickDitto2();
    // A negative spacing of a pad OK would store, or a negative hole.
    std::string RefusedValue() override;

    void Write(SaveStream& out) const;
    void Read(Token& token);

    const PadState& FrontPad() const { return front_; }
    const PadState& InnerPad() const { return inner_; }
    const PadState& BackPad() const { return back_; }
    int32_t HoleSize() const { return holeSize_; }
    bool Plated() const { return plated_; }
    bool SolderMask() const { return solderMask_; }

protected:
    PinChangeDialog(LStream* stream, ResIDT listenerListID)
        : KeptSettingsDialog(stream, listenerListID) {}
    void FinishCreateSelf() override;
    void BindFields() override;
    bool HandleControl(MessageT message, void* ioParam) override;

private:
    PadState& PadOfTab(int tab);
    void ClickTab(int tab);
    // The fields stored into the current tab's pad, as a tab click stores them.
    void StoreShownPad();
    // Makes tab 1 the only enabled one (or enables all three) and chooses it, the tabs hidden
    // meanwhile.
    void ChooseFrontTab(bool frontOnly);
    void EnableNoShape(bool enabled);

    PadState front_;
    PadState inner_;
    PadState back_;
    bool plated_ = true;
    bool solderMask_ = true;
    // 10 mil, truncated to whole dots.
    int32_t holeSize_ = static_cast<int32_t>(10 * DesignUnits::DotsPerMil());
    int currentTab_ = 0;
    MetImpItem conWidth_;
    MetImpItem conHeight_;
    MetImpItem conSpacing_;
    MetImpItem isoWidth_;
    MetImpItem isoHeight_;
    MetImpItem isoSpacing_;
    MetImpItem hole_;
};

// The new-pin tool's dialog: the pin dialog with the name of the next pin and whether each placed
// pin numbers the next one on. Built from layout 2016, it listens to the pin dialog's list.
class AddPinDialog : public PinChangeDialog {
public:
    static constexpr ClassIDT class_ID = FourCC("Npin");
    static constexpr ResIDT kLayoutID = 2016;
    // The longest pin name, in bytes: the shortest of the buffers a pin name passes through.
    static constexpr std::size_t kMaxNameBytes = 19;
    explicit AddPinDialog(LStream* stream) : PinChangeDialog(stream, PinChangeDialog::kLayoutID) {}

    // The pin dialog's OK, then the name ("PIN0" when empty, white space made '_') and the
    // auto-increment box.
    void ClickOK() override;
    void Update() override;
    // With auto-increment on, the run of digits ending the name is counted on by one (in
    // decimal, without leading zeros; a name without one gets "1"), through an undoable copy.
    void NextName();
    const char* Name() const { return name_.c_str(); }
    // The pin dialog's refusals, and a name longer than kMaxNameBytes.
    std::string RefusedValue() override;

protected:
    // The pin dialog's, then the name and the auto-increment box shown.
    void FinishCreateSelf() override;

private:
    std::string TypedName();

    bool autoIncrement_ = true;
    std::string name_ = "1";
};

// The name that follows a pin name when pins are numbered on: its trailing run of digits plus
// one, written without leading zeros ("PIN09" gives "PIN10", "99" gives "100"), or the name with
// "1" appended when it does not end in a digit.
std::string NextPinName(const std::string& name);
