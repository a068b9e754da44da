// The commander tree, the target and the command chain.
#include "platform/framework/LCommander.h"

#include "platform/framework/LAction.h"

#include <algorithm>

// Links both ways at once. A null super leaves the commander a root.
LCommander::LCommander(LCommander* superCommander) {
    if (superCommander != nullptr) {
        mSuperCommander = superCommander;
        superCommander->mSubCommanders.push_back(this);
    }
}

// Takes whatever default commander is set at construction time. When none is set, the commander
// starts as a root.
LCommander::LCommander() : LCommander(sDefaultCommander) {}

LCommander::~LCommander() {
    // Subs first: each leaves this list as it goes, moving the target up to this commander when
    // the target was inside it.
    while (!mSubCommanders.empty()) {
        // Each sub's own destructor erases it from mSubCommanders, so deleting the last entry
        // shrinks the list until it is empty.
        delete mSubCommanders.back();
    }
    // Once the subs are gone, a target that was inside has been moved up to this commander at
    // worst. It now moves on to the super commander without asking anyone.
    if (sTarget == this) {
        DoSwitchTarget(mSuperCommander);
    }
    if (mSuperCommander != nullptr) {
        std::erase(mSuperCommander->mSubCommanders, this);
        if (mSuperCommander->mLatentSub == this) {
            mSuperCommander->mLatentSub = nullptr;
        }
    }
    // Clears the statics that name this commander, so they never point to a destroyed object.
    if (sTopCommander == this) {
        sTopCommander = nullptr;
    }
    if (sDefaultCommander == this) {
        sDefaultCommander = nullptr;
    }
}

void LCommander::SetSuperCommander(LCommander* superCommander) {
    if (superCommander == mSuperCommander) {
        return;
    }
    // The target moves with this commander: leave the chain before the move, join the new one
    // after it.
    LCommander* target = (mOnDuty && sTarget != nullptr) ? sTarget : nullptr;
    if (target != nullptr) {
        DoSwitchTarget(mSuperCommander);
    }
    if (mSuperCommander != nullptr) {
        std::erase(mSuperCommander->mSubCommanders, this);
        if (mSuperCommander->mLatentSub == this) {
            mSuperCommander->mLatentSub = nullptr;
        }
    }
    mSuperCommander = superCommander;
    if (superCommander != nullptr) {
        superCommander->mSubCommanders.push_back(this);
    }
    if (target != nullptr) {
        DoSwitchTarget(target);
    }
}

void LCommander::SetLatentSub(LCommander* sub) {
    mLatentSub = sub;
}

// Walks up from the given commander, so null gives false and a commander is its own ancestor. For
// example, W.IsAncestorOf(W) is true.
bool LCommander::IsAncestorOf(const LCommander* commander) const {
    for (const LCommander* c = commander; c != nullptr; c = c->mSuperCommander) {
        if (c == this) {
            return true;
        }
    }
    return false;
}

bool LCommander::SwitchTarget(LCommander* newTarget) {
    if (newTarget == sTarget) {
        return true;
    }
    // The old target is asked first; when it refuses, the new one is never asked.
    if (sTarget != nullptr && !sTarget->AllowDontBeTarget(newTarget)) {
        return false;
    }
    if (newTarget != nullptr && !newTarget->AllowBeTarget(newTarget)) {
        return false;
    }
    DoSwitchTarget(newTarget);
    return true;
}

// Example with F in window W under app A, switching to G in window V under A. F and W go off duty;
// W's latent sub becomes F and A's becomes W. A stays on duty, then V and then G go on duty.
void LCommander::DoSwitchTarget(LCommander* newTarget) {
    if (newTarget == sTarget) {
        return;
    }
    LCommander* oldTarget = sTarget;
    if (oldTarget != nullptr) {
        // DontBeTarget runs before any TakeOffDuty, while the old chain is still whole.
        oldTarget->DontBeTarget();
    }
    // Off duty: from the old target up to the first commander that also lies above the new one.
    for (LCommander* c = oldTarget; c != nullptr && !c->IsAncestorOf(newTarget);) {
        LCommander* super = c->mSuperCommander;
        if (super != nullptr) {
            super->mLatentSub = c;
        }
        c->mOnDuty = false;
        c->TakeOffDuty();
        c = super;
    }
    // Set before the PutOnDuty hooks run, so during them GetTarget already gives the new target.
    sTarget = newTarget;
    // On duty: from the top down to the new target.
    std::vector<LCommander*> joining;
    // Collecting stops at the first commander already on duty, which is the shared ancestor kept
    // from the old chain. With a null target nothing joins.
    for (LCommander* c = newTarget; c != nullptr && !c->mOnDuty; c = c->mSuperCommander) {
        joining.push_back(c);
    }
    for (auto it = joining.rbegin(); it != joining.rend(); ++it) {
        (*it)->mOnDuty = true;
        (*it)->PutOnDuty(newTarget);
    }
    if (newTarget != nullptr) {
        newTarget->BeTarget();
    }
    // The commands' status (enabling, marks) is the new chain's: the menus are brought up to date
    // at the next idle moment.
    SetUpdateCommandStatus(true);
}

// Follows latent subs only while each is still among its commander's subs. For example, app, then
// window W (latent F), then F: RestoreTarget on the app asks for F. The switch can still be
// refused.
void LCommander::RestoreTarget() {
    LCommander* end = this;
    while (end->mLatentSub != nullptr &&
           std::find(end->mSubCommanders.begin(), end->mSubCommanders.end(), end->mLatentSub) !=
               end->mSubCommanders.end()) {
        end = end->mLatentSub;
    }
    SwitchTarget(end);
}

bool LCommander::ProcessCommand(CommandT command, void* ioParam) {
    // ExecuteAttachments returning false means an attachment took the command, which counts as
    // handled.
    if (!ExecuteAttachments(command, ioParam)) {
        return true;
    }
    return ObeyCommand(command, ioParam);
}

// The root returns false, so a command nobody obeys reports false to the caller of ProcessCommand.
bool LCommander::ObeyCommand(CommandT command, void* ioParam) {
    if (mSuperCommander != nullptr) {
        return mSuperCommander->ProcessCommand(command, ioParam);
    }
    return false;
}

void LCommander::ProcessCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                      uint16_t& outMark, std::string& outName) {
    // The record points at the caller's outputs, so attachments write their answers straight into
    // them.
    SCommandStatus status{command, &outEnabled, &outUsesMark, &outMark, &outName};
    if (ExecuteAttachments(msg_CommandStatus, &status)) {
        FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
    }
}

void LCommander::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                   uint16_t& outMark, std::string& outName) {
    if (mSuperCommander != nullptr) {
        mSuperCommander->ProcessCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
        return;
    }
    // Only outEnabled is set at the root; the mark and name keep whatever the caller passed in.
    outEnabled = false;
}

bool LCommander::ProcessKeyPress(const EventRecord& event) {
    // Attachments get a copy; HandleKeyPress still receives the original event.
    EventRecord copy = event;
    if (!ExecuteAttachments(msg_KeyPress, &copy)) {
        return true;
    }
    return HandleKeyPress(event);
}

bool LCommander::HandleKeyPress(const EventRecord& event) {
    if (mSuperCommander != nullptr) {
        return mSuperCommander->ProcessKeyPress(event);
    }
    return false;
}

void LCommander::PostAnAction(LAction* action) {
    // Starts at the target, or at the top commander when there is no target.
    LCommander* start = sTarget != nullptr ? sTarget : sTopCommander;
    if (start != nullptr && start->ProcessCommand(msg_PostAction, action)) {
        return;
    }
    // Nobody keeps actions: the change stands as it is, and the action goes.
    if (action != nullptr) {
        // When a null action is not taken by anyone, nothing further happens here.
        if (!action->IsDone()) {
            action->Redo();
        }
        action->Finalize();
        delete action;
    }
}

// The base allows every removal and every target change.
bool LCommander::AllowSubRemoval(LCommander*) {
    return true;
}

bool LCommander::AllowDontBeTarget(LCommander*) {
    return true;
}

bool LCommander::AllowBeTarget(LCommander*) {
    return true;
}

void LCommander::PutOnDuty(LCommander*) {}

void LCommander::TakeOffDuty() {}

void LCommander::BeTarget() {}

void LCommander::DontBeTarget() {}
