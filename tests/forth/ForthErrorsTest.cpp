// Interpreter errors: each ends its line with a message and leaves a VM that works.
#include "ForthHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The defaults for after and stack mean most cases check that "1 2 +" then leaves {3}. The invalid
// BASE case overrides after to run DECIMAL first.
struct ErrorCase {
    const char* name;
    std::vector<std::string> before;   // lines that run first, without error
    std::string line;                  // the line that fails
    int status;                        // what ficlExec returns for it
    std::string message;               // the last piece of output, a whole line
    std::string after = "1 2 +";       // a line that must then work...
    std::vector<FICL_INT> stack = {3}; // ...leaving this stack
};

// Each case gets a new harness of `cells` capacity, so nothing leaks between cases. The ASSERT on
// the before lines returns from this function, which skips the remaining cases as well.
void RunErrorCases(const std::vector<ErrorCase>& cases, int cells = 10000) {
    for (const ErrorCase& test : cases) {
        SCOPED_TRACE(test.name);
        ForthHarness forth(cells);
        for (const std::string& line : test.before) {
            ASSERT_EQ(forth.Run(line), FICL_OK) << line << ": " << forth.capture.Text();
        }
        EXPECT_EQ(forth.Run(test.line), test.status);
        // An empty message means no output at all, as with a bare ABORT.
        if (test.message.empty()) {
            EXPECT_TRUE(forth.capture.pieces.empty()) << forth.capture.Text();
        } else {
            ASSERT_FALSE(forth.capture.pieces.empty());
            EXPECT_EQ(forth.capture.pieces.back().first, test.message);
            // The error text must end a line.
            EXPECT_TRUE(forth.capture.pieces.back().second);
        }
        // A failure inside a definition, such as ": t 1 frobnicate ;", must not leave the VM
        // compiling.
        EXPECT_FALSE(forth.vm->IsCompiling());
        // Output from the after line is cleared beforehand so it is not mixed with the error's
        // pieces.
        forth.capture.pieces.clear();
        EXPECT_EQ(forth.Run(test.after), FICL_OK) << forth.capture.Text();
        // This also shows the failing line's own stack was cleared, because only the after line's
        // result remains.
        EXPECT_EQ(forth.TakeStack(), test.stack);
    }
}

TEST(ForthErrors, EachKindEndsTheLineAndTheVmGoesOn) {
    // In the address cases the reported address is HERE plus 1000000 = 1004096, so HERE is 4096 in
    // a fresh system. The TYPE case reports that same 4096 as the first address past the end. The
    // three ABORT cases return FICL_ABORT rather than FICL_ERROR.
    RunErrorCases({
        {"unknown word", {}, "1 2 frobnicate 3", FICL_ERROR, "Error: frobnicate not found"},
        {"unknown word in a definition",
         {},
         ": t 1 frobnicate ;",
         FICL_ERROR,
         "Error: frobnicate not found"},
        {"division by zero", {}, "1 0 /", FICL_ERROR, "Error: /: division by zero"},
        {"MOD by zero", {}, "1 0 MOD", FICL_ERROR, "Error: MOD: division by zero"},
        {"*/ by zero", {}, "1 2 0 */", FICL_ERROR, "Error: */: division by zero"},
        {"stack underflow", {}, "5 + ", FICL_ERROR, "Error: +: stack underflow"},
        {"underflow in a definition",
         {": t DROP DROP ;"},
         "1 t",
         FICL_ERROR,
         "Error: DROP: stack underflow"},
        {"stack overflow",
         {": fill 5000 0 DO I LOOP ;"},
         "fill",
         FICL_ERROR,
         "Error: I: stack overflow"},
        {"PICK past the stack", {}, "1 2 5 PICK", FICL_ERROR, "Error: PICK: stack underflow"},
        {"recursion too deep",
         {": r RECURSE ;"},
         "r",
         FICL_ERROR,
         "Error: RECURSE: return stack overflow"},
        {"mutual recursion through EXECUTE",
         {"VARIABLE xt : r xt @ EXECUTE ; ' r xt !"},
         "r",
         FICL_ERROR,
         "Error: EXECUTE: return stack overflow"},
        {"R> with nothing on the return stack",
         {": t R> ;"},
         "t",
         FICL_ERROR,
         "Error: R>: return stack underflow"},
        {">R without R>",
         {": t 1 >R ;"},
         "t",
         FICL_ERROR,
         "Error: EXIT: return stack not balanced at the end of a definition"},
        {"return stack full",
         {": t 1 >R 2 >R RECURSE ;"},
         "t",
         FICL_ERROR,
         "Error: >R: return stack overflow"},
        {"I outside a loop at run time",
         {": t I ;"},
         "t",
         FICL_ERROR,
         "Error: I: return stack underflow"},
        {"address zero", {}, "0 @", FICL_ERROR, "Error: invalid memory address 0"},
        {"address past the dictionary",
         {},
         "1 HERE 1000000 + !",
         FICL_ERROR,
         "Error: invalid memory address 1004096"},
        {"C@ at a negative address", {}, "-1 C@", FICL_ERROR, "Error: invalid memory address -1"},
        {"TYPE running off the dictionary",
         {},
         "HERE 100000000 TYPE",
         FICL_ERROR,
         "Error: invalid memory address 4096"},
        {"compile-only word interpreted",
         {},
         "1 IF",
         FICL_ERROR,
         "Error: IF is only for use in a definition"},
        {"THEN without IF",
         {},
         ": t THEN ;",
         FICL_ERROR,
         "Error: THEN does not match the structure it closes"},
        {"; with an open IF",
         {},
         ": t IF ;",
         FICL_ERROR,
         "Error: ; before the end of an IF, BEGIN, DO or CASE"},
        {"LOOP closing a BEGIN",
         {},
         ": t BEGIN LOOP ;",
         FICL_ERROR,
         "Error: LOOP does not match the structure it closes"},
        {"LEAVE outside a loop", {}, ": t LEAVE ;", FICL_ERROR, "Error: LEAVE outside a DO loop"},
        {": without a name", {}, ":", FICL_ERROR, "Error: : needs a name after it"},
        {": inside a definition",
         {": a 1"},
         "[ : b",
         FICL_ERROR,
         "Error: : inside the definition of a"},
        {"invalid execution token",
         {},
         "12345 EXECUTE",
         FICL_ERROR,
         "Error: EXECUTE: invalid execution token"},
        {"TO on a constant",
         {"1 CONSTANT k"},
         "5 TO k",
         FICL_ERROR,
         "Error: TO needs a VALUE, and k is not one"},
        {"EVALUATE that never ends",
         {": y S\" y\" EVALUATE ;"},
         "y",
         FICL_ERROR,
         "Error: EVALUATE nested too deeply"},
        {"number too big",
         {},
         "99999999999999999999",
         FICL_ERROR,
         "Error: number out of range: 99999999999999999999"},
        {"invalid BASE",
         {},
         "1 BASE ! 5 .",
         FICL_ERROR,
         "Error: BASE is 1, not a radix from 2 to 36",
         "DECIMAL 1 2 +"},
        {"DOES> after a colon definition",
         {": d DOES> ;", ": plain ;"},
         "d",
         FICL_ERROR,
         "Error: DOES>: the newest word was not made by CREATE"},
        {"ABORT", {}, "1 2 ABORT 3", FICL_ABORT, ""},
        {"ABORT\" taken", {": t ABORT\" it broke\" ;"}, "1 t", FICL_ABORT, "it broke"},
        {"ABORT\" interpreted", {}, "TRUE ABORT\" stop here\"", FICL_ABORT, "stop here"},
    });
}

TEST(ForthErrors, FullDictionary) {
    // A system of 24 cells leaves room for little beyond the built-in words. In the ALLOT case a
    // short colon definition must still fit after the failure.
    RunErrorCases(
        {
            {"ALLOT past the end",
             {},
             "CREATE big 1000 CELLS ALLOT",
             FICL_ERROR,
             "Error: dictionary full",
             ": ok 1 2 + ; ok"},
            {"a definition too long",
             {},
             ": long 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 ;",
             FICL_ERROR,
             "Error: dictionary full"},
            {"too many variables",
             {},
             "VARIABLE a VARIABLE b VARIABLE c VARIABLE d VARIABLE e",
             FICL_ERROR,
             "Error: dictionary full"},
        },
        24);
}

TEST(ForthErrors, ErrorDropsTheHalfMadeDefinitionOnly) {
    ForthHarness forth;
    // Run with several lines returns the last status, here the error from the line that continues
    // the definition of half.
    EXPECT_EQ(forth.Run({": keep 7 ;", ": half 1", "2 frobnicate"}), FICL_ERROR);
    // The definition open across lines is gone; the one finished before stays.
    EXPECT_EQ(forth.Run("half"), FICL_ERROR);
    // half, still open when the error came, was dropped.
    EXPECT_EQ(forth.capture.pieces.back().first, "Error: half not found");
    EXPECT_EQ(forth.Run("keep 3 4 +"), FICL_OK);
    // keep, finished on an earlier line, was kept.
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{7, 7}));
}

TEST(ForthErrors, ErrorClearsTheStackButKeepsBase) {
    ForthHarness forth;
    // The error comes from the division inside t, after HEX was set on the first line.
    EXPECT_EQ(forth.Run({"HEX 1 2 3", ": t 5 0 / ;", "t"}), FICL_ERROR);
    EXPECT_EQ(forth.Run("DEPTH 10"), FICL_OK);
    // DEPTH gives 0 because the error emptied the stack. "10" reads as 16 because BASE stayed HEX.
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{0, 16}));
}

TEST(ForthErrors, ErrorMessageStartsItsOwnLine) {
    ForthHarness forth;
    EXPECT_EQ(forth.Run("65 EMIT frobnicate"), FICL_ERROR);
    // The pending "A" has no line end, so the error message is put on a line of its own after it.
    EXPECT_EQ(forth.capture.Text(), "A\nError: frobnicate not found\n");
}

TEST(ForthErrors, LongUnknownWordIsShortenedInTheMessage) {
    ForthHarness forth;
    EXPECT_EQ(forth.Run(std::string(300, 'q')), FICL_ERROR);
    // A 300-character name is cut to its first 64 characters followed by "...".
    EXPECT_EQ(forth.capture.pieces.back().first,
              "Error: " + std::string(64, 'q') + "... not found");
}

TEST(ForthErrors, ByeEndsTheLineOnly) {
    ForthHarness forth;
    // BYE stops the line with FICL_BYE and no output. The 1 stays on the stack and the 2 is never
    // pushed.
    EXPECT_EQ(forth.Run("1 BYE 2"), FICL_BYE);
    EXPECT_TRUE(forth.capture.pieces.empty());
    EXPECT_EQ(forth.Run("3"), FICL_OK);
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{1, 3}));
}

TEST(ForthErrors, StepLimitStopsEndlessLoops) {
    ForthHarness forth;
    // The limit counts steps within each line, as the later loop of 1000 iterations shows.
    vmSetStepLimit(forth.vm, 10000);
    const std::vector<std::string> endless = {
        ": t BEGIN AGAIN ; t",    ": t BEGIN 0 UNTIL ; t",
        ": t 0 0 DO LOOP ; t", // runs 2^64 times
        ": t 1 0 DO 0 +LOOP ; t", "1000000000000 SPACES",  "1 1000000000000 .R",
    };
    for (const std::string& line : endless) {
        SCOPED_TRACE(line);
        forth.capture.pieces.clear();
        // Each of these lines, whether it loops forever or runs a huge count, stops with the same
        // message.
        EXPECT_EQ(forth.Run(line), FICL_ERROR);
        ASSERT_FALSE(forth.capture.pieces.empty());
        EXPECT_EQ(forth.capture.pieces.back().first, "Error: step limit reached");
    }
    // The budget is per line: a line that fits runs.
    EXPECT_EQ(forth.Run(": s 0 1000 0 DO I + LOOP ; s"), FICL_OK);
    // 0 + 1 + ... + 999 = 499500.
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{499500}));
    // After the limit is set to 0, a loop of 100000 iterations runs to the end.
    vmSetStepLimit(forth.vm, 0);
    EXPECT_EQ(forth.Run(": big 0 100000 0 DO 1+ LOOP ; big"), FICL_OK);
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{100000}));
}

} // namespace
