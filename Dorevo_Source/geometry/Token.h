// The text reader: tokens, typed reads and block skipping, over a file, the clipboard or a string.
#pragma once

#include "geometry/CTavrinStream.h"
#include "geometry/TvError.h"
#include "platform/core/FileByteSource.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class LStr255;

// Reads the stored-text syntax token by token. A reader is entered with its keyword current,
// reads with ++, compares keywords with == (case-insensitive), loops while current() holds and
// returns with its closing "}" current. The typed reads throw ReadError (string list 708) with the
// line and column of the offending token; Fail and FailSyntax throw a reader's own errors with
// them too. Token adds no state to CTavrinStream; a Token is used by one reader run.
class Token : public CTavrinStream {
public:
    // Reads the next token; returns this token so that a reader can read and test at once.
    Token& operator++() {
        NextToken(false);
        return *this;
    }
    // The current token (NUL-terminated).
    const char* operator()() const { return TokenText().data(); }

    // Case-insensitive comparison with a keyword. The keywords "{" and "}" match only real
    // delimiters, never a quoted or escaped brace.
    bool operator==(const char* keyword) const;
    bool operator!=(const char* keyword) const { return !(*this == keyword); }

    // False at a closing "}" delimiter and once the data have ended (also when the last token was
    // read whole just before the end).
    bool current() const;
    // Bytes in the current token.
    std::size_t length() const { return TokenText().size(); }
    // True when the current token begins with an ASCII letter.
    bool StartsAlpha() const;
    // Lower-cases the current token's ASCII letters in place.
    void LowerCase();

    // Whole numbers: base 10, an optional sign, then digits; what follows the digits is ignored.
    // No digits: ReadError (708, 1). A value outside 32 bits: ReadError (708, 4).
    int NextInt();
    int CurrentInt();
    int NextLineInt();

    // Numbers: decimal, with an optional exponent. No number: ReadError (708, 2). Infinite, not a
    // number, or too large: ReadError (708, 4).
    double NextDouble();
    double Double();
    double NextLineDouble();

    // Lengths in dots: a number followed directly by the unit, 'm' millimetres, 'p' points,
    // anything else mils; rounded to the nearest dot. No number: ReadError (708, 1). A length
    // outside 32 bits or not finite: ReadError (708, 4).
    int32_t DotCount();
    int32_t NextDotCount();
    // A length that may not be negative (a width, a spacing, a rule): as NextDotCount, and
    // ReadError (708, 4) for a negative one.
    int32_t NextNonNegativeDotCount();
    // A length that must be more than 0 (a trace width): as NextDotCount, and ReadError (708, 4)
    // for 0 or a negative one.
    int32_t NextPositiveDotCount();

    // From a block's "{" (or any token inside it): skips to the block's closing "}" (nested blocks
    // included) and reads the token after it.
    void IgnoreBlock();
    // Skips the rest of the current block (nested blocks included) and stops on its own closing
    // "}", which becomes the current token.
    void FlushBlock();

    // Throws `error` (a ReadError or a class derived from it) with the position of the current
    // token.
    template <typename Error> [[noreturn]] void Fail(Error error) const {
        error.SetPosition(GetLineNumber(), GetColumnNumber());
        throw error;
    }
    // Throws SyntaxError for the current token, with its position.
    [[noreturn]] void FailSyntax() const;

    // Record readers' steps. AtEnd: the data ended where a token was due (the token read is
    // empty). FailCut: throws ReadError (708, 7), a record cut short by the end of the data.
    // Expect: reads the next token, which must be `delimiter`; the end of the data there is a cut
    // record, any other token a syntax error. NextValue: reads the next token as a value (a name,
    // a note, a type name); a block delimiter in its place is a syntax error, the end of the data
    // a cut record.
    bool AtEnd() const;
    [[noreturn]] void FailCut() const;
    // Throws ReadError (708, 10) at the current token: memory ran out while reading (a file's
    // count or size too large for it). A reader's entry point turns std::bad_alloc into this, so
    // that the user is told where the read stopped rather than shown the allocator's failure.
    [[noreturn]] void FailOutOfMemory() const;
    void Expect(const char* delimiter);
    std::string NextValue();

private:
    // Leaves the current block's closing "}" current (or stops at the end of the data).
    void SkipToBlockEnd();
    // The current token as a whole number (as NextInt), or as a number with the count of bytes
    // it took in `used` (errorItem: the ReadError of a token without a number).
    int ParseInt() const;
    double ParseDouble(std::size_t* used, short errorItem) const;
};

// Reads a file, opened read-only at construction and closed by the destructor. A file that cannot
// be opened throws ReadError (708, 5); a read failure throws ReadError (708, 6).
class FileToken : public Token {
public:
    explicit FileToken(const std::filesystem::path& path);

    std::size_t ReadData(char* buffer, std::size_t count) override;
    // True when the file has been read to its end and the buffer is used up.
    bool EndOfFile() const { return endOfFile_ && Empty(); }

private:
    static platform::FileByteSource Open(const std::filesystem::path& path);

    platform::FileByteSource source_;
    bool endOfFile_ = false;
};

// Reads the clipboard's text, copied at construction (empty when the clipboard holds no text).
class ScrapToken : public Token {
public:
    ScrapToken();

    std::size_t ReadData(char* buffer, std::size_t count) override;

private:
    std::string text_;
    std::size_t offset_ = 0;
};

// Reads a length-prefixed string (a length byte, then up to 255 bytes). The string is not owned:
// it must outlive the token.
class StringToken : public Token {
public:
    explicit StringToken(const unsigned char* lengthPrefixed);
    explicit StringToken(const LStr255& text);

    std::size_t ReadData(char* buffer, std::size_t count) override;

private:
    const unsigned char* text_;
    std::size_t offset_ = 0;
};

// Reads a NUL-terminated string up to its NUL. Not owned: the string must outlive the token.
class CStringToken : public Token {
public:
    explicit CStringToken(const char* text);

    std::size_t ReadData(char* buffer, std::size_t count) override;

private:
    const char* text_;
    std::size_t offset_ = 0;
};
