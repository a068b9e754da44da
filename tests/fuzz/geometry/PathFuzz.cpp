// Fuzz target: reads arbitrary bytes as path text. The record is skipped as the design reader
// skips it; its leg is read as a part type's web, written, read back and compared; every object
// made must be freed again, whatever the input.
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Frees a web with its copper, and checks that nothing of it is left alive.
void Free(PegWeb* web) {
    web->DeleteWeb();
    delete web;
}

void ExpectNothingAlive() {
    if (LayerPeg::Count() != 0 || Trace::Count() != 0 || PegWeb::Count() != 0) {
        std::abort();
    }
}

// Reads a part type's web from `text` as the part-type reader does: "{", the root's x and y,
// then the rest of the leg. Null when the text does not start a web; throws ReadError.
PegWeb* ReadPartWeb(Token& token) {
    if (!(token == "{")) {
        return nullptr;
    }
    const int32_t x = token.NextDotCount();
    const int32_t y = token.NextDotCount();
    auto* root = new LayerPeg;
    root->SetPosition(x, y);
    auto* web = new PegWeb(*root, 'L', 1);
    try {
        root->ReadWebLeg(token, 0, 0);
    } catch (const ReadError&) {
        // What was joined before the error is the web's: freed with it.
        Free(web);
        throw;
    }
    return web;
}

void SkipRecord(const std::string& body) {
    const std::string record = "Path " + body;
    CStringToken token(record.c_str());
    ++token;
    try {
        PegWeb::Ignore(token);
    } catch (const ReadError&) {
        // A malformed record is refused; nothing else may escape.
    }
}

void RoundTrip(const std::string& body) {
    CStringToken token(body.c_str());
    ++token;
    PegWeb* web = nullptr;
    try {
        web = ReadPartWeb(token);
    } catch (const ReadError&) {
        ExpectNothingAlive();
        return;
    }
    if (web == nullptr) {
        return;
    }
    StringSave out;
    web->Write(out, true);
    const std::string written = out.Text();

    // What was written reads back whole, equal, and writes the same text again.
    CStringToken back(written.c_str());
    ++back; // "Path"
    ++back; // the layer word
    ++back;
    PegWeb* copy = nullptr;
    try {
        copy = ReadPartWeb(back);
    } catch (const ReadError&) {
        std::abort();
    }
    if (copy == nullptr || !(*copy == *web)) {
        std::abort();
    }
    StringSave again;
    copy->Write(again, true);
    if (again.Text() != written) {
        std::abort();
    }
    Free(copy);
    Free(web);
    ExpectNothingAlive();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    SkipRecord(body);
    RoundTrip(body);
    return 0;
}
