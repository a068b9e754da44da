// Attachments and their hosts.
#include "platform/framework/LAttachment.h"

#include <algorithm>

LAttachment::LAttachment(MessageT message, bool executeHost)
    : mMessage(message), mExecuteHost(executeHost) {}

LAttachment::~LAttachment() {
    if (mOwnerHost != nullptr) {
        mOwnerHost->RemoveAttachment(this);
    }
}

bool LAttachment::Execute(MessageT message, void* ioParam) {
    if (mMessage != msg_AnyMessage && mMessage != message) {
        return true;
    }
    // ExecuteSelf may change the flag for this one message; the setting itself survives.
    bool saved = mExecuteHost;
    ExecuteSelf(message, ioParam);
    bool result = mExecuteHost;
    mExecuteHost = saved;
    return result;
}

LAttachable::~LAttachable() {
    std::vector<LAttachment*> attachments;
    attachments.swap(mAttachments);
    for (LAttachment* attachment : attachments) {
        attachment->mOwnerHost = nullptr;
        delete attachment;
    }
}

void LAttachable::AddAttachment(LAttachment* attachment) {
    if (attachment == nullptr || attachment->mOwnerHost == this) {
        return;
    }
    if (attachment->mOwnerHost != nullptr) {
        attachment->mOwnerHost->RemoveAttachment(attachment);
    }
    attachment->mOwnerHost = this;
    mAttachments.push_back(attachment);
}

void LAttachable::RemoveAttachment(LAttachment* attachment) {
    auto it = std::find(mAttachments.begin(), mAttachments.end(), attachment);
    if (it == mAttachments.end()) {
        return;
    }
    mAttachments.erase(it);
    attachment->mOwnerHost = nullptr;
}

bool LAttachable::ExecuteAttachments(MessageT message, void* ioParam) {
    std::vector<LAttachment*> snapshot = mAttachments;
    for (LAttachment* attachment : snapshot) {
        if (std::find(mAttachments.begin(), mAttachments.end(), attachment) == mAttachments.end()) {
            continue;
        }
        // An attachment that handled the message consumes it: no later attachment gets it, so
        // that, say, two undoers never both take one posted action.
        if (!attachment->Execute(message, ioParam)) {
            return false;
        }
    }
    return true;
}
