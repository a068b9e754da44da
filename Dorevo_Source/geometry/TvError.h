// The system's exceptions: TvError and its read and write errors.
#pragma once

#include <cstdint>

// The base of the system's exceptions: one message of at most 99 bytes (longer texts are cut,
// never in the middle of a UTF-8 character). Thrown and caught by value; no virtual functions.
class TvError {
public:
    static constexpr int kMaxMessageLength = 99;

    TvError() = default;
    explicit TvError(const char* text);
    // The text of string list `listId`, item `index`.
    TvError(short listId, short index);

    const char* Message() const { return message_; }

protected:
    void SetMessage(const char* text);
    void AppendMessage(const char* text);

private:
    char message_[kMaxMessageLength + 1] = {};
};

// An error while reading a stored text. Besides its message it carries the line and column
// (from 1) of the token it is about, or 0 when not known; the tokenizer fills them in when it
// throws, and a reader that throws through Token::Fail gets them filled in too.
class ReadError : public TvError {
public:
    ReadError(); // "Read Error"
    explicit ReadError(const char* text);
    ReadError(const char* text, const char* more);
    // "Read Error" + the text of string list (listId, index) + the token, when there is one: the
    // text follows after a space when it carries the title on ("Read Error in a number: x"),
    // else after a colon ("Read Error: the text ends inside a path").
    ReadError(short listId, short index, const char* token = nullptr);

    int64_t Line() const { return line_; }
    int64_t Column() const { return column_; }
    void SetPosition(int64_t line, int64_t column) {
        line_ = line;
        column_ = column;
    }

private:
    int64_t line_ = 0;
    int64_t column_ = 0;
};

// A NUL byte in a text, which no stored text holds: the data end there (ReadError 708, 8).
class NulByteError : public ReadError {
public:
    NulByteError();
};

// A missing or misplaced delimiter: "Syntax error at: " + the token.
class SyntaxError : public ReadError {
public:
    explicit SyntaxError(const char* token);
};

// A part of a type that is not in the library: "Unknown part type: " + the type's name.
class UndefinedError : public ReadError {
public:
    explicit UndefinedError(const char* typeName);
};

// An error while writing a text or a file.
class WriteError : public TvError {
public:
    WriteError(); // "Write Error"
    // "Write Error: " + the text of string list (listId, index).
    WriteError(short listId, short index);
    // "Write Error: " + the reason, such as the system's description of a failed write.
    explicit WriteError(const char* reason);
};
