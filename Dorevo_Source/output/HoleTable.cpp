// Numbering and marking the sizes of the drilled holes.
#include "output/HoleTable.h"

#include "geometry/TvError.h"

#include <string>
#include <string_view>

namespace {

// The marks of the sizes that are not the most frequent, in table order. After 'Z' the marks go
// on with letters and digits rather than the characters that follow 'Z', which DXF readers take
// as text codes.
constexpr std::string_view kMarks =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

int ToolNumber(const HoleTable& holes, int signedSize) {
    int tool = 1;
    for (const auto& [size, count] : holes) {
        if (size == signedSize) {
            return tool;
        }
        ++tool;
    }
    return 0;
}

HoleMarks MarkHoles(const HoleTable& holes) {
    HoleMarks marks;
    if (holes.empty()) {
        return marks;
    }
    if (holes.size() > kMarks.size() + 1) {
        const std::string reason = std::to_string(holes.size()) + " hole sizes, more than the " +
                                   std::to_string(kMarks.size() + 1) + " the drawing can mark";
        throw WriteError(reason.c_str());
    }
    auto blank = holes.begin();
    for (auto entry = holes.begin(); entry != holes.end(); ++entry) {
        if (entry->second > blank->second) {
            blank = entry;
        }
    }
    std::size_t next = 0;
    for (auto entry = holes.begin(); entry != holes.end(); ++entry) {
        marks[entry->first] = entry == blank ? ' ' : kMarks[next++];
    }
    return marks;
}
