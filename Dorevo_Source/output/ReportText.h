// The text of one field of a fabrication report (test netlist, bill of materials, pick-and-place).
#pragma once

#include <string>
#include <string_view>

// The text with every control character replaced by one blank: the ASCII controls (tab, CR and
// LF among them), DEL, and the C1 controls as UTF-8 writes them (two bytes, 0xC2 then 0x80 to
// 0x9F). A user's name or value then stays one field of a tab-separated line, and one run of
// columns of a fixed-column record, whatever it holds. Other bytes are kept as they are.
inline std::string ReportField(std::string_view text) {
    std::string field;
    field.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            field += ' ';
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            field += ' ';
            ++i;
        } else {
            field += text[i];
        }
    }
    return field;
}
