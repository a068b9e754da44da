// UTF-8 validation for drawn text.
#include "platform/draw/TextUtf8.h"

#include "platform/core/Utf8.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

} // namespace

// A byte that starts no well-formed sequence is replaced alone, and scanning resumes at the next
// byte. So two stray bytes become two replacements, and the result is never shorter than the
// input.
std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            valid.append(kReplacement);
            ++at;
        } else {
            valid.append(text.substr(at, length));
            at += length;
        }
    }
    return valid;
}
