// The board view's question while a part list is merged: may a placed part be replaced by a part
// of another type?
#include "view/CTavrinView.h"

#include "platform/framework/LDialogBox.h"

#include <stdexcept>
#include <string>

namespace {

// The replacement dialog and its four captions.
constexpr ResIDT kReplacementLayout = 2022;
constexpr PaneIDT kNameCaption = FourCCId("Name");
constexpr PaneIDT kValueCaption = FourCCId("Valu");
constexpr PaneIDT kOldTypeCaption = FourCCId("Typo");
constexpr PaneIDT kNewTypeCaption = FourCCId("Type");

// The longest text a pane shows (bytes).
constexpr std::size_t kPaneTextLimit = 255;

// The text cut to what a pane shows, never in the middle of a UTF-8 character.
std::string PaneText(const std::string& text) {
    if (text.size() <= kPaneTextLimit) {
        return text;
    }
    std::size_t end = kPaneTextLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

} // namespace

bool CTavrinView::GetReplacementOK(const std::string& name, const std::string& value,
                                   const std::string& oldType, const std::string& newType) {
    StDialogHandler handler(kReplacementLayout, this);
    LDialogBox* dialog = handler.GetDialog();
    const struct {
        PaneIDT id;
        const std::string& text;
    } captions[] = {
        {kNameCaption, name},
        {kValueCaption, value},
        {kOldTypeCaption, oldType},
        {kNewTypeCaption, newType},
    };
    for (const auto& caption : captions) {
        LPane* pane = dialog->FindPaneByID(caption.id);
        if (pane == nullptr) {
            throw std::logic_error("CTavrinView::GetReplacementOK: dialog " +
                                   std::to_string(kReplacementLayout) + " lacks a caption");
        }
        pane->SetDescriptor(PaneText(caption.text));
    }
    dialog->Show();
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == msg_Cancel) {
            return false;
        }
        if (message == msg_OK) {
            return true;
        }
    }
}
