// Attachments: small objects that hook into the messages a commander (or another host) handles,
// before the host itself, and may keep the host from handling them.
#pragma once

#include "platform/framework/FrameworkTypes.h"

#include <memory>
#include <vector>

class LAttachable;

// One hook. It answers one message (or every message) sent to its host; ExecuteSelf decides
// whether the host still handles the message afterwards (SetExecuteHost). Owned by its host.
class LAttachment {
public:
    // Answers every message; pass it to the constructor.
    static constexpr MessageT msg_AnyMessage = -1;

    explicit LAttachment(MessageT message = msg_AnyMessage, bool executeHost = true);
    LAttachment(const LAttachment&) = delete;
    LAttachment& operator=(const LAttachment&) = delete;
    virtual ~LAttachment();

    // Runs ExecuteSelf when the message is this attachment's; returns whether the host should
    // handle the message too.
    bool Execute(MessageT message, void* ioParam);

    MessageT GetMessage() const { return mMessage; }
    void SetExecuteHost(bool executeHost) { mExecuteHost = executeHost; }
    bool GetExecuteHost() const { return mExecuteHost; }
    LAttachable* GetOwnerHost() const { return mOwnerHost; }

protected:
    virtual void ExecuteSelf(MessageT message, void* ioParam) = 0;

private:
    friend class LAttachable;
    MessageT mMessage;
    bool mExecuteHost;
    LAttachable* mOwnerHost = nullptr;
};

// A host of attachments: owns them and runs them in the order they were added.
class LAttachable {
public:
    LAttachable() = default;
    LAttachable(const LAttachable&) = delete;
    LAttachable& operator=(const LAttachable&) = delete;
    virtual ~LAttachable();

    // Takes ownership of the attachment.
    void AddAttachment(LAttachment* attachment);
    // Gives up the attachment without deleting it.
    void RemoveAttachment(LAttachment* attachment);
    // Runs the attachments in order until one handles the message (says the host should not);
    // true when none did, so the host handles the message itself.
    bool ExecuteAttachments(MessageT message, void* ioParam);
    const std::vector<LAttachment*>& GetAttachments() const { return mAttachments; }

private:
    std::vector<LAttachment*> mAttachments;
};
