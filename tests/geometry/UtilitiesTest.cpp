// Tests of the shared utilities: number texts, words, blanks, angles and scan-line inclusion.
#include "geometry/Utilities.h"

#include "platform/core/LStr255.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <list>
#include <string>

namespace {

// StrToFloat reads an optional sign, digits and one point, skipping blanks before the first digit,
// and stops at the first character that cannot continue the number: "1.2.3" gives 1.2, and "+-5"
// stops at the minus with nothing read, so zero.
TEST(UtilitiesTest, StrToFloat) {
    struct Case {
        const char* name;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"blank, sign, number and a letter", " -12.5x", -12.5},
        {"second point stops", "1.2.3", 1.2},
        {"sign after the start stops", "+-5", 0.0},
        {"white space after digits stops", "12 34", 12},
        {"white space after a sign is skipped", "- 5", -5},
        {"empty", "", 0.0},
        {"no digits", "abc", 0.0},
        {"point only", ".", 0.0},
        {"leading point", ".25", 0.25},
        {"trailing point", "7.", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LStr255 text(c.text);
        EXPECT_EQ(StrToFloat(text.StringPtr()), c.value);
    }
    // All 255 nines must be read, giving about 1e255; stopping a few digits early would fall below
    // 9e253.
    LStr255 manyDigits(std::string(255, '9'));
    EXPECT_GT(StrToFloat(manyDigits.StringPtr()), 9e253);
    // A lone minus gives negative zero, which equals 0.0, so signbit is what shows that the sign
    // was kept.
    LStr255 minus("-");
    EXPECT_TRUE(std::signbit(StrToFloat(minus.StringPtr())));
    EXPECT_EQ(StrToFloat(nullptr), 0.0);
}

// FloatToStr writes at most three decimals, trims trailing zeros and a bare point, and ends with
// one blank: 0.9996 rounds to 1.000 and shows as "1 ", and -0.0001 rounds to a zero shown without
// a sign. 1e17 is still written in full, while 1e300 takes exponent form.
TEST(UtilitiesTest, FloatToStr) {
    struct Case {
        const char* name;
        double value;
        std::string text;
    };
    const Case cases[] = {
        {"integral", 2.0, "2 "},
        {"one decimal", 2.5, "2.5 "},
        {"cut to three decimals", 0.1234, "0.123 "},
        {"rounded to three decimals", 0.9996, "1 "},
        {"negative", -12.25, "-12.25 "},
        {"tiny negative shows as zero", -0.0001, "0 "},
        {"large integral", 1e17, "100000000000000000 "},
        {"huge", 1e300, "1e+300 "},
        {"infinite", std::numeric_limits<double>::infinity(), "inf "},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "nan "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LStr255 text;
        FloatToStr(c.value, text.StringPtr());
        EXPECT_EQ(text.ToString(), c.text);
    }
}

// FloatToStr2 rounds each value to one decimal; 1.25 and 3.75 are exact ties and go to the even
// digit, giving 1.2 and 3.8.
TEST(UtilitiesTest, FloatToStr2) {
    struct Case {
        const char* name;
        double a;
        double b;
        std::string text;
    };
    const Case cases[] = {
        {"two integral", 10, -20, "10, -20 "},
        {"one decimal each", 1.25, 3.75, "1.2, 3.8 "},
        {"huge values stay bounded", 1e308, -1e308, "1e+308, -1e+308 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LStr255 text;
        FloatToStr2(c.a, c.b, text.StringPtr());
        EXPECT_EQ(text.ToString(), c.text);
    }
}

// 2.25 is an exact tie and goes to the even 2.2, as printf does, while 2.35 and -0.05 are stored
// slightly beyond their decimal values and so round outward to 2.4 and -0.1.
TEST(UtilitiesTest, FormatFixedMatchesPrintfRounding) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.5, 1, "0.5"},  {1.5, 2, "1.50"}, {0.12345, 5, "0.12345"},
        {2.25, 1, "2.2"}, {2.35, 1, "2.4"}, {-0.05, 1, "-0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char text[kNumberTextCapacity];
        FormatFixed(c.value, c.decimals, text);
        EXPECT_STREQ(text, c.text);
    }
}

// The width counts the minus sign, so -7 at width 4 gives "-007"; values wider than the width,
// such as 12345 and -9999999, are written whole and never cut.
TEST(UtilitiesTest, ZeroPaddedIntegersMatchPrintf) {
    struct Case {
        long long value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {0, 4, "0000"},  {7, 4, "0007"},      {1234, 4, "1234"}, {12345, 4, "12345"},
        {-7, 4, "-007"}, {-1234, 4, "-1234"}, {5, 0, "5"},       {0, 1, "0"},
        {99, 2, "99"},   {-5, 1, "-5"},       {42, 6, "000042"}, {-9999999, 3, "-9999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The digits must land after the text already in the string.
        std::string text = "A";
        AppendZeroPadded(text, c.value, c.width);
        EXPECT_EQ(text, std::string("A") + c.text);
    }
}

// Equivalent needs equal length and ignores only ASCII case; a prefix does not match, whichever
// word is the shorter.
TEST(UtilitiesTest, WordsAndBlanks) {
    EXPECT_TRUE(Equivalent("End", "END"));
    EXPECT_TRUE(Equivalent("end", "eNd"));
    EXPECT_FALSE(Equivalent("End", "Ends"));
    EXPECT_FALSE(Equivalent("End", "En"));
    EXPECT_FALSE(Equivalent("\xC9", "\xE9")) << "only ASCII letters fold";

    // LowerCase folds in place and touches only the ASCII capitals; a null pointer is accepted.
    char word[] = "MiXeD 9\xC9";
    LowerCase(word);
    EXPECT_STREQ(word, "mixed 9\xC9");
    LowerCase(nullptr);

    struct Case {
        const char* name;
        std::string text;
        bool pascalBlank;
        bool stringBlank;
    };
    // On a tab the two IsBlank forms differ: the StringPtr form counts only spaces as blank, and
    // the std::string form counts any white space.
    const Case cases[] = {
        {"empty", "", true, true},
        {"blanks", "   ", true, true},
        {"tab", " \t", false, true},
        {"letter", " a ", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LStr255 text(c.text);
        EXPECT_EQ(IsBlank(text.StringPtr()), c.pascalBlank);
        EXPECT_EQ(IsBlank(c.text), c.stringBlank);
    }
}

// The cut is at magnitude 0.1, which itself is not zero; NaN is not zero either.
TEST(UtilitiesTest, EssentiallyZero) {
    EXPECT_TRUE(EssentiallyZero(0.0));
    EXPECT_TRUE(EssentiallyZero(-0.0999));
    EXPECT_FALSE(EssentiallyZero(0.1));
    EXPECT_FALSE(EssentiallyZero(-0.1));
    EXPECT_FALSE(EssentiallyZero(std::numeric_limits<double>::quiet_NaN()));
}

// Angles are in degrees and are reduced by whole turns, so 360 * 1000001 + 90 acts as 90 and -810
// acts as -90, and every multiple of 90 must give exactly 0, 1 or -1.
TEST(UtilitiesTest, SineAndCosine) {
    struct Case {
        const char* name;
        double degrees;
        double sine;
        double cosine;
    };
    const Case cases[] = {
        {"zero", 0, 0, 1},
        {"right angle", 90, 1, 0},
        {"minus right angle", -90, -1, 0},
        {"half turn", 180, 0, -1},
        {"minus half turn", -180, 0, -1},
        {"450", 450, 1, 0},
        {"many turns", 360.0 * 1000001 + 90, 1, 0},
        {"negative turns", -720 - 90, -1, 0},
        {"thirty", 30, 0.5, std::sqrt(3.0) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.degrees == 30) {
            EXPECT_NEAR(Sine(c.degrees), c.sine, 1e-15);
            EXPECT_NEAR(Cosine(c.degrees), c.cosine, 1e-15);
        } else {
            EXPECT_EQ(Sine(c.degrees), c.sine);
            EXPECT_EQ(Cosine(c.degrees), c.cosine);
        }
    }
    // Very large and infinite angles return at once (no loop of 360-degree steps).
    EXPECT_TRUE(std::isfinite(Sine(1e300)));
    EXPECT_TRUE(std::isfinite(Cosine(-1e300)));
    // Infinity and NaN give NaN from both functions.
    EXPECT_TRUE(std::isnan(Sine(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(Cosine(std::numeric_limits<double>::quiet_NaN())));
}

// Crossings come in any order and pair into spans after sorting, first with second and third with
// fourth, ends included: {4, 1, 5, 2} gives 1 to 2 and 4 to 5, so 4.5 is inside and 3 is not; an
// empty list has no span.
TEST(UtilitiesTest, IsWithin) {
    struct Case {
        const char* name;
        std::list<double> crossings;
        double x;
        bool inside;
    };
    const Case cases[] = {
        {"inside", {5, 1}, 3, true},
        {"on the first crossing", {1, 5}, 1, true},
        {"on the last crossing", {1, 5}, 5, true},
        {"before", {1, 5}, 0, false},
        {"after", {1, 5}, 6, false},
        {"empty", {}, 0, false},
        {"between two spans", {1, 2, 4, 5}, 3, false},
        {"in the second span", {4, 1, 5, 2}, 4.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<double> crossings = c.crossings;
        EXPECT_EQ(IsWithin(crossings, c.x), c.inside);
    }
}

} // namespace
