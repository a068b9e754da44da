// The buffered character stream under the text reader (Token) and the text writer (SaveStream).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A character stream over the stored-text syntax: white-space separated tokens, "{" and "}" as
// block delimiters, "#" comments to the end of the line, "\" escapes and double-quoted tokens.
//
// Reading: the bytes come from ReadData in chunks into the stream's buffer; the stream keeps the
// line and column (from 1) of the next character and of the last token, and the text of the line
// being read for error reports. The line terminator is the first CR or LF met; only it counts
// lines; lines and columns are counted in 64 bits. Tokens of up to kMaxTokenLength bytes are read
// whole into one reused buffer; a longer one is refused. Escaped characters and the characters of
// a quoted token are literal: they have no special meaning, so an escaped or quoted "{" or "}" is
// data (TokenIsLiteral), never a delimiter. Bytes are unsigned; 0xFF is an ordinary character, but
// a NUL byte is no text: the data end there with a NulByteError at its line and column.
//
// Writing: characters are collected in the buffer and handed to WriteData when it is full or on
// Flush; the column counts the characters of the current output line for the line-break rule.
//
// A stream is either read or written, by one reader or writer at a time. Not copyable.
class CTavrinStream {
public:
    static constexpr std::size_t kBufferSize = 16384;
    // The text of a line kept for error reports is cut at this many bytes.
    static constexpr std::size_t kLineTextCapacity = 127;
    // The longest token (or line read whole) a text may hold: no record holds anything near it,
    // and a longer one is refused at once rather than read into memory (ReadError 708, 9).
    static constexpr std::size_t kMaxTokenLength = std::size_t{1} << 20;

    CTavrinStream();
    virtual ~CTavrinStream() = default;
    CTavrinStream(const CTavrinStream&) = delete;
    CTavrinStream& operator=(const CTavrinStream&) = delete;

    // Delivers up to `count` bytes of the source into `buffer`; 0 means there are no more.
    virtual std::size_t ReadData(char* buffer, std::size_t count);
    // Takes `count` bytes of output; returns how many were taken.
    virtual std::size_t WriteData(const char* buffer, std::size_t count);
    // Hands the collected output to WriteData and empties the buffer; throws WriteError when the
    // target takes less than it was given.
    virtual void Flush();

    // ---- Reading ----

    // The next character after escape, comment and quote processing, or -1 at the end of the
    // data (and, with `stopAtLineEnd`, at the line terminator, which is then left unread).
    int NextChar(bool stopAtLineEnd = false);
    // Steps back one character and stores `c` there (one character after each read).
    void PutCharBack(char c);
    // Reads the next token and returns it (NUL-terminated; empty at the end of the data). With
    // `stopAtLineEnd` a token also ends at the line terminator, which is left unread. Throws
    // ReadError (708, 9) for a token longer than kMaxTokenLength, and NulByteError on meeting a
    // NUL byte (as every read does).
    const char* NextToken(bool stopAtLineEnd = false);
    // Reads the rest of the current line as it stands (no comment, escape or quote processing),
    // without its CR or LF characters, into the token buffer and returns it. The token position
    // becomes the start of that text.
    const char* NextLine();
    // Finishes reading the current line and returns its text (at most 127 bytes); just after a
    // line end, the text of the line that ended.
    const char* CurrentLine();
    // Line and column (from 1) where the last token or line began.
    int64_t GetLineNumber() const { return tokenLine_; }
    int64_t GetColumnNumber() const { return tokenColumn_; }
    // True when the buffer holds no characters: nothing read yet, or the data used up.
    bool Empty() const { return count_ == 0; }
    // True once the source has delivered no more characters.
    bool EndOfData() const { return endOfData_; }
    // How many bytes the source has delivered so far.
    std::size_t BytesRead() const { return bytesRead_; }
    // True when a character of the current token was escaped or quoted: such a "{" or "}" token is
    // data, not a delimiter.
    bool TokenIsLiteral() const { return tokenLiteral_; }

    // ---- Writing ----

    // The token writer: writes `text` as one token followed by a blank (see SaveStream).
    void WriteString(const char* text);
    void WriteString(std::string_view text);
    // Writes the text of string list (listId, index) as it stands: no quotes, no escapes, no
    // trailing blank; a blank met past column 70 becomes a line end.
    void WriteString(short listId, short index);

protected:
    // The token as read so far, for Token; a NUL follows its last byte.
    std::string_view TokenText() const { return {token_.data(), tokenLength_}; }
    std::span<char> MutableTokenText() { return {token_.data(), tokenLength_}; }

    // Writes one byte to the output buffer, flushing it first when it is full; keeps the column.
    void PutByte(char c);
    // Writes bytes as they stand (no column counting).
    void PutBytes(std::string_view bytes);
    // Writes `text` with the line-break rule: a blank past column 70 becomes a line end.
    void PutRaw(std::string_view text);
    // Writes `text` as one token followed by a blank, in double quotes when `quoted` (so that
    // every character of it reads back, an empty text as an empty token), else as WriteString.
    void WriteToken(std::string_view text, bool quoted);
    int64_t OutputColumn() const { return column_; }
    // Discards the output collected in the buffer and starts a new line.
    void DiscardOutput();

private:
    // Flags added to a character code by ReadCode.
    static constexpr int kLiteral = 0x100;  // escaped or quoted: no special meaning
    static constexpr int kQuoteEnd = 0x200; // the closing quote of a quoted token
    // Room before the data for one character put back right after a refill.
    static constexpr std::size_t kPutBackRoom = 1;
    // Bytes the token copy moves at a time. The buffer has this many bytes past its data and the
    // token storage this many past its NUL, so that a short run is copied in one move that may
    // read and write past its end. The byte just past the data is a NUL (no text holds one), so
    // that a scan of the buffer stops there without testing its bound at each byte.
    static constexpr std::size_t kCopyStep = 16;
    // Bytes readable past the buffer's data: the run-end scan reads 64 bytes from any index up to
    // the NUL just past the data.
    static constexpr std::size_t kScanRoom = 64;
    // A mask position no index is within 64 bytes of.
    static constexpr std::size_t kNoRunEnds = std::size_t{1} << 40;

    // The next byte of the source with line and column kept, or -1 at the end (or, with `stop`,
    // at the line terminator). An escaped byte never becomes the line terminator.
    int ReadRaw(bool stop, bool escaped);
    // The next character as a code: the byte plus kLiteral or kQuoteEnd, or -1.
    int ReadCode(bool stop);
    // Takes the line terminator at position_: the line ends and the next begins. Out of line:
    // inlined into the usual token's path, its copying makes that path keep more registers.
    [[gnu::noinline]] void TakeLineEnd();
    // Takes blanks and tabs, and line terminators unless `stop`, straight from the buffer.
    void SkipBlanksAndLineEnds(bool stop);
    // NextToken outside quotes and without a stop at the line end. The usual token is read
    // straight from the buffer: white space, then ordinary characters ended by a blank, a tab,
    // the line terminator or a "}" in the buffer. Any other is left to NextAnyToken, with only the
    // white space before it taken.
    const char* TakeOrdinaryToken();
    // The usual token's steps out of line: the line end after the token; the line ends and white
    // space before it, then the token (any token).
    [[gnu::noinline]] const char* TakeLineEndAfterToken();
    [[gnu::noinline]] const char* TokenAfterLineEnd();
    // NextToken for any token, the usual one included: kept out of line so that the usual path
    // stays small.
    [[gnu::noinline]] const char* NextAnyToken(bool stopAtLineEnd);
    // The end of the run of ordinary characters from buffer index `from`: the first byte at or
    // after it that may end one (RunEndMask in the source), found in the mask of the 64 bytes
    // last scanned when `from` lies in them, so that one scan serves the several tokens in them.
    std::size_t RunEnd(std::size_t from) {
        const std::size_t offset = from - runEndsAt_;
        if (offset < 64) {
            if (const std::uint64_t ahead = runEnds_ >> offset; ahead != 0) {
                return from + static_cast<std::size_t>(__builtin_ctzll(ahead));
            }
        }
        return ScanRunEnd(from);
    }
    // RunEnd past the scanned mask: scans on from `from`, or from the end of the mask when
    // `from` lies in it.
    std::size_t ScanRunEnd(std::size_t from);
    // Drops the scanned mask: the buffer's bytes changed.
    void ForgetRunEnds() { runEndsAt_ = kNoRunEnds; }
    // The token storage: emptied, given a byte or the buffer's bytes [start, start + count)
    // (growing as needed), and its NUL-terminated text.
    void ClearToken();
    void PushToToken(char c);
    void AppendRunToToken(std::size_t start, std::size_t count);
    // Makes room for `count` more bytes, their NUL and kCopyStep bytes past it.
    void ReserveToken(std::size_t count);
    const char* TokenData() const { return token_.data(); }
    bool Refill();
    // Ends the data at the NUL byte the last refill found, and throws NulByteError there.
    [[noreturn]] void StopAtNulByte();
    // Throws ReadError (708, 9) for the token being read, at its start.
    [[noreturn]] void FailTokenTooLong() const;
    // Finishes the current line, which ends before buffer index `end`: its text becomes the last
    // finished line's. A line wholly in the buffer is only marked (its bounds kept) and copied
    // when asked for (CurrentLine) or before its bytes change (Refill, PutCharBack), so that the
    // reader does not copy every line it passes.
    void FinishLine(std::size_t end);
    // Copies the marked line's text out of the buffer, if one is marked.
    void KeepFinishedLine();
    // Appends the current line's characters from the buffer up to `end` to the kept line start.
    void KeepLineStart(std::size_t end);
    bool LineHasCharacters() const { return echoLength_ > 0 || position_ > lineStart_; }

    std::array<unsigned char, kPutBackRoom + kBufferSize + kScanRoom> buffer_{};
    std::size_t position_ = kPutBackRoom; // next byte to read
    std::size_t end_ = kPutBackRoom;      // one past the last valid byte
    std::size_t count_ = 0;               // valid bytes delivered by the last ReadData
    std::size_t fill_ = 0;                // output bytes waiting in the buffer
    std::size_t bytesRead_ = 0;           // bytes delivered by ReadData in all
    // The bytes that may end a run in the 64 bytes from buffer index runEndsAt_ (bit i for
    // buffer_[runEndsAt_ + i]), as last scanned.
    std::uint64_t runEnds_ = 0;
    std::size_t runEndsAt_ = kNoRunEnds;

    int lineTerminator_ = -1; // CR or LF once known
    // line_ and column_ are kept apart: the usual token copies both to tokenLine_ and
    // tokenColumn_ right after column_ was stored on its own, and side by side the compiler
    // makes that one 16-byte load, which cannot be forwarded from the store and stalls.
    int64_t line_ = 1;
    int64_t previousColumn_ = 1;
    int64_t column_ = 1;
    int64_t tokenLine_ = 1;
    int64_t tokenColumn_ = 1;

    // The current line: its first bytes from earlier buffer fills, then buffer_[lineStart_, ...).
    std::array<char, kLineTextCapacity + 1> echo_{};
    std::size_t echoLength_ = 0;
    std::size_t lineStart_ = kPutBackRoom;
    // The last finished line (or the current one once CurrentLine finished it); while
    // finishedInBuffer_, its text is buffer_[finishedStart_, finishedEnd_) instead.
    std::array<char, kLineTextCapacity + 1> lineText_{};
    std::size_t finishedStart_ = 0;
    std::size_t finishedEnd_ = 0;
    bool finishedInBuffer_ = false;

    bool endOfData_ = false;
    bool nulAhead_ = false;      // the buffer's data end before a NUL byte of the source
    bool justEndedLine_ = false; // the last byte read was the line terminator
    bool pairedLineEnd_ = false; // the last byte read was the second of a CR LF pair
    bool inQuotes_ = false;
    bool atTokenStart_ = false;
    bool tokenLiteral_ = false;
    // The token: token_[0, tokenLength_), then a NUL, then at least kCopyStep bytes of room.
    std::vector<char> token_;
    std::size_t tokenLength_ = 0;
};
