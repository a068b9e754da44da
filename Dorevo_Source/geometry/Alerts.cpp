// The model's alerts, routed to the installed alert service.
#include "geometry/Alerts.h"

#include "platform/core/AlertService.h"
#include "platform/core/LStr255.h"
#include "platform/core/StringLists.h"

#include <string>

namespace {

using platform::Alert;
using platform::AlertKind;

short Show(AlertKind kind, std::string message, std::string explanation = {}) {
    return static_cast<short>(
        platform::ShowAlert(Alert{kind, std::move(message), std::move(explanation)}));
}

std::string ListText(short listId, short index) {
    return std::string(GetIndString(listId, index));
}

std::string Text(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

constexpr short kMessageList = 700;

} // namespace

void PostStopAlert(short listId, short index) {
    Show(AlertKind::Stop, ListText(listId, index));
}

void PostStopAlert(const char* text) {
    Show(AlertKind::Stop, Text(text));
}

void PostStopAlert(const LStr255& text) {
    Show(AlertKind::Stop, text.ToString());
}

void PostStopAlert(const LStr255& message, const LStr255& second, const LStr255& third,
                   const LStr255& fourth) {
    std::string explanation = second.ToString();
    explanation += '\n';
    explanation += third.View();
    explanation += '\n';
    explanation += fourth.View();
    Show(AlertKind::Stop, message.ToString(), std::move(explanation));
}

void PostNoteAlert(short listId, short index) {
    Show(AlertKind::Note, ListText(listId, index));
}

void PostNoteAlert(const char* text) {
    Show(AlertKind::Note, Text(text));
}

void PostNoteAlert(const LStr255& text) {
    Show(AlertKind::Note, text.ToString());
}

short PostCautionAlert(short listId, short index) {
    return Show(AlertKind::CautionOkCancel, ListText(listId, index));
}

short PostCautionAlert(const char* text) {
    return Show(AlertKind::CautionOk, Text(text));
}

void GetMessage(int index, LStr255& text) {
    GetIndString(text, kMessageList, index);
}
