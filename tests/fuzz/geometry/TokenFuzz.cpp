// Fuzz target: tokenizes arbitrary bytes with every kind of read, then writes the tokens and reads
// them back.
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "platform/core/HeadlessClipboard.h"
#include "platform/core/LStr255.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs one typed read chosen by `selector`; read errors are the expected outcome for most input.
void ReadOne(Token& token, unsigned selector) {
    try {
        switch (selector % 12) {
        case 0:
            ++token;
            break;
        case 1:
            token.NextInt();
            break;
        case 2:
            token.NextDouble();
            break;
        case 3:
            token.NextDotCount();
            break;
        case 4:
            token.NextLine();
            break;
        case 5:
            token.NextLineInt();
            break;
        case 6:
            token.NextLineDouble();
            break;
        case 7:
            token.IgnoreBlock();
            break;
        case 8:
            token.FlushBlock();
            break;
        case 9:
            token.NextChar(selector & 16);
            break;
        case 10:
            token.NextToken(true);
            break;
        default:
            token.CurrentLine();
            break;
        }
    } catch (const ReadError&) {
    }
    (void)token.current();
    (void)token.GetLineNumber();
}

void ReadAll(Token& token, const uint8_t* data, std::size_t size) {
    // Bounded: every read consumes input or hits the end, but a read that stops at a line end
    // can repeat without consuming, so the loop count is capped.
    for (std::size_t i = 0; i < size + 8 && !token.EndOfData(); ++i) {
        ReadOne(token, data[i % (size == 0 ? 1 : size)]);
    }
}

// Writes every token of the text and checks that they read back the same.
void RoundTrip(const std::string& text) {
    std::vector<std::string> tokens;
    {
        CStringToken token(text.c_str());
        while (!(++token).EndOfData() || token.length() > 0) {
            std::string value(token(), token.length());
            std::size_t last = value.find_last_not_of(" \t\n\r\v\f");
            if (last != std::string::npos) {
                tokens.push_back(value.substr(0, last + 1));
            }
            if (token.EndOfData()) {
                break;
            }
        }
    }
    StringSave out;
    for (const std::string& value : tokens) {
        out << value;
    }
    CStringToken back(out.String());
    for (const std::string& value : tokens) {
        ++back;
        if (std::string(back(), back.length()) != value) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);

    CStringToken cString(bytes.c_str());
    ReadAll(cString, data, size);

    LStr255 pascal(bytes);
    StringToken fromPascal(pascal);
    ReadAll(fromPascal, data, size);

    // The clipboard keeps NUL bytes, so this source sees the whole input.
    platform::ScopedHeadlessClipboard clipboard;
    clipboard->SetData(platform::kTextFlavour, bytes);
    ScrapToken scrap;
    ReadAll(scrap, data, size);

    RoundTrip(bytes.c_str());
    return 0;
}
