// Building the messages of the system's exceptions.
#include "geometry/TvError.h"

#include "platform/core/StringLists.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// The number of bytes of `text` (of `length` bytes) that fit in `room` without splitting a UTF-8
// sequence: a message shown in an alert must stay valid text.
std::size_t FittingLength(const char* text, std::size_t length, std::size_t room) {
    if (length <= room) {
        return length;
    }
    std::size_t cut = room;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

// "Read Error" or "Write Error" and a text of a string list: a text that carries the title on
// ("in a number: ", "opening the file: ") follows after a space, any other (a clause or a
// sentence of its own) after a colon.
std::string TitledText(const char* title, short listId, short index) {
    const std::string text(GetIndString(listId, index));
    const std::string_view view = text;
    const bool carriesOn =
        view.starts_with("in ") || view.starts_with("opening ") || view.starts_with("reading ");
    return std::string(title) + (carriesOn ? " " : ": ") + text;
}

} // namespace

TvError::TvError(const char* text) {
    SetMessage(text);
}

TvError::TvError(short listId, short index) {
    SetMessage(std::string(GetIndString(listId, index)).c_str());
}

void TvError::SetMessage(const char* text) {
    message_[0] = '\0';
    AppendMessage(text);
}

void TvError::AppendMessage(const char* text) {
    if (text == nullptr) {
        return;
    }
    std::size_t used = std::strlen(message_);
    std::size_t added = FittingLength(text, std::strlen(text), kMaxMessageLength - used);
    std::memcpy(message_ + used, text, added);
    message_[used + added] = '\0';
}

ReadError::ReadError() : TvError("Read Error") {}

ReadError::ReadError(const char* text) : TvError(text) {}

ReadError::ReadError(const char* text, const char* more) : TvError(text) {
    AppendMessage(more);
}

ReadError::ReadError(short listId, short index, const char* token)
    : TvError(TitledText("Read Error", listId, index).c_str()) {
    AppendMessage(token);
}

NulByteError::NulByteError() : ReadError(708, 8) {}

SyntaxError::SyntaxError(const char* token) : ReadError("Syntax error at: ", token) {}

UndefinedError::UndefinedError(const char* typeName) : ReadError("Unknown part type: ", typeName) {}

WriteError::WriteError() : TvError("Write Error") {}

WriteError::WriteError(short listId, short index)
    : TvError(TitledText("Write Error", listId, index).c_str()) {}

WriteError::WriteError(const char* reason) : TvError("Write Error: ") {
    AppendMessage(reason);
}
