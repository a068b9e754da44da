// Character reading with line tracking, tokenizing, and the buffered output of the text syntax.
#include "geometry/CTavrinStream.h"

#include "geometry/SaveStream.h"
#include "geometry/TvError.h"
#include "platform/core/StringLists.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        // A NUL ends every run: the data never hold one (they end before it), and the byte just
        // past the data in the buffer is one.
        for (int c = 1; c < 256; ++c) {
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

// The bytes that may end a run of ordinary characters, as a bit mask of the 64 bytes from `data`
// (bit i for data[i]): every byte up to the blank (NUL, the white space and the other control
// characters), '"', '#', '\\' and '}'. The control characters other than white space are ordinary,
// so a run they end is not a usual token: the caller leaves it to the general reader.
std::uint64_t RunEndMask(const unsigned char* data) {
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i hash = _mm_set1_epi8('#');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i closing = _mm_set1_epi8('}');
    std::uint64_t mask = 0;
    for (int block = 0; block < 4; ++block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * block));
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes);
        const __m128i marks =
            _mm_or_si128(_mm_or_si128(low, _mm_cmpeq_epi8(bytes, quote)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, hash),
                                      _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash),
                                                   _mm_cmpeq_epi8(bytes, closing))));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(marks)))
                << (16 * block);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        const unsigned char c = data[i];
        if (c <= ' ' || c == '"' || c == '#' || c == '\\' || c == '}') {
            mask |= std::uint64_t{1} << i;
        }
    }
    return mask;
#endif
}

// Grows the token storage to at least `needed` bytes, at least doubling it.
[[gnu::noinline]] void GrowTokenStorage(std::vector<char>& storage, std::size_t needed) {
    storage.resize(std::max(needed, 2 * storage.size()));
}

// Past this column a blank of the output becomes a line end.
constexpr int kBreakColumn = 70;

constexpr short kReadErrorList = 708;
constexpr short kTokenTooLong = 9;

} // namespace

// The token storage holds from the start any token the usual path takes (at most a buffer), so
// that path never checks its room.
CTavrinStream::CTavrinStream() : token_(kBufferSize + 1 + kCopyStep) {}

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
    ForgetRunEnds();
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
    buffer_[end_] = 0;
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

void CTavrinStream::ClearToken() {
    tokenLength_ = 0;
    token_[0] = '\0';
}

void CTavrinStream::ReserveToken(std::size_t count) {
    const std::size_t needed = tokenLength_ + count + 1 + kCopyStep;
    if (needed > token_.size()) {
        GrowTokenStorage(token_, needed);
    }
}

void CTavrinStream::PushToToken(char c) {
    ReserveToken(1);
    token_[tokenLength_++] = c;
    token_[tokenLength_] = '\0';
}

void CTavrinStream::AppendRunToToken(std::size_t start, std::size_t count) {
    ReserveToken(count);
    // In steps of kCopyStep bytes: both the buffer and the storage have the room past the run.
    char* to = token_.data() + tokenLength_;
    const unsigned char* from = buffer_.data() + start;
    for (std::size_t done = 0; done < count; done += kCopyStep) {
        std::memcpy(to + done, from + done, kCopyStep);
    }
    tokenLength_ += count;
    token_[tokenLength_] = '\0';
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

void CTavrinStream::TakeLineEnd() {
    FinishLine(position_);
    ++position_;
    ++line_;
    previousColumn_ = column_;
    column_ = 1;
    echoLength_ = 0;
    lineStart_ = position_;
    justEndedLine_ = true;
    pairedLineEnd_ = false;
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
        TakeLineEnd();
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
    ForgetRunEnds();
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

void CTavrinStream::SkipBlanksAndLineEnds(bool stop) {
    for (;;) {
        std::size_t at = position_;
        while (at < end_ && (buffer_[at] == ' ' || buffer_[at] == '\t')) {
            ++at;
        }
        if (at > position_) {
            column_ += static_cast<int64_t>(at - position_);
            position_ = at;
            justEndedLine_ = false;
        }
        if (stop || at >= end_ || buffer_[at] != lineTerminator_) {
            return;
        }
        TakeLineEnd();
    }
}

[[gnu::always_inline]] inline std::size_t CTavrinStream::ScanRunEnd(std::size_t from) {
    if (from - runEndsAt_ < 64) {
        from = runEndsAt_ + 64;
    }
    for (;;) {
        runEndsAt_ = from;
        runEnds_ = RunEndMask(buffer_.data() + from);
        if (runEnds_ != 0) {
            return from + static_cast<std::size_t>(__builtin_ctzll(runEnds_));
        }
        from += 64;
    }
}

// Inlined into its callers: the usual token costs no call of its own. Its rarer steps, and any
// other token, are calls in tail position (the usual path keeps nothing across a call, so it
// saves no registers).
[[gnu::always_inline]] inline const char* CTavrinStream::TakeOrdinaryToken() {
    // Kept in locals and stored once: the token's bytes are written through a char pointer,
    // which would make the compiler reload every member after each store.
    const unsigned char* const data = buffer_.data();
    const std::size_t end = end_;
    const int terminator = lineTerminator_;
    // The scans need no bound: the NUL just past the data stops them.
    std::size_t at = position_;
    if (data[at] == ' ' || data[at] == '\t') {
        const std::size_t blanks = at;
        do {
            ++at;
        } while (data[at] == ' ' || data[at] == '\t');
        column_ += static_cast<int64_t>(at - blanks);
        justEndedLine_ = false;
    }
    position_ = at;
    if (at < end && data[at] == terminator) {
        return TokenAfterLineEnd();
    }

    const unsigned char first = data[at];
    if (first == '{') {
        tokenLine_ = line_;
        tokenColumn_ = column_;
        token_[0] = '{';
        token_[1] = '\0';
        tokenLength_ = 1;
        tokenLiteral_ = false;
        ++position_;
        ++column_;
        justEndedLine_ = false;
        atTokenStart_ = false;
        return token_.data();
    }
    // A "}" first is the first character of the token like any ordinary one ("}" alone, or
    // glued to the word after it).
    if (!kChars.plain[first] && first != '}') {
        return NextAnyToken(false);
    }
    const std::size_t runEnd = RunEnd(at + 1);
    if (runEnd >= end) {
        // The token may go on in the next buffer.
        return NextAnyToken(false);
    }
    const unsigned char next = data[runEnd];
    const bool blank = next == ' ' || next == '\t';
    if (!blank && next != '}' && next != terminator) {
        return NextAnyToken(false);
    }
    // At most a buffer long: far below kMaxTokenLength, and within the token storage's room.
    const std::size_t length = runEnd - at;
    const int64_t column = column_;
    tokenLine_ = line_;
    tokenColumn_ = column;
    char* const to = token_.data();
    for (std::size_t done = 0; done < length; done += kCopyStep) {
        std::memcpy(to + done, data + at + done, kCopyStep);
    }
    to[length] = '\0';
    tokenLength_ = length;
    tokenLiteral_ = false;
    justEndedLine_ = false;
    atTokenStart_ = false;
    if (blank) {
        position_ = runEnd + 1;
        column_ = column + static_cast<int64_t>(length) + 1;
        return to;
    }
    position_ = runEnd;
    column_ = column + static_cast<int64_t>(length);
    if (next == '}') {
        return to;
    }
    return TakeLineEndAfterToken();
}

const char* CTavrinStream::TakeLineEndAfterToken() {
    TakeLineEnd();
    return TokenData();
}

const char* CTavrinStream::TokenAfterLineEnd() {
    SkipBlanksAndLineEnds(false);
    // Past the white space no line end is next, so the usual path does not come back here.
    return TakeOrdinaryToken();
}

const char* CTavrinStream::NextToken(bool stopAtLineEnd) {
    if (stopAtLineEnd || inQuotes_) {
        return NextAnyToken(stopAtLineEnd);
    }
    return TakeOrdinaryToken();
}

const char* CTavrinStream::NextAnyToken(bool stopAtLineEnd) {
    ClearToken();
    tokenLiteral_ = false;
    atTokenStart_ = true;

    // Skip white space: blanks, tabs and line ends straight from the buffer, anything else
    // through ReadCode. `code` is -1 when the token begins with an ordinary character in the
    // buffer, which the first run below takes with the rest of its kind.
    int code = -1;
    for (;;) {
        // Inside quotes (a quoted token a stop at its line end cut) a line end is text.
        SkipBlanksAndLineEnds(stopAtLineEnd || inQuotes_);
        tokenLine_ = line_;
        tokenColumn_ = column_;
        if (position_ < end_ && !inQuotes_ && kChars.plain[buffer_[position_]] &&
            buffer_[position_] != '{') {
            code = -1;
            break;
        }
        code = ReadCode(stopAtLineEnd);
        if (code < 0) {
            atTokenStart_ = false;
            return TokenData();
        }
        if ((code & (kLiteral | kQuoteEnd)) != 0 || !IsSpace(code)) {
            break;
        }
    }
    if (code == '{') {
        atTokenStart_ = false;
        PushToToken('{');
        return TokenData();
    }
    if (code >= 0 && (code & kQuoteEnd) != 0) {
        // "" : an empty quoted token.
        atTokenStart_ = false;
        tokenLiteral_ = true;
        return TokenData();
    }

    for (;;) {
        if (code >= 0) {
            if ((code & kLiteral) != 0) {
                tokenLiteral_ = true;
            }
            PushToToken(static_cast<char>(code & 0xFF));
        }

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
            AppendRunToToken(position_, runEnd - position_);
            column_ += static_cast<int64_t>(runEnd - position_);
            position_ = runEnd;
            justEndedLine_ = false;
        }
        atTokenStart_ = false;
        // Checked once a run, at most a buffer past the limit.
        if (tokenLength_ > kMaxTokenLength) {
            FailTokenTooLong();
        }
        // The usual ends of an unquoted token, straight from the buffer: a blank or tab, or the
        // line terminator when not stopping there (taken), or a "}" (left to be read as the
        // next token).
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
            if (next == lineTerminator_ && !stopAtLineEnd) {
                TakeLineEnd();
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
    return TokenData();
}

const char* CTavrinStream::NextLine() {
    ClearToken();
    tokenLiteral_ = false;
    tokenLine_ = line_;
    tokenColumn_ = column_;
    for (;;) {
        std::size_t runEnd = position_;
        while (runEnd < end_ && buffer_[runEnd] != '\n' && buffer_[runEnd] != '\r') {
            ++runEnd;
        }
        if (runEnd > position_) {
            AppendRunToToken(position_, runEnd - position_);
            column_ += static_cast<int64_t>(runEnd - position_);
            position_ = runEnd;
            justEndedLine_ = false;
            if (tokenLength_ > kMaxTokenLength) {
                FailTokenTooLong();
            }
        }
        int c = ReadRaw(false, false);
        if (c < 0 || c == lineTerminator_) {
            break;
        }
        // The other line-end character (of a CR LF pair) is dropped.
        if (c != '\n' && c != '\r') {
            PushToToken(static_cast<char>(c));
        }
    }
    return TokenData();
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
