// Tests of the clipboard interface and its in-memory implementation.
#include "platform/core/HeadlessClipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Clipboard;
using platform::MakeFlavour;

TEST(ClipboardTest, FlavoursAreFourCharacterCodes) {
    static_assert(platform::kTextFlavour == 0x54455854u);
    // MakeFlavour puts the first character in the highest byte: 'P' (0x50) leads and the trailing
    // space (0x20) is the lowest byte.
    EXPECT_EQ(MakeFlavour("PNG "), 0x504E4720u);
}

TEST(ClipboardTest, HoldsFlavoursUntilCleared) {
    platform::ScopedHeadlessClipboard scoped;
    Clipboard& clipboard = Clipboard::Current();
    EXPECT_FALSE(clipboard.HasData(platform::kTextFlavour));
    // The explicit length keeps the embedded NUL; GetData must return all six bytes, not stop at
    // the NUL.
    clipboard.SetData(platform::kTextFlavour, std::string("Part\0x", 6));
    clipboard.SetData(MakeFlavour("SVG "), "<svg/>");
    EXPECT_EQ(clipboard.GetData(platform::kTextFlavour), std::string("Part\0x", 6));
    EXPECT_EQ(clipboard.GetData(MakeFlavour("SVG ")), "<svg/>");
    // Setting an empty value replaces the text rather than removing the flavour.
    clipboard.SetData(platform::kTextFlavour, "");
    EXPECT_EQ(clipboard.GetData(platform::kTextFlavour), "");
    EXPECT_TRUE(clipboard.HasData(platform::kTextFlavour)) << "empty text is still text";
    // One Clear drops every flavour at once.
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasData(platform::kTextFlavour));
    EXPECT_FALSE(clipboard.HasData(MakeFlavour("SVG ")));
}

TEST(ClipboardTest, HoldsTextOnlyForTextThatIsNotEmpty) {
    platform::ScopedHeadlessClipboard scoped;
    Clipboard& clipboard = Clipboard::Current();
    struct Case {
        const char* name;
        platform::ScrapFlavour flavour;
        std::string bytes;
        bool holdsText;
    };
    const Case cases[] = {
        {"text", platform::kTextFlavour, "Path", true},
        {"one NUL byte", platform::kTextFlavour, std::string(1, '\0'), true},
        {"empty text", platform::kTextFlavour, "", false},
        {"a picture only", platform::kPNGFlavour, "\x89PNG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first so each case sees only its own flavour.
        clipboard.Clear();
        clipboard.SetData(c.flavour, c.bytes);
        // HoldsText is stricter than HasData: empty text counts as no text, while a single NUL
        // byte counts because its length is one.
        EXPECT_EQ(clipboard.HoldsText(), c.holdsText);
    }
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HoldsText());
}

TEST(ClipboardTest, InstallingRestoresThePreviousClipboard) {
    Clipboard* builtIn = &Clipboard::Current();
    {
        platform::ScopedHeadlessClipboard scoped;
        Clipboard::Current().SetData(platform::kTextFlavour, "scoped");
        EXPECT_EQ(&Clipboard::Current(), &*scoped);
    }
    EXPECT_EQ(&Clipboard::Current(), builtIn);
    // The scoped write went only to the headless clipboard, never to the built-in one.
    EXPECT_NE(builtIn->GetData(platform::kTextFlavour), "scoped");
}

} // namespace
