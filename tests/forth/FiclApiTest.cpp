// The named calls as the editor uses them: host words, VMs sharing a dictionary, text output.
#include "ForthHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ( a b -- 2*(a+b) ), doing nothing with fewer than two items, as the editor's words do.
void TwiceSum(FICL_VM* vm) {
    // With fewer than two items the pops would underflow, so the word returns and leaves the stack
    // as it was: "5 twice-sum" leaves {5}.
    if (stackDepth(vm) < 2) {
        return;
    }
    // The top item is b, so it is popped first. For "3 4 twice-sum" this gives b = 4 and a = 3,
    // and the word pushes 2 * 7 = 14.
    const FICL_INT b = stackPopINT(vm);
    const FICL_INT a = stackPopINT(vm);
    stackPushINT(vm, 2 * (a + b));
}

// Reads a length in mils from the rest of the line and pushes it in dots.
void AcceptMils(FICL_VM* vm) {
    // The rest of the input is copied into a std::string so that strtod gets a terminated buffer.
    // strtod skips leading blanks itself, which is what "accept_mil    2" relies on.
    const std::string rest(vmGetInputRest(vm));
    char* end = nullptr;
    const double mils = std::strtod(rest.c_str(), &end);
    // If end is still at the start, no number was read, as with "accept_mil x". The
    // ThrowErrEndsTheLineWithItsMessage case expects this to end the line with FICL_ERROR and
    // exactly one output piece.
    if (end == rest.c_str()) {
        vmThrowErr(vm, "Error: Needs %c number", 'b');
    }
    // The offset counts the blanks strtod skipped as well as the digits. The interpreter then
    // resumes just after the number, so "accept_mil 12.5 1 +" goes on to add 1, giving 31751.
    vmSkipInput(vm, static_cast<std::size_t>(end - rest.c_str()));
    // llround rounds to the nearest whole number: 12.5 gives 31750 and 2 gives 5080.
    stackPushINT(vm, std::llround(mils * 2540.0));
}

// The names are shared by NamedWord and the tests. SetUp clears them so that each test starts
// empty.
std::vector<std::string> namesSeen;

// One handler for several words: it tells them apart by name.
void NamedWord(FICL_VM* vm) {
    // The name is the one the word was built under, lowercase, even when the line typed "MOVETN".
    // It is also reported when the word runs from inside a compiled definition.
    namesSeen.emplace_back(vmGetWordName(vm));
}

void ThrowsStd(FICL_VM*) {
    throw std::runtime_error("disk on fire");
}

void ThrowsOther(FICL_VM*) {
    throw 7;
}

// Reports through the VM's user pointer how much output had reached it when the word ran.
void CountPieces(FICL_VM* vm) {
    // ForthHarness::NewVm set the user pointer to the VM's Capture. The count is how many pieces
    // had already been delivered: for ".\" a\" count-pieces" it is 1, so output made before a host
    // word is delivered first.
    const auto* capture = static_cast<ForthHarness::Capture*>(vmGetUserPointer(vm));
    stackPushINT(vm, static_cast<FICL_INT>(capture->pieces.size()));
}

// Tries to run a line on its own VM while that VM runs; pushes what ficlExec returned.
void Reenter(FICL_VM* vm) {
    // This runs on the same VM that is already executing. The test expects FICL_ERROR to be pushed
    // here and the outer line to go on and push 5.
    stackPushINT(vm, ficlExec(vm, "1"));
}

// Each test gets a fresh ForthHarness as a member, so its dictionary starts with only the words
// SetUp builds.
class FiclApi : public ::testing::Test {
protected:
    void SetUp() override {
        namesSeen.clear();
        // ficlBuild returns 0 on success. An ASSERT in SetUp stops the test before its body if a
        // word cannot be built.
        ASSERT_EQ(ficlBuild(forth.System(), "twice-sum", TwiceSum, FW_DEFAULT), 0);
        ASSERT_EQ(ficlBuild(forth.System(), "accept_mil", AcceptMils, FW_DEFAULT), 0);
        ASSERT_EQ(ficlBuild(forth.System(), "movetn", NamedWord, FW_DEFAULT), 0);
        ASSERT_EQ(ficlBuild(forth.System(), "flip", NamedWord, FW_DEFAULT), 0);
        ASSERT_EQ(ficlBuild(forth.System(), "throws-std", ThrowsStd, FW_DEFAULT), 0);
        ASSERT_EQ(ficlBuild(forth.System(), "throws-other", ThrowsOther, FW_DEFAULT), 0);
        ASSERT_EQ(ficlBuild(forth.System(), "count-pieces", CountPieces, FW_DEFAULT), 0);
        ASSERT_EQ(ficlBuild(forth.System(), "reenter", Reenter, FW_DEFAULT), 0);
    }

    ForthHarness forth;
};

TEST_F(FiclApi, HostWordsPopPushAndReadTheLine) {
    struct Case {
        const char* name;
        std::string line;
        std::vector<FICL_INT> stack;
    };
    // All cases run on one VM, so ": m" stays defined for the later cases. TakeStack empties the
    // stack after each case so the next one starts from depth 0.
    const Case cases[] = {
        {"pops and pushes", "3 4 twice-sum", {14}},
        {"leaves a short stack alone", "5 twice-sum", {5}},
        {"reads a number from the line", "accept_mil 12.5", {31750}},
        {"the line goes on after the number", "accept_mil 12.5 1 +", {31751}},
        {"leading blanks are skipped", "accept_mil    2", {5080}},
        {"called from a definition", ": m accept_mil ; m 1 m 3", {2540, 7620}},
        {"called through EXECUTE", "1 2 ' twice-sum EXECUTE", {6}},
        {"found without regard to case", "1 2 TWICE-SUM", {6}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The captured text is streamed on failure so that an error message shows in the report.
        EXPECT_EQ(forth.Run(test.line), FICL_OK) << forth.capture.Text();
        EXPECT_EQ(forth.TakeStack(), test.stack);
    }
}

TEST_F(FiclApi, ThrowErrEndsTheLineWithItsMessage) {
    // "x" is not a number, so AcceptMils throws. The 1 and 2 pushed before it are gone afterwards,
    // since the next line leaves only {2540}.
    EXPECT_EQ(forth.Run("1 2 accept_mil x 3"), FICL_ERROR);
    ASSERT_EQ(forth.capture.pieces.size(), 1U);
    EXPECT_EQ(forth.capture.pieces[0].first, "Error: Needs b number");
    // true means the error piece ended a line.
    EXPECT_TRUE(forth.capture.pieces[0].second);
    EXPECT_EQ(forth.Run("accept_mil 1"), FICL_OK);
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{2540}));
}

TEST_F(FiclApi, OneHandlerKnowsWhichWordRuns) {
    EXPECT_EQ(forth.Run("MOVETN flip : both flip movetn ; both"), FICL_OK);
    EXPECT_EQ(namesSeen, (std::vector<std::string>{"movetn", "flip", "flip", "movetn"}));
    // Outside a run the VM reports an empty name.
    EXPECT_EQ(vmGetWordName(forth.vm), "");
}

TEST_F(FiclApi, HostExceptionsBecomeErrors) {
    struct Case {
        const char* name;
        std::string line;
        std::string message;
    };
    const Case cases[] = {
        {"a standard exception", "1 throws-std 2", "Error: throws-std: disk on fire"},
        {"any other exception", "1 throws-other 2", "Error: throws-other failed"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        forth.capture.pieces.clear();
        EXPECT_EQ(forth.Run(test.line), FICL_ERROR);
        ASSERT_FALSE(forth.capture.pieces.empty());
        EXPECT_EQ(forth.capture.pieces.back().first, test.message);
        // The 1 pushed before the throwing word does not survive the error.
        EXPECT_EQ(stackDepth(forth.vm), 0);
        // The VM still works after the exception: 1 1 twice-sum gives 4.
        EXPECT_EQ(forth.Run("1 1 twice-sum"), FICL_OK);
        EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{4}));
    }
}

TEST_F(FiclApi, OutputBeforeAHostWordReachesTheHostFirst) {
    EXPECT_EQ(forth.Run(".\" a\" count-pieces .\" b\""), FICL_OK);
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{1}));
    EXPECT_EQ(forth.capture.Text(), "ab");
}

TEST_F(FiclApi, RunningALineOnABusyVmIsRefused) {
    EXPECT_EQ(forth.Run("reenter 5"), FICL_OK);
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{FICL_ERROR, 5}));
    // The refusal writes its own message line, which is the only output of the line.
    EXPECT_EQ(forth.capture.Text(), "Error: this interpreter is already running a line\n");
}

TEST_F(FiclApi, BuildRefusesBadWords) {
    // Refused here: an empty name, a name containing a blank, a 256-character name, a null handler
    // and a null name. Each returns -1.
    EXPECT_EQ(ficlBuild(forth.System(), "", TwiceSum, FW_DEFAULT), -1);
    EXPECT_EQ(ficlBuild(forth.System(), "two words", TwiceSum, FW_DEFAULT), -1);
    EXPECT_EQ(ficlBuild(forth.System(), std::string(256, 'x').c_str(), TwiceSum, FW_DEFAULT), -1);
    EXPECT_EQ(ficlBuild(forth.System(), "nothing", nullptr, FW_DEFAULT), -1);
    EXPECT_EQ(ficlBuild(forth.System(), nullptr, TwiceSum, FW_DEFAULT), -1);
}

TEST_F(FiclApi, ImmediateHostWordRunsWhileCompiling) {
    ASSERT_EQ(ficlBuild(forth.System(), "now-mils", AcceptMils, FW_IMMEDIATE), 0);
    // Being immediate, now-mils runs while t is compiled and reads "10" from the line, pushing
    // 25400. LITERAL compiles that value into t, so t pushes 25400 after the 1.
    EXPECT_EQ(forth.Run(": t now-mils 10 LITERAL ; 1 t"), FICL_OK);
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{1, 25400}));
}

TEST(FiclVms, TwoVmsShareWordsButNotStacksOrOutput) {
    ForthHarness forth;
    ForthHarness::Capture otherOutput;
    FICL_VM* other = forth.NewVm(otherOutput);

    // HEX changes BASE only on the main VM. The other VM reads "10" as decimal 10, while the main
    // VM squares hex 10 (16 * 16 = 256) and prints "100". The 1 2 stays on the main stack only.
    EXPECT_EQ(forth.Run(": sq DUP * ; 1 2 HEX"), FICL_OK);
    EXPECT_EQ(forth.Run("3 sq . 10", other), FICL_OK);
    EXPECT_EQ(forth.Run("10 sq ."), FICL_OK);

    EXPECT_EQ(otherOutput.Text(), "9 ");
    EXPECT_EQ(forth.capture.Text(), "100 ");
    EXPECT_EQ(ForthHarness::TakeStack(other), (std::vector<FICL_INT>{10}));
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{1, 2}));
}

TEST(FiclVms, DefinitionsOpenInTwoVmsAtOnceStayWhole) {
    ForthHarness forth;
    ForthHarness::Capture otherOutput;
    FICL_VM* other = forth.NewVm(otherOutput);

    // Both VMs hold an open definition at once. first becomes 1 2 + = 3, and second becomes 30 4 +
    // = 34.
    EXPECT_EQ(forth.Run(": first 1 2"), FICL_OK);
    EXPECT_EQ(forth.Run(": second 30", other), FICL_OK);
    EXPECT_EQ(forth.Run("4 + ;", other), FICL_OK);
    EXPECT_EQ(forth.Run("+ ;"), FICL_OK);
    EXPECT_EQ(forth.Run("first second", other), FICL_OK);
    EXPECT_EQ(ForthHarness::TakeStack(other), (std::vector<FICL_INT>{3, 34}));
    // A failure in one VM leaves the other's open definition alone.
    EXPECT_EQ(forth.Run(": fourth 5", other), FICL_OK);
    // The unknown word fails on the main VM; the other VM's open fourth still finishes as 5 6 + =
    // 11.
    EXPECT_EQ(forth.Run("frobnicate"), FICL_ERROR);
    EXPECT_EQ(forth.Run("6 + ; fourth", other), FICL_OK);
    EXPECT_EQ(ForthHarness::TakeStack(other), (std::vector<FICL_INT>{11}));
}

TEST(FiclVms, ScriptLinesGoOnAfterAFailingLine) {
    ForthHarness forth;
    const std::vector<std::string> script = {
        ": sq DUP * ;",
        "\\ a comment line",
        "frobnicate",
        "4 sq .\" done\"",
    };
    std::vector<int> statuses;
    for (const std::string& line : script) {
        // Each line is run even after an earlier one failed. The comment line returns FICL_OK, and
        // sq, defined on the first line, survives the failing third line.
        statuses.push_back(forth.Run(line));
    }
    EXPECT_EQ(statuses, (std::vector<int>{FICL_OK, FICL_OK, FICL_ERROR, FICL_OK}));
    EXPECT_EQ(forth.TakeStack(), (std::vector<FICL_INT>{16}));
    EXPECT_EQ(forth.capture.Text(), "Error: frobnicate not found\ndone");
}

TEST(FiclOutput, PiecesEndAtCrAndAtTheEndOfTheLine) {
    ForthHarness forth;
    EXPECT_EQ(forth.Run("1 . CR 2 . 10 EMIT 3 ."), FICL_OK);
    using Pieces = std::vector<std::pair<std::string, bool>>;
    // CR and 10 EMIT each end a piece marked as a line end. The output left when the line finishes
    // is delivered unmarked.
    EXPECT_EQ(forth.capture.pieces, (Pieces{{"1 ", true}, {"2 ", true}, {"3 ", false}}));
}

TEST(FiclOutput, LongOutputComesInBoundedPieces) {
    ForthHarness forth;
    EXPECT_EQ(forth.Run(": t 5000 0 DO 65 EMIT LOOP ; t"), FICL_OK);
    // 5000 characters arrive as pieces of 4096 and 904.
    ASSERT_EQ(forth.capture.pieces.size(), 2U);
    EXPECT_EQ(forth.capture.pieces[0].first.size(), 4096U);
    EXPECT_EQ(forth.capture.pieces[1].first.size(), 904U);
}

TEST(FiclOutput, DefaultOutputIsStandardOutput) {
    // A cell count of 0 gives the system a capacity of 10000. With no text-out hook set, output
    // goes to standard output, and the error message ends with a newline.
    FICL_SYSTEM* system = ficlInitSystem(0);
    FICL_VM* vm = ficlNewVM(system);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ficlExec(vm, "1 . CR 2 . frobnicate"), FICL_ERROR);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "1 \n2 \nError: frobnicate not found\n");
    EXPECT_EQ(system->CapacityCells(), 10000);
    ficlTermSystem(system);
}

TEST(FiclStack, PopOutsideARunThrows) {
    ForthHarness forth;
    // Popping an empty stack from the host outside a run throws forth::ForthError rather than
    // returning a status.
    EXPECT_THROW(stackPopINT(forth.vm), forth::ForthError);
    // Values pushed by the host are there for the next line: DUP + turns 5 into 10.
    stackPushINT(forth.vm, 5);
    EXPECT_EQ(forth.Run("DUP +"), FICL_OK);
    EXPECT_EQ(stackPopINT(forth.vm), 10);
}

} // namespace
