// The model's alerts, routed to the installed alert service.
#include "geometry/Alerts.h"
#include "geometry/CTavrinStream.h"
#include "geometry/TvError.h"

#include "platform/core/AlertService.h"
#include "platform/core/LStr255.h"
#include "platform/core/StringLists.h"
#include "platform/core/Utf8.h"

#include <string>
#include <string_view>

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

// The text of a line shown in the read-error alert: at most `limit` bytes, never ending inside a
// UTF-8 character.
std::string LineForAlert(std::string_view line, std::size_t limit) {
    std::size_t kept = 0;
    while (kept < line.size()) {
        std::size_t length = Utf8SequenceLength(line, kept);
        if (length == 0) {
            length = 1;
        }
        if (kept + length > limit) {
            break;
        }
        kept += length;
    }
    return std::string(line.substr(0, kept));
}

} // namespace

void PostReadErrorAlert(const ReadError& error, CTavrinStream& stream, short labelList,
                        short lineItem, short columnItem) {
    const int64_t line = error.Line() > 0 ? error.Line() : stream.GetLineNumber();
    const int64_t column = error.Line() > 0 ? error.Column() : stream.GetColumnNumber();
    LStr255 lineText;
    GetIndString(lineText, labelList, lineItem);
    lineText += std::to_string(line);
    LStr255 columnText;
    GetIndString(columnText, labelList, columnItem);
    columnText += std::to_string(column);
    const std::string current =
        LineForAlert(stream.CurrentLine(), CTavrinStream::kLineTextCapacity);
    PostStopAlert(LStr255(error.Message()), lineText, columnText, LStr255(current));
}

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
