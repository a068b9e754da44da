// Undoable actions and the undoer that keeps the last one and serves the Undo menu item.
#pragma once

#include "platform/framework/FrameworkTypes.h"
#include "platform/framework/LAttachment.h"

#include <cstdint>
#include <string>

// One undoable user action. Its menu texts come from a string list item; it is either done (Undo
// is offered) or undone (Redo is offered). Subclasses make the change in RedoSelf and take it back
// in UndoSelf.
class LAction {
public:
    // The string list and item that name the action in the Edit menu; alreadyDone tells whether
    // the change is already made (false: the undoer makes it with Redo when the action is posted).
    LAction(ResIDT stringListID = 0, int16_t stringIndex = 0, bool alreadyDone = false);
    LAction(const LAction&) = delete;
    LAction& operator=(const LAction&) = delete;
    virtual ~LAction();

    // Called once before the action is deleted for good (replaced, withdrawn or not kept).
    virtual void Finalize();
    // Makes the change again (when CanRedo) and marks the action done.
    virtual void Redo();
    // Takes the change back (when CanUndo) and marks the action undone.
    virtual void Undo();
    // False: the action is not kept for undo; posting only makes the change.
    virtual bool IsPostable() const;
    virtual bool CanRedo() const;
    virtual bool CanUndo() const;
    // The menu texts: "Redo " and "Undo " followed by the string list item.
    virtual void GetDescription(std::string& outRedoText, std::string& outUndoText) const;

    bool IsDone() const { return mIsDone; }
    ResIDT GetStringListID() const { return mStringListID; }
    int16_t GetStringIndex() const { return mStringIndex; }

protected:
    virtual void RedoSelf() = 0;
    virtual void UndoSelf() = 0;

private:
    ResIDT mStringListID;
    int16_t mStringIndex;
    bool mIsDone;
};

// The undoer: an attachment (usually of the application) that keeps the one last posted action.
// A newly posted action replaces the kept one (which is finalized and deleted); posting null
// withdraws and deletes it. The Undo command undoes a done action and redoes an undone one; the
// Undo menu item shows the matching text, or "Can't Undo" and disabled when nothing is kept.
class LUndoer : public LAttachment {
public:
    LUndoer();
    ~LUndoer() override;

    LAction* GetAction() const { return mAction; }
    // Posts the action as PostAnAction does when the message reaches the undoer.
    void PostAction(LAction* action);

protected:
    void ExecuteSelf(MessageT message, void* ioParam) override;

private:
    void ToggleAction();
    void FindUndoStatus(void* ioParam);
    void DeleteAction();

    LAction* mAction = nullptr;
};
