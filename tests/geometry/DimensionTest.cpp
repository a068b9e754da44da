// Tests of lengths: the file form, the dialog form, the dialog parser and their round trips.
#include "geometry/Dimension.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "platform/core/LStr255.h"

#include "support/DecimalCommaLocale.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

std::string Printed(int32_t dots) {
    StringSave out;
    out << Dimension(dots);
    return out.Text();
}

std::string DialogText(int32_t dots) {
    LStr255 text;
    Dimension(dots).MakeStr(text);
    return text.ToString();
}

int32_t Parsed(const std::string& field) {
    return Dimension(LStr255(field)).IntValue();
}

struct FormCase {
    const char* name;
    int32_t dots;
    const char* file;
    const char* dialog;
};

const FormCase kForms[] = {
    {"whole mils", 12700, "5 ", "5 mils"},
    {"tenths of a mil", 1270, "0.5 ", "0.5 mils"},
    {"whole points", 35278, "1p ", "1 pt"},
    {"whole millimetres", 100000, "1m ", "1 mm"},
    {"hundredths of a millimetre", 150000, "1.50m ", "1.50 mm"},
    {"finest millimetres", 12345, "0.12345m ", "0.12345 mm"},
    {"100 mils are mils, not millimetres", 254000, "100 ", "100 mils"},
    {"points before millimetres", 1763900000, "50000p ", "50000 pt"},
    {"zero", 0, "0 ", "0 mils"},
    {"one dot", 1, "0.00001m ", "0.00001 mm"},
    {"negative mils", -12700, "-5 ", "-5 mils"},
    {"negative tenths", -1270, "-0.5 ", "-0.5 mils"},
    {"negative points", -35278, "-1p ", "-1 pt"},
    {"negative hundredths", -150000, "-1.50m ", "-1.50 mm"},
    {"negative finest", -12345, "-0.12345m ", "-0.12345 mm"},
    {"largest length", kMax, "21474.83647m ", "21474.83647 mm"},
    {"smallest length", kMin, "-21474.83648m ", "-21474.83648 mm"},
};

TEST(DimensionTest, PrintsTheFileForm) {
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printed(c.dots), c.file);
    }
}

TEST(DimensionTest, MakesTheDialogForm) {
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DialogText(c.dots), c.dialog);
    }
}

TEST(DimensionTest, WritesAsOneTokenAmongOthers) {
    StringSave out;
    out << "Width" << Dimension(1270) << Dimension(-150000) << "End\n";
    EXPECT_EQ(out.Text(), "Width 0.5 -1.50m End\n");
}

TEST(DimensionTest, ParsesDialogFields) {
    struct Case {
        const char* name;
        const char* field;
        int32_t dots;
    };
    const Case cases[] = {
        {"millimetres", "0.5 mm", 50000},
        {"mils", "20 mils", 50800},
        {"points", "12 pt", 423336},
        {"a bare number has no unit", "20", 0},
        {"the word must be mils", "3 mil", 0},
        {"unit glued to the number", "1mm", 100000},
        {"leading blanks and a sign", "  -2.5 mils", -6350},
        {"mils wins over mm", "0.5 mm mils", 1270},
        {"mm wins over pt", "2 pt mm", 200000},
        {"rounded to the nearest dot", "0.123456 mm", 12346},
        {"rounded down to the nearest dot", "0.123454 mm", 12345},
        {"no number at the start", "mm 3", 0},
        {"empty field", "", 0},
        {"beyond the range is held at its end", "1e9 mm", kMax},
        {"beyond the range below", "-1e9 mils", kMin},
        {"infinity names no length", "inf mm", 0},
        {"not a number names no length", "nan mils", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parsed(c.field), c.dots);
    }
}

// Lengths over the whole 32-bit range: the ends, each divisibility class with its neighbours,
// and a deterministic spread of values.
std::vector<int32_t> SampleLengths() {
    std::vector<int32_t> lengths = {0, 1, -1, kMin, kMin + 1, kMax, kMax - 1};
    for (int32_t unit : {2540, 254, 35278, 100000, 1000}) {
        for (int64_t multiple :
             {int64_t{1}, int64_t{7}, int64_t{-3}, int64_t{kMax / unit}, -int64_t{kMax / unit}}) {
            int64_t dots = multiple * unit;
            for (int64_t near : {dots - 1, dots, dots + 1}) {
                if (near >= kMin && near <= kMax) {
                    lengths.push_back(static_cast<int32_t>(near));
                }
            }
        }
    }
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 60000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        auto value = static_cast<uint32_t>(state >> 32);
        // Every fourth value is small, where most board lengths are.
        lengths.push_back(i % 4 == 0 ? static_cast<int32_t>(value % 2000001) - 1000000
                                     : static_cast<int32_t>(value));
    }
    return lengths;
}

TEST(DimensionTest, FileFormReadsBackToTheSameDots) {
    std::vector<int32_t> lengths = SampleLengths();
    StringSave out;
    for (int32_t dots : lengths) {
        out << Dimension(dots);
    }
    CStringToken token(out.String());
    for (int32_t dots : lengths) {
        ASSERT_EQ(token.NextDotCount(), dots) << "printed as " << Printed(dots);
    }
}

TEST(DimensionTest, DialogFormParsesBackToTheSameDots) {
    for (int32_t dots : SampleLengths()) {
        ASSERT_EQ(Parsed(DialogText(dots)), dots) << "shown as " << DialogText(dots);
    }
}

TEST(DimensionTest, TextFormsDoNotFollowTheLocale) {
    TemporaryFolder folder;
    ScopedDecimalCommaLocale commaLocale(folder.Path());
    if (!commaLocale.Active()) {
        GTEST_SKIP() << "no locale with a decimal comma here";
    }
    {
        char formatted[16];
        std::snprintf(formatted, sizeof formatted, "%.1f", 0.5);
        EXPECT_STREQ(formatted, "0,5") << "the locale does not use a decimal comma";
    }

    EXPECT_EQ(Printed(1270), "0.5 ");
    EXPECT_EQ(Printed(150000), "1.50m ");
    EXPECT_EQ(DialogText(12345), "0.12345 mm");
    EXPECT_EQ(Parsed("0.5 mm"), 50000);
    EXPECT_EQ(Parsed("2.5 mils"), 6350);
}

} // namespace
