// Dialog boxes: windows with OK (900) and Cancel (901) buttons, answered either modally through a
// dialog handler or, modeless, by a command to their super commander.
#pragma once

#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LWindow.h"

#include <vector>

class LDialogBox;
class StDialogHandler;

// What a modeless dialog hands its super commander with its answer: the dialog (which the
// receiver reads and usually deletes) and the message that ended it.
struct SDialogResponse {
    LDialogBox* dialogBox = nullptr;
    MessageT messageParam = msg_Nothing;
};

// A dialog window. Return and Enter press the default button (900 unless set otherwise), Escape
// and Command-period the cancel button (901). Run modeless, OK sends the command -(layout id) with
// an SDialogResponse to the super commander, Cancel closes the dialog and the close message (4,
// cmd_Close, unless set otherwise) closes it too; subclasses handle their own controls' messages
// and pass the rest to LDialogBox::ListenToMessage. Run by a StDialogHandler, the handler gets
// every message instead and the dialog ends when the handler goes.
class LDialogBox : public LWindow, public LListener {
public:
    static constexpr ClassIDT class_ID = FourCC("dlog");

    explicit LDialogBox(LStream* stream);
    LDialogBox(const Rect& globalBounds, const std::string& title, LCommander* superCommander);

    PaneIDT GetDefaultButtonID() const { return mDefaultButtonID; }
    void SetDefaultButton(PaneIDT buttonID);
    PaneIDT GetCancelButtonID() const { return mCancelButtonID; }
    void SetCancelButton(PaneIDT buttonID) { mCancelButtonID = buttonID; }
    MessageT GetCloseMessage() const { return mCloseMessage; }
    void SetCloseMessage(MessageT message) { mCloseMessage = message; }

    StDialogHandler* GetModalHandler() const { return mModalHandler; }
    void SetModalHandler(StDialogHandler* handler) { mModalHandler = handler; }
    bool IsModal() const { return mModalHandler != nullptr; }

    void ListenToMessage(MessageT message, void* ioParam) override;
    bool HandleKeyPress(const EventRecord& event) override;
    void ClickInCloseBox() override;

protected:
    // Listens to the OK and Cancel buttons and to the controls of the listener list with the
    // layout's id (when there is one); the first edit field gets the keyboard.
    void FinishCreateSelf() override;
    // The modeless answer: the command -(layout id) with the response to the super commander.
    virtual void AnswerSuperCommander(MessageT message);

private:
    bool PressButton(PaneIDT buttonID);

    PaneIDT mDefaultButtonID = msg_OK;
    PaneIDT mCancelButtonID = msg_Cancel;
    MessageT mCloseMessage = cmd_Close;
    StDialogHandler* mModalHandler = nullptr;
};

// Runs a dialog modally: builds it from a layout under itself (its own super commander is the
// given one), listens to all of its controls, and, on each DoDialog, lets the event loop handle
// one event for the dialog and returns the message of the last control hit (msg_Nothing when
// none). Clicks outside the dialog are refused and idlers wait while it runs. Deleting the
// handler deletes the dialog.
class StDialogHandler : public LCommander, public LListener {
public:
    StDialogHandler(ResIDT layoutID, LCommander* superCommander);
    ~StDialogHandler() override;

    LDialogBox* GetDialog() const { return mDialog; }
    // One pass of the modal loop; the message of the control hit meanwhile.
    MessageT DoDialog();
    MessageT GetMessage() const { return mMessage; }
    void SetMessage(MessageT message) { mMessage = message; }

    void ListenToMessage(MessageT message, void* ioParam) override;
    // Keys and commands the dialog does not use stop here (a modal dialog keeps the menus of the
    // windows behind it from acting); posted undo actions go on to the undoer.
    bool HandleKeyPress(const EventRecord& event) override;
    bool ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;

    // The dialog of the innermost running handler, or null.
    static LDialogBox* GetCurrentModalDialog();

private:
    LDialogBox* mDialog = nullptr;
    MessageT mMessage = msg_Nothing;
    static inline std::vector<StDialogHandler*> sHandlers;
};
