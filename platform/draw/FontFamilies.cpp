// The installed font families, from fontconfig.
#include "platform/draw/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace platform {
namespace {

// Deleters for std::unique_ptr, so that each fontconfig object is destroyed on every return from
// InstalledFontFamilies, the early one included.
struct PatternCloser {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetCloser {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetCloser {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

} // namespace

std::vector<std::string> InstalledFontFamilies() {
    std::unique_ptr<FcPattern, PatternCloser> pattern(FcPatternCreate());
    // The object set names the one property FcFontList reports for each font, its family.
    // FcObjectSetBuild's argument list ends with a null pointer, which needs the cast to the
    // argument type.
    std::unique_ptr<FcObjectSet, ObjectSetCloser> objects(
        FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
    if (!pattern || !objects) {
        return {};
    }
    // Limits the list to scalable fonts; a pattern with no other property matches every font.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // A null configuration means fontconfig's current one. A null result skips the loop, so the
    // function returns an empty list.
    std::unique_ptr<FcFontSet, FontSetCloser> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()));
    std::vector<std::string> families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // A font may carry its family in several languages; the first name is the usual one.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
            families.emplace_back(reinterpret_cast<const char*>(family));
        }
    }
    // Styles of one family each report the same name. Sorting brings equal names together so that
    // std::unique can drop the repeats: {Sans, Mono, Sans} becomes {Mono, Sans}.
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

} // namespace platform
