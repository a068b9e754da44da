// Fuzz target: tokenizes arbitrary bytes with every kind of read, then writes the tokens and reads
// them back.
#include "TokenReads.h"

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
    tokenfuzz::ReadAll(cString, data, size);

    LStr255 pascal(bytes);
    StringToken fromPascal(pascal);
    tokenfuzz::ReadAll(fromPascal, data, size);

    // The clipboard keeps NUL bytes, so this source sees the whole input.
    platform::ScopedHeadlessClipboard clipboard;
    clipboard->SetData(platform::kTextFlavour, bytes);
    ScrapToken scrap;
    tokenfuzz::ReadAll(scrap, data, size);

    RoundTrip(bytes.c_str());
    return 0;
}
