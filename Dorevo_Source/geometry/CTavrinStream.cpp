// Character reading with line tracking, tokenizing, and the buffered output of the text syntax.
#include "geometry/CTavrinStream.h"

#include "geometry/SaveStream.h"
#include "geometry/TvError.h"
#include "platform/core/StringLists.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Character classes of the syntax, as 256-entry tables so the token loop tests a byte with one
// load. White space is that of the C locale, independent of the user's locale.
struct CharTables {
    bool space[256] = {};
    // Bytes that may continue an unquoted token without any processing.
    bool plain[256] = {};
    // Bytes that may continue a quoted token without any processing.
    bool plainQuoted[256] = {};
    // Bytes the token writer escapes.
    bool escaped[256] = {};
    // Bytes the token writer copies as they stand.
    bool plainWritten[256] = {};

    constexpr CharTables() {
        for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
            space[c] = true;
        }
        for (int c = 0; c < 256; ++c) {
            plain[c] = !space[c] && c != '\\' && c != '#' && c != '"' && c != '}';
            plainQuoted[c] = c != '\\' && c != '"' && c != '\n' && c != '\r';
        }
        for (unsigned char c : {'#', '\\', '"', '{', '}'}) {
            escaped[c] = true;
        }
        for (int c = 0; c < 256; ++c) {
            plainWritten[c] = !space[c] && !escaped[c];
        }
    }
};

constexpr CharTables kChars;

bool IsSpace(int c) {
    return kChars.space[static_cast<unsigned char>(c)];
}

// Past this column a blank of the output becomes a line end.
constexpr int kBreakColumn = 70;

constexpr short kReadErrorList = 708;
constexpr short kTokenTooLong = 9;

} // namespace

CTavrinStream::CTavrinStream() {
    token_.reserve(256);
}

std::size_t CTavrinStream::ReadData(char*, std::size_t) {
    return 0;
}

std::size_t CTavrinStream::WriteData(const char*, std::size_t) {
    return 0;
}

void CTavrinStream::Flush() {
    if (fill_ == 0) {
        return;
    }
    std::size_t size = fill_;
    // Emptied first: a target that throws must not be handed the same bytes again on a retry.
    fill_ = 0;
    std::size_t taken = WriteData(reinterpret_cast<const char*>(buffer_.data()), size);
    if (taken != size) {
        throw WriteError();
    }
}

// ---- Reading ----

bool CTavrinStream::Refill() {
    KeepFinishedLine();
    KeepLineStart(end_);
    if (nulAhead_) {
        StopAtNulByte();
    }
    std::size_t got = 0;
    if (!endOfData_) {
        got = ReadData(reinterpret_cast<char*>(buffer_.data() + kPutBackRoom), kBufferSize);
        got = std::min(got, kBufferSize);
        bytesRead_ += got;
        // Looked for once per buffer, so that the character loops need not test every byte: the
        // data end before the NUL, and reaching that end stops the read at the NUL's place.
        if (const void* nul = std::memchr(buffer_.data() + kPutBackRoom, 0, got)) {
            got = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) -
                                           (buffer_.data() + kPutBackRoom));
            nulAhead_ = true;
            if (got == 0) {
                position_ = end_ = lineStart_ = kPutBackRoom;
                StopAtNulByte();
            }
        }
    }
    position_ = kPutBackRoom;
    end_ = kPutBackRoom + got;
    count_ = got;
    lineStart_ = kPutBackRoom;
    if (got == 0) {
        endOfData_ = true;
        FinishLine(position_);
        return false;
    }
    return true;
}

void CTavrinStream::StopAtNulByte() {
    // The data end here for good: what reads on (the alert's CurrentLine) meets their end, not
    // the NUL again.
    nulAhead_ = false;
    endOfData_ = true;
    count_ = 0;
    FinishLine(position_);
    NulByteError error;
    error.SetPosition(line_, column_);
    throw error;
}

void CTavrinStream::FailTokenTooLong() const {
    ReadError error(kReadErrorList, kTokenTooLong);
    error.SetPosition(tokenLine_, tokenColumn_);
    throw error;
}

void CTavrinStream::KeepLineStart(std::size_t end) {
    if (end > lineStart_ && echoLength_ < kLineTextCapacity) {
        std::size_t added = std::min(end - lineStart_, kLineTextCapacity - echoLength_);
        std::memcpy(echo_.data() + echoLength_, buffer_.data() + lineStart_, added);
        echoLength_ += added;
    }
    lineStart_ = end;
}

void CTavrinStream::FinishLine(std::size_t end) {
    if (echoLength_ == 0) {
        finishedStart_ = lineStart_;
        finishedEnd_ = std::max(end, lineStart_);
        finishedInBuffer_ = true;
        return;
    }
    finishedInBuffer_ = false;
    std::size_t length = echoLength_;
    std::memcpy(lineText_.data(), echo_.data(), length);
    if (end > lineStart_ && length < kLineTextCapacity) {
        std::size_t added = std::min(end - lineStart_, kLineTextCapacity - length);
        std::memcpy(lineText_.data() + length, buffer_.data() + lineStart_, added);
        length += added;
    }
    lineText_[length] = '\0';
}

void CTavrinStream::KeepFinishedLine() {
    if (!finishedInBuffer_) {
        return;
    }
    finishedInBuffer_ = false;
    const std::size_t length = std::min(finishedEnd_ - finishedStart_, kLineTextCapacity);
    std::memcpy(lineText_.data(), buffer_.data() + finishedStart_, length);
    lineText_[length] = '\0';
}

int CTavrinStream::ReadRaw(bool stop, bool escaped) {
    if (position_ >= end_ && !Refill()) {
        return -1;
    }
    int c = buffer_[position_];
    if (lineTerminator_ < 0 && !escaped && (c == '\n' || c == '\r')) {
        lineTerminator_ = c;
    }
    if (c == lineTerminator_) {
        if (stop) {
            FinishLine(position_);
            return -1;
        }
        FinishLine(position_);
        ++position_;
        ++line_;
        previousColumn_ = column_;
        column_ = 1;
        echoLength_ = 0;
        lineStart_ = position_;
        justEndedLine_ = true;
        pairedLineEnd_ = false;
        return c;
    }
    ++position_;
    pairedLineEnd_ = justEndedLine_ && (c == '\n' || c == '\r');
    if (pairedLineEnd_) {
        // The LF of a CR LF pair (or the CR of LF CR) belongs to the line end: it takes no
        // column and is not part of the next line's text.
        if (lineStart_ + 1 == position_) {
            lineStart_ = position_;
        }
    } else {
        ++column_;
    }
    justEndedLine_ = false;
    return c;
}

int CTavrinStream::ReadCode(bool stop) {
    for (;;) {
        int c = ReadRaw(stop, false);
        if (c < 0) {
            return -1;
        }
        if (c == '\\') {
            int next = ReadRaw(stop, true);
            return next < 0 ? -1 : (next | kLiteral);
        }
        if (inQuotes_) {
            if (c == '"') {
                inQuotes_ = false;
                return ' ' | kQuoteEnd;
            }
            // A line end inside quotes reads as one blank (the writer's line break in a long
            // text); the second character of a CR LF pair adds nothing.
            if (c == '\n' || c == '\r') {
                if (pairedLineEnd_) {
                    continue;
                }
                return ' ' | kLiteral;
            }
            return c | kLiteral;
        }
        if (c == '#') {
            // A comment runs to the end of its line and means nothing: no quote or escape in it
            // has any effect. Its line end still separates tokens.
            for (;;) {
                int skipped = ReadRaw(stop, false);
                if (skipped < 0 || skipped == '\n' || skipped == '\r') {
                    return skipped;
                }
            }
        }
        if (c == '"' && atTokenStart_) {
            // The opening quote of a quoted token is dropped.
            inQuotes_ = true;
            continue;
        }
        return c;
    }
}

int CTavrinStream::NextChar(bool stopAtLineEnd) {
    int code = ReadCode(stopAtLineEnd);
    return code < 0 ? -1 : (code & 0xFF);
}

void CTavrinStream::PutCharBack(char c) {
    if (position_ == 0) {
        throw std::logic_error("CTavrinStream::PutCharBack: no character to step back over");
    }
    --position_;
    if (finishedInBuffer_ && position_ < finishedEnd_) {
        KeepFinishedLine();
    }
    buffer_[position_] = static_cast<unsigned char>(c);
    if (static_cast<unsigned char>(c) == lineTerminator_) {
        --line_;
        column_ = previousColumn_;
    } else {
        --column_;
    }
    lineStart_ = std::min(lineStart_, position_);
}

const char* CTavrinStream::NextToken(bool stopAtLineEnd) {
    token_.clear();
    tokenLiteral_ = false;
    atTokenStart_ = true;

    // Skip white space; blanks and tabs straight from the buffer.
    int code;
    for (;;) {
        while (position_ < end_ && (buffer_[position_] == ' ' || buffer_[position_] == '\t')) {
            ++position_;
            ++column_;
            justEndedLine_ = false;
        }
        tokenLine_ = line_;
        tokenColumn_ = column_;
        // Most tokens begin with an ordinary character: take it without the full processing.
        if (position_ < end_ && !inQuotes_ && kChars.plain[buffer_[position_]] &&
            buffer_[position_] != '{') {
            code = buffer_[position_];
            ++position_;
            ++column_;
            justEndedLine_ = false;
            break;
        }
        code = ReadCode(stopAtLineEnd);
        if (code < 0 || (code & (kLiteral | kQuoteEnd)) != 0 || !IsSpace(code)) {
            break;
        }
    }
    if (code < 0) {
        atTokenStart_ = false;
        return token_.c_str();
    }
    if (code == '{') {
        atTokenStart_ = false;
        token_.push_back('{');
        return token_.c_str();
    }
    if ((code & kQuoteEnd) != 0) {
        // "" : an empty quoted token.
        atTokenStart_ = false;
        tokenLiteral_ = true;
        return token_.c_str();
    }

    for (;;) {
        if ((code & kLiteral) != 0) {
            tokenLiteral_ = true;
        }
        token_.push_back(static_cast<char>(code & 0xFF));
        atTokenStart_ = false;

        // Take the run of characters that need no processing straight from the buffer.
        const bool* plain = inQuotes_ ? kChars.plainQuoted : kChars.plain;
        std::size_t runEnd = position_;
        while (runEnd < end_ && plain[buffer_[runEnd]]) {
            ++runEnd;
        }
        if (runEnd > position_) {
            if (inQuotes_) {
                tokenLiteral_ = true;
            }
            token_.append(reinterpret_cast<const char*>(buffer_.data() + position_),
                          runEnd - position_);
            column_ += static_cast<int64_t>(runEnd - position_);
            position_ = runEnd;
            justEndedLine_ = false;
        }
        // Checked once a run, at most a buffer past the limit.
        if (token_.size() > kMaxTokenLength) {
            FailTokenTooLong();
        }
        // The usual ends of an unquoted token, straight from the buffer: a blank or tab (taken),
        // or a "}" (left to be read as the next token).
        if (position_ < end_ && !inQuotes_) {
            unsigned char next = buffer_[position_];
            if (next == ' ' || next == '\t') {
                ++position_;
                ++column_;
                break;
            }
            if (next == '}') {
                break;
            }
        }

        code = ReadCode(stopAtLineEnd);
        if (code < 0 || (code & kQuoteEnd) != 0) {
            break;
        }
        if ((code & kLiteral) == 0) {
            if (IsSpace(code)) {
                break;
            }
            if (code == '}') {
                // A "}" ends the token in progress and is read again as a token of its own.
                PutCharBack('}');
                break;
            }
        }
    }
    return token_.c_str();
}

const char* CTavrinStream::NextLine() {
    token_.clear();
    tokenLiteral_ = false;
    tokenLine_ = line_;
    tokenColumn_ = column_;
    for (;;) {
        std::size_t runEnd = position_;
        while (runEnd < end_ && buffer_[runEnd] != '\n' && buffer_[runEnd] != '\r') {
            ++runEnd;
        }
        if (runEnd > position_) {
            token_.append(reinterpret_cast<const char*>(buffer_.data() + position_),
                          runEnd - position_);
            column_ += static_cast<int64_t>(runEnd - position_);
            position_ = runEnd;
            justEndedLine_ = false;
            if (token_.size() > kMaxTokenLength) {
                FailTokenTooLong();
            }
        }
        int c = ReadRaw(false, false);
        if (c < 0 || c == lineTerminator_) {
            break;
        }
        // The other line-end character (of a CR LF pair) is dropped.
        if (c != '\n' && c != '\r') {
            token_.push_back(static_cast<char>(c));
        }
    }
    return token_.c_str();
}

const char* CTavrinStream::CurrentLine() {
    if (LineHasCharacters()) {
        for (;;) {
            int c = ReadRaw(false, false);
            if (c < 0 || c == lineTerminator_) {
                break;
            }
        }
    }
    KeepFinishedLine();
    return lineText_.data();
}

// ---- Writing ----

void CTavrinStream::PutByte(char c) {
    if (fill_ >= kBufferSize) {
        Flush();
    }
    buffer_[fill_++] = static_cast<unsigned char>(c);
}

void CTavrinStream::DiscardOutput() {
    fill_ = 0;
    column_ = 1;
}

void CTavrinStream::PutRaw(std::string_view text) {
    for (char c : text) {
        if (c == ' ' && column_ > kBreakColumn) {
            c = '\n';
        }
        PutByte(c);
        ++column_;
        if (c == '\n' || c == '\r') {
            column_ = 1;
        }
    }
}

void CTavrinStream::WriteString(const char* text) {
    WriteString(text == nullptr ? std::string_view() : std::string_view(text));
}

void CTavrinStream::PutBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        if (fill_ >= kBufferSize) {
            Flush();
        }
        std::size_t size = std::min(bytes.size(), kBufferSize - fill_);
        std::memcpy(buffer_.data() + fill_, bytes.data(), size);
        fill_ += size;
        bytes.remove_prefix(size);
    }
}

void CTavrinStream::WriteString(std::string_view text) {
    WriteToken(text, SaveStream::HasSpaces(text));
}

void CTavrinStream::WriteToken(std::string_view text, bool quoted) {
    // Most texts (words, numbers with their blank) need neither quotes nor escapes: copy them.
    std::size_t ordinary = 0;
    while (ordinary < text.size() &&
           kChars.plainWritten[static_cast<unsigned char>(text[ordinary])]) {
        ++ordinary;
    }
    bool endsInBlank = ordinary + 1 == text.size() && text[ordinary] == ' ';
    if (!quoted && (ordinary == text.size() ||
                    (endsInBlank && column_ + static_cast<int64_t>(ordinary) <= kBreakColumn))) {
        PutBytes(text.substr(0, ordinary));
        column_ += static_cast<int64_t>(text.size());
        PutByte(' ');
        return;
    }

    if (quoted) {
        PutByte('"');
    }
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == ' ' && column_ > kBreakColumn) {
            // The line break: inside quotes it reads back as a blank.
            c = '\n';
        } else if (kChars.escaped[byte] || (quoted && (c == '\n' || c == '\r'))) {
            // A line end inside a quoted text is escaped so that it reads back as itself; in an
            // unquoted text it can only be trailing white space, the token's separator.
            PutByte('\\');
        }
        PutByte(c);
        ++column_;
        if (c == '\n' || c == '\r') {
            column_ = 1;
        }
    }
    if (quoted) {
        PutByte('"');
        PutByte(' ');
    } else if (text.empty() || !IsSpace(static_cast<unsigned char>(text.back()))) {
        PutByte(' ');
    }
}

void CTavrinStream::WriteString(short listId, short index) {
    PutRaw(GetIndString(listId, index));
}
