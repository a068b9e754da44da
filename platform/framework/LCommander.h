// Commanders: the chain that menu commands, keys and undoable actions travel, from the target
// (the commander with the keyboard) up through its super commanders to the application.
#pragma once

#include "platform/framework/Events.h"
#include "platform/framework/FrameworkTypes.h"
#include "platform/framework/LAttachment.h"

#include <cstdint>
#include <string>
#include <vector>

class LAction;

// The record of a command-status question (msg_CommandStatus) as attachments see it.
struct SCommandStatus {
    CommandT command = cmd_Nothing;
    bool* enabled = nullptr;
    bool* usesMark = nullptr;
    uint16_t* mark = nullptr;
    std::string* name = nullptr;
};

// Sent to attachments of the commanders on the key's way (parameter: the EventRecord).
constexpr MessageT msg_KeyPress = 812;

// A node of the commander tree. A commander owns its sub-commanders: destroying it destroys them
// first, then it leaves its super commander (which forgets it as latent sub). The commanders from
// the target up to the root are "on duty". A commander's latent sub is the sub-commander that gets
// the keyboard back when the commander is made the target again (a window remembers its field).
class LCommander : public LAttachable {
public:
    // A commander under the given super commander (none for the application).
    explicit LCommander(LCommander* superCommander);
    // A commander under the default commander (see SetDefaultCommander).
    LCommander();
    ~LCommander() override;

    LCommander* GetSuperCommander() const { return mSuperCommander; }
    // Moves the commander (with its subs) under another super commander at run time. When the
    // target is inside this commander, it stays the target and the duty chain follows the move.
    virtual void SetSuperCommander(LCommander* superCommander);
    const std::vector<LCommander*>& GetSubCommanders() const { return mSubCommanders; }
    void SetLatentSub(LCommander* sub);
    LCommander* GetLatentSub() const { return mLatentSub; }
    bool IsOnDuty() const { return mOnDuty; }
    bool IsTarget() const { return sTarget == this; }
    // True when this commander is the given one or lies above it.
    bool IsAncestorOf(const LCommander* commander) const;

    static LCommander* GetTarget() { return sTarget; }
    // Makes the given commander the target: the commanders that leave the chain are taken off duty
    // (each super remembers the sub it came from as its latent sub), the new ones are put on duty
    // from the top down. The old target or the new one may refuse; then nothing changes.
    static bool SwitchTarget(LCommander* newTarget);
    // Makes the end of this commander's chain of latent subs the target.
    void RestoreTarget();
    static LCommander* GetTopCommander() { return sTopCommander; }
    static void SetTopCommander(LCommander* commander) { sTopCommander = commander; }
    static LCommander* GetDefaultCommander() { return sDefaultCommander; }
    static void SetDefaultCommander(LCommander* commander) { sDefaultCommander = commander; }

    // A command from a menu, a key or a dialog: the attachments first, then ObeyCommand. True
    // when some commander on the chain handled it.
    bool ProcessCommand(CommandT command, void* ioParam = nullptr);
    // Handles the command; the base passes it to the super commander.
    virtual bool ObeyCommand(CommandT command, void* ioParam);
    // Whether the command is enabled, its mark and (when not left empty) its menu text.
    void ProcessCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                              uint16_t& outMark, std::string& outName);
    // The base asks the super commander; without one the command is disabled.
    virtual void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                   uint16_t& outMark, std::string& outName);
    bool ProcessKeyPress(const EventRecord& event);
    // Handles a key; the base passes it to the super commander. True when the key was used.
    virtual bool HandleKeyPress(const EventRecord& event);

    // Hands an undoable action to the undoer up the chain from the target (null withdraws the
    // posted one). The undoer takes ownership; without an undoer the action is done and deleted.
    static void PostAnAction(LAction* action);
    // Asks the event loop to bring the menus up to date at its next idle moment.
    static void SetUpdateCommandStatus(bool update) { sUpdateCommandStatus = update; }
    static bool GetUpdateCommandStatus() { return sUpdateCommandStatus; }

    // Asked before a sub-commander (a window closing) is removed; false keeps it.
    virtual bool AllowSubRemoval(LCommander* sub);
    // Asked of the target before it loses the keyboard and of a commander before it gets it.
    virtual bool AllowDontBeTarget(LCommander* newTarget);
    virtual bool AllowBeTarget(LCommander* newTarget);

protected:
    // Hooks: joining and leaving the duty chain, becoming and ceasing to be the target.
    virtual void PutOnDuty(LCommander* newTarget);
    virtual void TakeOffDuty();
    virtual void BeTarget();
    virtual void DontBeTarget();
    // Switches the target without asking anyone (a commander that goes away).
    static void DoSwitchTarget(LCommander* newTarget);

private:
    LCommander* mSuperCommander = nullptr;
    std::vector<LCommander*> mSubCommanders;
    LCommander* mLatentSub = nullptr;
    bool mOnDuty = false;

    static inline LCommander* sTarget = nullptr;
    static inline LCommander* sTopCommander = nullptr;
    static inline LCommander* sDefaultCommander = nullptr;
    static inline bool sUpdateCommandStatus = false;
};
