// The clipboard: data of one or more flavours, each named by a four-character code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A clipboard flavour, a four-character code such as 'TEXT'.
using ScrapFlavour = std::uint32_t;

constexpr ScrapFlavour MakeFlavour(const char (&code)[5]) {
    return (static_cast<ScrapFlavour>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<ScrapFlavour>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<ScrapFlavour>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<ScrapFlavour>(static_cast<unsigned char>(code[3]));
}

// Plain text: the bytes of a stored text (UTF-8, LF line ends).
inline constexpr ScrapFlavour kTextFlavour = MakeFlavour("TEXT");
// A picture of the board: the bytes of a PNG file and of an SVG document.
inline constexpr ScrapFlavour kPNGFlavour = MakeFlavour("PNGf");
inline constexpr ScrapFlavour kSVGFlavour = MakeFlavour("SVG ");

// The system clipboard. Clear empties it; SetData adds (or replaces) one flavour, so a copy puts
// several flavours of the same content after one Clear. Data are bytes held in a std::string.
// One clipboard is installed at a time; until a backend installs its own, a process-wide
// HeadlessClipboard holds the data. The installer keeps ownership and must uninstall before
// destroying it.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    virtual void Clear() = 0;
    virtual void SetData(ScrapFlavour flavour, std::string bytes) = 0;
    // The data of `flavour`, or nothing when the clipboard holds no such flavour.
    virtual std::optional<std::string> GetData(ScrapFlavour flavour) const = 0;
    bool HasData(ScrapFlavour flavour) const { return GetData(flavour).has_value(); }
    // Whether the clipboard offers text that is not empty, answered at once for a menu's
    // enabling: from memory for what this program put there, and for another program's offer
    // from the types it announced (its bytes are not read, so announced text counts as some).
    // By default the text is read: a clipboard that holds its data in memory need not override.
    virtual bool HoldsText() const;

    static Clipboard& Current();
    // Installs `clipboard` (nullptr: the built-in headless one) and returns the one it replaces.
    static Clipboard* Install(Clipboard* clipboard);
};

} // namespace platform
