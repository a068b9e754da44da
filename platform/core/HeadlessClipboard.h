// The clipboard without a display: flavours kept in memory.
#pragma once

#include "platform/core/Clipboard.h"

#include <map>

namespace platform {

// Holds the clipboard's flavours in this process only.
class HeadlessClipboard : public Clipboard {
public:
    void Clear() override { data_.clear(); }
    void SetData(ScrapFlavour flavour, std::string bytes) override;
    std::optional<std::string> GetData(ScrapFlavour flavour) const override;
    bool HoldsText() const override;

private:
    std::map<ScrapFlavour, std::string> data_;
};

// Installs an empty HeadlessClipboard for the lifetime of this object and restores the previous
// clipboard afterwards; for tests.
class ScopedHeadlessClipboard {
public:
    ScopedHeadlessClipboard() : previous_(Clipboard::Install(&clipboard_)) {}
    ~ScopedHeadlessClipboard() { Clipboard::Install(previous_); }
    ScopedHeadlessClipboard(const ScopedHeadlessClipboard&) = delete;
    ScopedHeadlessClipboard& operator=(const ScopedHeadlessClipboard&) = delete;

    HeadlessClipboard& operator*() { return clipboard_; }
    HeadlessClipboard* operator->() { return &clipboard_; }

private:
    HeadlessClipboard clipboard_;
    Clipboard* previous_;
};

} // namespace platform
