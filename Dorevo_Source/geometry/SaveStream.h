// The text writer: tokens, numbers and delimiters in the stored-text syntax, to a file, the
// clipboard or memory.
#pragma once

#include "geometry/CTavrinStream.h"
#include "platform/core/AtomicFileSink.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A block delimiter for SaveStream: "{" or "}", optionally followed by white space such as the
// line end that closes a record ("}\n"). Record writers write every delimiter this way; a text
// written with operator<< is always data, and a data text that is exactly "{" or "}" is escaped
// so that it reads back as data.
struct Delimiter {
    const char* text;
};

// A user's text for SaveStream (a name, a value, a note, a type or net name), written so that it
// reads back exactly as it stands: a text that is empty or holds white space anywhere, leading
// and trailing included, is double-quoted, as is every text written with `quoted` (a text that
// would otherwise read as a keyword of its place). A text written with operator<< takes its
// trailing white space for its separator instead.
struct Verbatim {
    std::string_view text;
    bool quoted = false;
};

// Writes the syntax that Token reads: each item one token followed by a blank. A data text with
// white space inside it is double-quoted; "#", "\", '"', "{" and "}" are escaped with "\" (and a
// line end inside quotes); trailing white space of a text is its separator and is written as it
// stands ("End\n", a number's "12 "). Once a line has passed column 70 the next blank becomes a
// line end (LF). Numbers are written in the same form under every locale.
//
// The targets below collect the output and commit it only in Close, which throws WriteError on
// any failure. A target destroyed without Close (an exception is unwinding) commits nothing and
// throws nothing.
class SaveStream : public CTavrinStream {
public:
    SaveStream& operator<<(const char* text);
    SaveStream& operator<<(const std::string& text);
    // "%d " and "%ld ".
    SaveStream& operator<<(int value);
    SaveStream& operator<<(long value);
    // An integral value as a whole number, any other as the shortest decimal that reads back to
    // the same double, then a blank. A value that is not finite throws WriteError: no reader would
    // take it back.
    SaveStream& operator<<(double value);
    SaveStream& operator<<(Delimiter delimiter);
    SaveStream& operator<<(Verbatim text);

    // Writes a block delimiter (see Delimiter); any other text is a programming error
    // (std::invalid_argument).
    void WriteDelimiter(const char* text);

    // True when the text holds white space followed, somewhere later, by other characters: such a
    // text is written in quotes.
    static bool HasSpaces(std::string_view text);
    // True when the text holds "#".
    static bool HasCommentChar(std::string_view text);
};

// Writes a file: the text goes to a temporary file beside it, and Close renames that over the
// file, so the file ends where the text ends and a failed write leaves the old file whole. A file
// that cannot be created throws WriteError at construction.
class SaveFile : public SaveStream {
public:
    explicit SaveFile(const std::filesystem::path& path);
    ~SaveFile() override;

    std::size_t WriteData(const char* buffer, std::size_t count) override;
    // Flushes and replaces the file with the text written. Throws WriteError.
    void Close();

private:
    std::optional<platform::AtomicFileSink> sink_;
    bool closed_ = false;
};

// The document's Save: like SaveFile, except that a file that cannot be created is reported at
// the first write, flush or Close.
class SaveFileFS : public SaveStream {
public:
    explicit SaveFileFS(const std::filesystem::path& path);
    ~SaveFileFS() override;

    std::size_t WriteData(const char* buffer, std::size_t count) override;
    void Close();

private:
    std::optional<platform::AtomicFileSink> sink_;
    std::string openError_;
    bool closed_ = false;
};

// Collects text for the clipboard; Close clears the clipboard and puts the text on it as 'TEXT'.
class ScrapSave : public SaveStream {
public:
    std::size_t WriteData(const char* buffer, std::size_t count) override;
    // Discards the text collected so far.
    void Dump();
    void Close();

private:
    std::string text_;
    bool closed_ = false;
};

// Collects text in memory.
class StringSave : public SaveStream {
public:
    std::size_t WriteData(const char* buffer, std::size_t count) override;
    // Discards the text collected so far.
    void Dump();
    // Flushes and returns the text written (NUL-terminated; valid until the next write).
    const char* String();
    // The same text with its length (it may hold NUL bytes).
    const std::string& Text();
    // Flushes; nothing else to commit.
    void Close() { Flush(); }

private:
    std::string text_;
};
