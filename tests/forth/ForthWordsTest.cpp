// The word set: lines in, the data stack and the text output they leave.
#include "ForthHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The expected output uses ForthHarness::Capture::Text, so a piece that ended a line shows as
// "\n".
struct WordCase {
    const char* name;
    std::vector<std::string> lines; // run in turn on one VM
    std::vector<FICL_INT> stack;    // bottom first
    std::string output;             // pieces joined, "\n" where a piece ended a line
};

// Each case gets a fresh harness, so words, BASE and the stack never carry over from one case to
// the next. Failed lines are reported but the case goes on running.
void RunCases(const std::vector<WordCase>& cases) {
    for (const WordCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The default capacity of 10000 cells is used.
        ForthHarness forth;
        for (const std::string& line : test.lines) {
            SCOPED_TRACE(line);
            EXPECT_EQ(forth.Run(line), FICL_OK) << forth.capture.Text();
        }
        // The stack is compared bottom first: "1 2 SWAP" must leave {2, 1}.
        EXPECT_EQ(forth.TakeStack(), test.stack);
        EXPECT_EQ(forth.capture.Text(), test.output);
    }
}

TEST(ForthWords, Stack) {
    // ROT brings the third item to the top (1 2 3 gives 2 3 1). PICK counts from 0 at the top: on
    // 10 20 30, 2 PICK copies 10 and then 0 PICK copies that 10 again.
    RunCases({
        {"DUP", {"5 DUP"}, {5, 5}, ""},
        {"DROP", {"1 2 DROP"}, {1}, ""},
        {"SWAP", {"1 2 SWAP"}, {2, 1}, ""},
        {"OVER", {"1 2 OVER"}, {1, 2, 1}, ""},
        {"ROT", {"1 2 3 ROT"}, {2, 3, 1}, ""},
        {"-ROT", {"1 2 3 -ROT"}, {3, 1, 2}, ""},
        {"NIP", {"1 2 NIP"}, {2}, ""},
        {"TUCK", {"1 2 TUCK"}, {2, 1, 2}, ""},
        {"?DUP copies only non-zero", {"0 ?DUP 3 ?DUP"}, {0, 3, 3}, ""},
        {"PICK", {"10 20 30 2 PICK 0 PICK"}, {10, 20, 30, 10, 10}, ""},
        {"DEPTH", {"7 8 DEPTH"}, {7, 8, 2}, ""},
        {"2DUP", {"1 2 2DUP"}, {1, 2, 1, 2}, ""},
        {"2DROP", {"1 2 3 2DROP"}, {1}, ""},
        {"2SWAP", {"1 2 3 4 2SWAP"}, {3, 4, 1, 2}, ""},
        {"2OVER", {"1 2 3 4 2OVER"}, {1, 2, 3, 4, 1, 2}, ""},
        {">R R@ R>", {": t >R R@ 1+ R> ; 5 t"}, {6, 5}, ""},
    });
}

TEST(ForthWords, Arithmetic) {
    RunCases({
        {"+ - *", {"7 3 + 7 3 - 7 3 *"}, {10, 4, 21}, ""},
        {"/ and MOD truncate toward zero", {"-7 2 / -7 2 MOD 7 -2 /"}, {-3, -1, -3}, ""},
        {"/MOD leaves remainder under quotient", {"17 5 /MOD"}, {2, 3}, ""},
        {"*/ keeps the product in double width",
         {"4611686018427387904 4 8 */"},
         {2305843009213693952},
         ""},
        {"NEGATE ABS", {"5 NEGATE -5 ABS"}, {-5, 5}, ""},
        {"MIN MAX", {"3 9 MIN 3 9 MAX -1 1 MIN"}, {3, 9, -1}, ""},
        {"1+ 1- 2* 2/", {"5 1+ 5 1- 5 2* -5 2/"}, {6, 4, 10, -3}, ""},
        {"AND OR XOR INVERT", {"12 10 AND 12 10 OR 12 10 XOR 0 INVERT"}, {8, 14, 6, -1}, ""},
        {"LSHIFT RSHIFT, logical and bounded",
         {"1 4 LSHIFT -1 60 RSHIFT 1 64 LSHIFT -1 99 RSHIFT"},
         {16, 15, 0, 0},
         ""},
        {"= <> < >", {"1 1 = 1 2 <> 1 2 < 1 2 >"}, {-1, -1, -1, 0}, ""},
        {"0= 0< 0>", {"0 0= -3 0< 3 0> 3 0="}, {-1, -1, -1, 0}, ""},
        {"U< compares unsigned", {"-1 1 U< 1 -1 U<"}, {0, -1}, ""},
        {"TRUE FALSE", {"TRUE FALSE"}, {-1, 0}, ""},
        {"WITHIN", {"5 1 10 WITHIN 10 1 10 WITHIN -1 -5 5 WITHIN"}, {-1, 0, -1}, ""},
        {"overflow wraps",
         {"9223372036854775807 1 + -9223372036854775808 -1 / -9223372036854775808 -1 MOD"},
         {INT64_MIN, INT64_MIN, 0},
         ""},
    });
}

TEST(ForthWords, NumbersAndBase) {
    // In HEX, "-10" is -16 and "ff" is 255. Sixteen F digits set every bit of the cell, so they
    // read as -1. With BASE at 2, "101" reads as 5.
    RunCases({
        {"negative numbers", {"-42 -0"}, {-42, 0}, ""},
        {"HEX and DECIMAL", {"HEX FF -10 ff DECIMAL 10"}, {255, -16, 255, 10}, ""},
        {"output follows BASE", {"HEX 1F . DECIMAL 31 ."}, {}, "1F 31 "},
        {"BASE is a variable", {"BASE @ 2 BASE ! 101 DECIMAL"}, {10, 5}, ""},
        {"words ignore case", {"1 2 swap Dup"}, {2, 1, 1}, ""},
        {"BASE persists between lines", {"HEX", "10"}, {16}, ""},
        {"a hex number of 16 digits is a full cell", {"HEX FFFFFFFFFFFFFFFF DECIMAL"}, {-1}, ""},
    });
}

TEST(ForthWords, Output) {
    // U. prints -1 as 2^64 - 1. .R pads to the given width: 42 in 5 gives "   42" and -7 in 4
    // gives "  -7". 12345 is wider than 2 and prints whole. The second S" string is typed first,
    // giving "cdab".
    RunCases({
        {". and U.", {"-1 . -1 U."}, {}, "-1 18446744073709551615 "},
        {".R pads on the left", {"42 5 .R -7 4 .R 12345 2 .R"}, {}, "   42  -712345"},
        {".S shows the stack and keeps it", {"1 -2 .S"}, {1, -2}, "<2> 1 -2 "},
        {"EMIT SPACE SPACES CR",
         {"65 EMIT SPACE 66 EMIT 3 SPACES 67 EMIT CR 68 EMIT"},
         {},
         "A B   C\nD"},
        {"S\" and TYPE", {"S\" hello world\" TYPE"}, {}, "hello world"},
        {".\" and .(", {".\" one\" .( two)"}, {}, "onetwo"},
        {".\" compiled", {": g .\" hi there\" ; g g"}, {}, "hi therehi there"},
        {"two S\" strings held at once", {"S\" ab\" S\" cd\" TYPE TYPE"}, {}, "cdab"},
        {"each line is one piece", {"1 .", "2 ."}, {}, "1 2 "},
    });
}

TEST(ForthWords, DefinitionsAndMemory) {
    // C! keeps only the low byte: 321 = 256 + 65 stores 65. 3 CELLS is 24, so a cell is 8 bytes.
    // COUNT on cs gives the address one past cs and the byte held there, 2. Each run of the
    // counter word adds 1 to its own cell.
    RunCases({
        {"VARIABLE ! +! @", {"VARIABLE v 5 v ! 3 v +! v @"}, {8}, ""},
        {"CONSTANT", {"10 CONSTANT ten ten ten +"}, {20}, ""},
        {"VALUE and TO, interpreted and compiled",
         {"1 VALUE x x 2 TO x x : setx TO x ; 9 setx x"},
         {1, 2, 9},
         ""},
        {"CREATE and ,", {"CREATE tbl 10 , 20 , tbl CELL+ @ tbl @"}, {20, 10}, ""},
        {"HERE and ALLOT", {"HERE 3 ALLOT HERE SWAP -"}, {3}, ""},
        {"C@ C!", {"CREATE buf 8 ALLOT 321 buf C! buf C@"}, {65}, ""},
        {"CELLS CELL+", {"3 CELLS 0 CELL+"}, {24, 8}, ""},
        {"DOES>", {": const CREATE , DOES> @ ; 42 const answer answer"}, {42}, ""},
        {"DOES> with state",
         {": counter CREATE 0 , DOES> 1 OVER +! @ ; counter c c c c"},
         {1, 2, 3},
         ""},
        {"COUNT", {"CREATE cs 2 , cs COUNT SWAP cs -"}, {2, 1}, ""},
        {"a definition spans lines", {": add3", "3 +", ";", "4 add3"}, {7}, ""},
        {"a loop spans lines", {": t 0 5 0 DO", "I +", "LOOP ;", "t"}, {10}, ""},
        {"the stack persists between lines", {"1 2", "+"}, {3}, ""},
        {"newer words shadow older ones", {": x 1 ;", ": y x ;", ": x 2 ;", "x y"}, {2, 1}, ""},
        {"a definition calls the word it shadows", {": dup dup dup ;", "1 dup"}, {1, 1, 1}, ""},
        {"IMMEDIATE applies to the newest word",
         {": now 7 ; IMMEDIATE", ": later now LITERAL ;", "later"},
         {7},
         ""},
    });
}

TEST(ForthWords, Control) {
    RunCases({
        {"IF ELSE THEN nested",
         {": sign DUP 0< IF DROP -1 ELSE 0> IF 1 ELSE 0 THEN THEN ; -5 sign 0 sign 7 sign"},
         {-1, 0, 1},
         ""},
        {"BEGIN UNTIL", {": cnt 0 BEGIN 1+ DUP 5 = UNTIL ; cnt"}, {5}, ""},
        {"BEGIN WHILE REPEAT",
         {": sum 0 SWAP BEGIN DUP 0> WHILE TUCK + SWAP 1- REPEAT DROP ; 4 sum"},
         {10},
         ""},
        {"BEGIN AGAIN left by EXIT", {": f 0 BEGIN 1+ DUP 3 = IF EXIT THEN AGAIN ; f"}, {3}, ""},
        {"DO LOOP I", {": s 0 5 0 DO I + LOOP ; s"}, {10}, ""},
        {"nested DO with J", {": m 0 3 0 DO 3 0 DO J 10 * I + + LOOP LOOP ; m"}, {99}, ""},
        {"+LOOP up", {": p 10 0 DO I 3 +LOOP ; p"}, {0, 3, 6, 9}, ""},
        {"+LOOP down includes the limit", {": q 0 10 DO I -5 +LOOP ; q"}, {10, 5, 0}, ""},
        {"?DO skips an empty loop", {": z 0 5 5 ?DO 1+ LOOP ; z"}, {0}, ""},
        {"LEAVE", {": l 0 10 0 DO I 3 = IF LEAVE THEN 1+ LOOP ; l"}, {3}, ""},
        {"UNLOOP EXIT", {": u 10 0 DO I 4 = IF I UNLOOP EXIT THEN LOOP -1 ; u"}, {4}, ""},
        {"RECURSE", {": fact DUP 1 > IF DUP 1- RECURSE * THEN ; 10 fact"}, {3628800}, ""},
        {"CASE OF ENDOF ENDCASE",
         {": c CASE 1 OF 100 ENDOF 2 OF 200 ENDOF 999 SWAP ENDCASE ; 1 c 2 c 3 c"},
         {100, 200, 999},
         ""},
        {"loops and conditionals nested",
         {": n 0 3 0 DO I 2 MOD 0= IF 4 0 DO 1+ LOOP ELSE BEGIN 10 + DUP 100 > UNTIL THEN "
          "LOOP ;",
          "n"},
         {108},
         ""},
        {"LEAVE from an inner loop keeps the outer",
         {": w 0 3 0 DO 10 0 DO I 2 = IF LEAVE THEN 1+ LOOP LOOP ; w"},
         {6},
         ""},
    });
}

TEST(ForthWords, CompilingAndStrings) {
    // my-if compiles IF into t, so -1 t takes the first branch and pushes 1, while 0 t pushes 2.
    // The EVALUATE cases show that a string can both run and define words.
    RunCases({
        {"' and EXECUTE", {"3 ' DUP EXECUTE"}, {3, 3}, ""},
        {"[']", {": x ['] + ; 2 3 x EXECUTE"}, {5}, ""},
        {"[ ] LITERAL", {": five [ 2 3 + ] LITERAL ; five"}, {5}, ""},
        {"POSTPONE an immediate word",
         {": my-if POSTPONE IF ; IMMEDIATE", ": t my-if 1 ELSE 2 THEN ; -1 t 0 t"},
         {1, 2},
         ""},
        {"POSTPONE a normal word",
         {": compile-dup POSTPONE DUP ; IMMEDIATE : d2 compile-dup ; 4 d2"},
         {4, 4},
         ""},
        {"CHAR and [CHAR]", {"CHAR A : b [CHAR] B ; b"}, {65, 66}, ""},
        {"( and \\ comments", {"( comment ) 1 \\ 2 3"}, {1}, ""},
        {"EVALUATE", {"S\" 1 2 +\" EVALUATE"}, {3}, ""},
        {"EVALUATE defines", {"S\" : e3 3 ;\" EVALUATE e3"}, {3}, ""},
        {"ABORT\" not taken", {": a 0 ABORT\" no\" 7 ; a"}, {7}, ""},
        {"EXECUTE of a CREATEd word with DOES>",
         {": const CREATE , DOES> @ ; 9 const nine ' nine EXECUTE"},
         {9},
         ""},
    });
}

TEST(ForthWords, WordsListsNewestFirst) {
    ForthHarness forth;
    // The new word must be listed before every built-in word.
    ASSERT_EQ(forth.Run(": newest ;"), FICL_OK);
    ASSERT_EQ(forth.Run("WORDS"), FICL_OK);
    const std::string text = forth.capture.Text();
    EXPECT_EQ(text.find("newest "), 0U);
    EXPECT_NE(text.find("EVALUATE"), std::string::npos);
    // Lines are kept short enough for a message line.
    for (const auto& [piece, newline] : forth.capture.pieces) {
        // Each piece WORDS delivers is kept to 80 characters or fewer.
        EXPECT_LE(piece.size(), 80U);
    }
}

} // namespace
