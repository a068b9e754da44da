// Tokens, typed reads and block skipping, and the token sources.
#include "geometry/Token.h"

#include "geometry/DesignUnits.h"
#include "platform/core/Clipboard.h"
#include "platform/core/FileError.h"
#include "platform/core/LStr255.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string_view>
#include <system_error>

namespace {

constexpr short kReadErrorList = 708;
constexpr short kBadInteger = 1;
constexpr short kBadNumber = 2;
constexpr short kOutOfRange = 4;
constexpr short kCannotOpen = 5;
constexpr short kCannotRead = 6;
constexpr short kEndsInsideBlock = 7;
constexpr short kOutOfMemory = 10;

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// strtod in the "C" locale, whatever the user's locale: the decimal point is always '.'.
double StrtodC(const char* text, char** end) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, end, cLocale);
}

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads the number at the start of [begin, end) when it is a plain decimal: an optional '-',
// digits with an optional '.' among or after them, at most 19 digits in all, not followed by an
// exponent, and its digits as a whole number at most 2^53. Both that whole number and the power
// of ten of its fraction are then exact doubles, so their quotient is the correctly rounded
// value, the very double from_chars and strtod give. `stop` is where the number ends. False
// (nothing set) for any other text, which the general conversion reads.
bool ReadPlainDecimal(const char* begin, const char* end, double& value, const char*& stop) {
    const char* at = begin;
    const bool negative = at < end && *at == '-';
    if (negative) {
        ++at;
    }
    // The digits' whole number wraps past 19 digits, which are refused below.
    uint64_t digits = 0;
    const char* const wholeStart = at;
    while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
        digits = digits * 10 + static_cast<uint64_t>(*at - '0');
        ++at;
    }
    std::ptrdiff_t count = at - wholeStart;
    std::ptrdiff_t fractionDigits = 0;
    if (at < end && *at == '.') {
        const char* const fractionStart = ++at;
        while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
            digits = digits * 10 + static_cast<uint64_t>(*at - '0');
            ++at;
        }
        fractionDigits = at - fractionStart;
        count += fractionDigits;
    }
    if (count == 0 || count > 19 || digits > (uint64_t{1} << 53) ||
        (at < end && (*at == 'e' || *at == 'E'))) {
        return false;
    }
    const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[fractionDigits];
    value = negative ? -magnitude : magnitude;
    stop = at;
    return true;
}

// Rounds a length in dots to the nearest dot (halves to even, as lrint does); false when the
// result does not fit in 32 bits or is not finite.
bool RoundToDots(double dots, int32_t& result) {
    double rounded = std::nearbyint(dots);
    if (!(rounded >= std::numeric_limits<int32_t>::min() &&
          rounded <= std::numeric_limits<int32_t>::max())) {
        return false;
    }
    result = static_cast<int32_t>(rounded);
    return true;
}

} // namespace

// ---- Token ----

bool Token::operator==(const char* keyword) const {
    std::string_view word = keyword == nullptr ? std::string_view() : std::string_view(keyword);
    if (!SameWord(TokenText(), word)) {
        return false;
    }
    // A quoted or escaped brace is data: it never stands for the delimiter.
    if ((word == "{" || word == "}") && TokenIsLiteral()) {
        return false;
    }
    return true;
}

bool Token::current() const {
    if (EndOfData()) {
        return false;
    }
    return !(TokenText() == "}" && !TokenIsLiteral());
}

bool Token::StartsAlpha() const {
    if (TokenText().empty()) {
        return false;
    }
    char c = TokenText()[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void Token::LowerCase() {
    for (char& c : MutableTokenText()) {
        c = AsciiLower(c);
    }
}

bool Token::AtEnd() const {
    return EndOfData() && length() == 0;
}

void Token::FailCut() const {
    Fail(ReadError(kReadErrorList, kEndsInsideBlock, ""));
}

void Token::FailOutOfMemory() const {
    Fail(ReadError(kReadErrorList, kOutOfMemory));
}

void Token::Expect(const char* delimiter) {
    ++*this;
    if (*this == delimiter) {
        return;
    }
    if (AtEnd()) {
        FailCut();
    }
    FailSyntax();
}

std::string Token::NextValue() {
    ++*this;
    if (AtEnd()) {
        FailCut();
    }
    if (*this == "{" || *this == "}") {
        FailSyntax();
    }
    return (*this)();
}

void Token::FailSyntax() const {
    Fail(SyntaxError((*this)()));
}

int Token::ParseInt() const {
    const std::string_view text = TokenText();
    std::size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::size_t firstDigit = i;
    int64_t magnitude = 0;
    bool tooLarge = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > int64_t{1} << 31) {
            // Keep reading the digits, but stop growing: the value is already out of range.
            tooLarge = true;
            magnitude = int64_t{1} << 31;
        }
    }
    if (i == firstDigit) {
        Fail(ReadError(kReadErrorList, kBadInteger, (*this)()));
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (tooLarge || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min()) {
        Fail(ReadError(kReadErrorList, kOutOfRange, (*this)()));
    }
    return static_cast<int>(value);
}

double Token::ParseDouble(std::size_t* used, short errorItem) const {
    const std::string_view text = TokenText();
    const char* begin = text.data();
    const char* end = begin + text.size();
    double value = 0.0;
    const char* stop = nullptr;
    if (!ReadPlainDecimal(begin, end, value, stop)) {
        const char* start = begin;
        while (start < end && IsAsciiSpace(*start)) {
            ++start;
        }
        const char* numberStart = start;
        // from_chars takes a '-' but not a '+'.
        if (start < end && *start == '+' && start + 1 < end && start[1] != '-' && start[1] != '+') {
            ++numberStart;
        }
        auto [numberEnd, error] = std::from_chars(numberStart, end, value);
        if (error == std::errc::invalid_argument) {
            Fail(ReadError(kReadErrorList, errorItem, (*this)()));
        }
        if (error == std::errc::result_out_of_range) {
            // Too large or too small for a double: strtod tells the two apart (a tiny value
            // reads as its nearest, possibly zero; a huge one as infinity, refused below).
            char* strtodEnd = nullptr;
            value = StrtodC(start, &strtodEnd);
        }
        stop = numberEnd;
    }
    if (!std::isfinite(value)) {
        Fail(ReadError(kReadErrorList, kOutOfRange, (*this)()));
    }
    if (used != nullptr) {
        *used = static_cast<std::size_t>(stop - begin);
    }
    return value;
}

int Token::CurrentInt() {
    return ParseInt();
}

int Token::NextInt() {
    NextToken(false);
    return CurrentInt();
}

int Token::NextLineInt() {
    NextLine();
    return CurrentInt();
}

double Token::Double() {
    return ParseDouble(nullptr, kBadNumber);
}

double Token::NextDouble() {
    NextToken(false);
    return Double();
}

double Token::NextLineDouble() {
    NextLine();
    return Double();
}

int32_t Token::DotCount() {
    const std::string_view text = TokenText();
    std::size_t used = 0;
    double number = ParseDouble(&used, kBadInteger);
    char unit = used < text.size() ? text[used] : '\0';
    double dotsPerUnit = DesignUnits::DotsPerMil();
    if (unit == 'm') {
        dotsPerUnit = DesignUnits::DotsPerMM();
    } else if (unit == 'p') {
        dotsPerUnit = DesignUnits::DotsPerPt();
    }
    int32_t dots = 0;
    if (!RoundToDots(number * dotsPerUnit, dots)) {
        Fail(ReadError(kReadErrorList, kOutOfRange, (*this)()));
    }
    return dots;
}

int32_t Token::NextDotCount() {
    NextToken(false);
    return DotCount();
}

int32_t Token::NextNonNegativeDotCount() {
    const int32_t length = NextDotCount();
    if (length < 0) {
        Fail(ReadError(kReadErrorList, kOutOfRange, (*this)()));
    }
    return length;
}

int32_t Token::NextPositiveDotCount() {
    const int32_t length = NextDotCount();
    if (length <= 0) {
        Fail(ReadError(kReadErrorList, kOutOfRange, (*this)()));
    }
    return length;
}

void Token::SkipToBlockEnd() {
    auto isOpen = [this] { return TokenText() == "{" && !TokenIsLiteral(); };
    auto isClose = [this] { return TokenText() == "}" && !TokenIsLiteral(); };
    if (isClose()) {
        return;
    }
    // A text cut off inside a block is refused rather than taken as a whole block.
    auto failTruncated = [this] { Fail(ReadError(kReadErrorList, kEndsInsideBlock, "")); };
    if (EndOfData()) {
        if (isOpen()) {
            failTruncated();
        }
        return;
    }
    // Counted, not recursive: a text of many nested braces cannot exhaust the stack.
    int64_t depth = 0;
    for (;;) {
        NextToken(false);
        if (isOpen()) {
            ++depth;
        } else if (isClose()) {
            if (depth == 0) {
                return;
            }
            --depth;
        }
        if (EndOfData()) {
            failTruncated();
        }
    }
}

void Token::IgnoreBlock() {
    SkipToBlockEnd();
    NextToken(false);
}

void Token::FlushBlock() {
    SkipToBlockEnd();
}

// ---- FileToken ----

platform::FileByteSource FileToken::Open(const std::filesystem::path& path) {
    try {
        return platform::FileByteSource(path);
    } catch (const platform::FileError& error) {
        throw ReadError(kReadErrorList, kCannotOpen, std::strerror(error.ErrorNumber()));
    }
}

FileToken::FileToken(const std::filesystem::path& path) : source_(Open(path)) {}

std::size_t FileToken::ReadData(char* buffer, std::size_t count) {
    if (endOfFile_) {
        return 0;
    }
    std::size_t got = 0;
    try {
        got = source_.Read(buffer, count);
    } catch (const platform::FileError& error) {
        // The data already delivered are not trusted to be the whole text: refuse, do not stop
        // silently at the failure.
        Fail(ReadError(kReadErrorList, kCannotRead, std::strerror(error.ErrorNumber())));
    }
    if (got < count) {
        endOfFile_ = true;
    }
    return got;
}

// ---- ScrapToken ----

ScrapToken::ScrapToken()
    : text_(platform::Clipboard::Current().GetData(platform::kTextFlavour).value_or("")) {}

std::size_t ScrapToken::ReadData(char* buffer, std::size_t count) {
    std::size_t size = std::min(text_.size() - offset_, count);
    std::memcpy(buffer, text_.data() + offset_, size);
    offset_ += size;
    return size;
}

// ---- StringToken ----

StringToken::StringToken(const unsigned char* lengthPrefixed) : text_(lengthPrefixed) {}

StringToken::StringToken(const LStr255& text) : text_(text.StringPtr()) {}

std::size_t StringToken::ReadData(char* buffer, std::size_t count) {
    if (text_ == nullptr) {
        return 0;
    }
    std::size_t size = std::min(std::size_t{text_[0]} - offset_, count);
    std::memcpy(buffer, text_ + 1 + offset_, size);
    offset_ += size;
    return size;
}

// ---- CStringToken ----

CStringToken::CStringToken(const char* text) : text_(text) {}

std::size_t CStringToken::ReadData(char* buffer, std::size_t count) {
    if (text_ == nullptr) {
        return 0;
    }
    // The text's end is found a buffer at a time, while the bytes are at hand for the copy.
    const std::size_t size = strnlen(text_ + offset_, count);
    std::memcpy(buffer, text_ + offset_, size);
    offset_ += size;
    return size;
}
