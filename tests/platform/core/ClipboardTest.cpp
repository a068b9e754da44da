// Tests of the clipboard interface and its in-memory implementation.
#include "platform/core/HeadlessClipboard.h"

#include <gtest/gtest.h>

namespace {

using platform::Clipboard;
using platform::MakeFlavour;

TEST(ClipboardTest, FlavoursAreFourCharacterCodes) {
    static_assert(platform::kTextFlavour == 0x54455854u);
    EXPECT_EQ(MakeFlavour("PNG "), 0x504E4720u);
}

TEST(ClipboardTest, HoldsFlavoursUntilCleared) {
    platform::ScopedHeadlessClipboard scoped;
    Clipboard& clipboard = Clipboard::Current();
    EXPECT_FALSE(clipboard.HasData(platform::kTextFlavour));
    clipboard.SetData(platform::kTextFlavour, std::string("Part\0x", 6));
    clipboard.SetData(MakeFlavour("SVG "), "<svg/>");
    EXPECT_EQ(clipboard.GetData(platform::kTextFlavour), std::string("Part\0x", 6));
    EXPECT_EQ(clipboard.GetData(MakeFlavour("SVG ")), "<svg/>");
    clipboard.SetData(platform::kTextFlavour, "");
    EXPECT_EQ(clipboard.GetData(platform::kTextFlavour), "");
    EXPECT_TRUE(clipboard.HasData(platform::kTextFlavour)) << "empty text is still text";
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasData(platform::kTextFlavour));
    EXPECT_FALSE(clipboard.HasData(MakeFlavour("SVG ")));
}

TEST(ClipboardTest, InstallingRestoresThePreviousClipboard) {
    Clipboard* builtIn = &Clipboard::Current();
    {
        platform::ScopedHeadlessClipboard scoped;
        Clipboard::Current().SetData(platform::kTextFlavour, "scoped");
        EXPECT_EQ(&Clipboard::Current(), &*scoped);
    }
    EXPECT_EQ(&Clipboard::Current(), builtIn);
    EXPECT_NE(builtIn->GetData(platform::kTextFlavour), "scoped");
}

} // namespace
