// The start-up script: where it is found, and how its lines run in the start-up interpreter.
#include "app/StartupScript.h"

#include "support/CapturedStdout.h"
#include "support/ConfigFolder.h"
#include "support/TemporaryFolder.h"

#include "tools/CToolBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class StartupScriptTest : public ::testing::Test {
protected:
    ~StartupScriptTest() override { CToolBox::TerminateFICL(); }

    // Writes the script into the configuration folder.
    void WriteScript(const std::string& text) {
        // Binary mode writes the text byte for byte, so the CR LF case and the script without a
        // final line end reach the file as written.
        std::ofstream(config.ProgramFolder() / "TavrinScript.txt", std::ios::binary) << text;
    }
    // The stack of the interpreter, bottom first (the interpreter is emptied).
    static std::vector<FICL_INT> Stack(FICL_VM* vm) {
        // Sized to the depth first, so an empty stack gives an empty vector.
        std::vector<FICL_INT> cells(static_cast<std::size_t>(stackDepth(vm)));
        // Pops come top first, so the vector is filled from its back to put the bottom at index 0;
        // for a stack of 3 then 5, 5 is popped into the last slot, giving {3, 5}.
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            *it = stackPopINT(vm);
        }
        return cells;
    }

    ConfigFolder config;
};

TEST_F(StartupScriptTest, LinesRunOneByOneAndFailuresDoNotStopTheScript) {
    struct Case {
        const char* name;
        std::string script;
        int lines;                   // lines run
        std::vector<FICL_INT> stack; // left at the end
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {"an unknown word on the third line: the fourth still runs",
         "1\n2\nnosuchword\n4 .( fourth)\n",
         4,
         {4},
         {"nosuchword", "fourth"}},
        {"a definition and the stack carry from line to line",
         ": sq dup * ;\n7\nsq\n",
         3,
         {49},
         {}},
        {"an empty file runs one empty line", "", 1, {}, {}},
        {"the last line needs no line end, and CR LF ends lines too", "3\r\n5\r\n+", 3, {8}, {}},
        {"lines are read raw: comment and escape characters are the interpreter's",
         ".( a#b\\c{})\n",
         1,
         {},
         {"a#b\\c{}"}},
        {"a word that needs a design window refuses, and the script goes on",
         "orgtn\n6\n",
         2,
         {6},
         {"orgtn", "design window"}},
    };
    // Every case overwrites the same script file and gets a new interpreter, so no stack or
    // definition carries from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteScript(c.script);
        FICL_VM* vm = CToolBox::NewInterpreter(nullptr);
        CapturedStdout captured;
        // The count includes lines that fail: the first case expects 4 although its third line is
        // an unknown word, and an empty file counts as one line.
        const int lines = RunScriptLines(vm, StartupScriptFile());
        const std::string printed = captured.Text();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(Stack(vm), c.stack);
        for (const std::string& text : c.printed) {
            EXPECT_NE(printed.find(text), std::string::npos) << printed;
        }
        // With nothing expected in the output, any printed text at all fails the case, so an error
        // message from a line would not pass unseen.
        if (c.printed.empty()) {
            EXPECT_EQ(printed, "");
        }
    }
}

TEST_F(StartupScriptTest, ALineThatLoopsForEverEndsAtTheStepBudgetAndTheScriptGoesOn) {
    WriteScript(": forever begin again ;\nforever\n5 .( after)\n");
    CapturedStdout captured;
    // RunStartupScript makes its own interpreter; line two never ends by itself, so "after" and
    // the lone 5 show that it was cut off and line three still ran.
    FICL_VM* vm = RunStartupScript();
    const std::string printed = captured.Text();
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(Stack(vm), std::vector<FICL_INT>{5});
    EXPECT_NE(printed.find("after"), std::string::npos) << printed;
}

TEST_F(StartupScriptTest, WithoutAScriptNothingRunsAndNothingIsSaid) {
    CapturedStdout captured;
    EXPECT_EQ(RunStartupScript(), nullptr);
    EXPECT_EQ(captured.Text(), "");
    // A folder of that name is no script either.
    std::filesystem::create_directories(config.ProgramFolder() / "TavrinScript.txt");
    // An empty path means no script was found, the same answer as when nothing exists there.
    EXPECT_EQ(StartupScriptFile(), std::filesystem::path());
    EXPECT_EQ(RunStartupScript(), nullptr);
}

TEST_F(StartupScriptTest, TheScriptLivesInTheProgramsConfigurationFolder) {
    // The script is written first because StartupScriptFile gives an empty path while no file
    // exists.
    WriteScript("1\n");
    EXPECT_EQ(StartupScriptFile(), config.Path() / "tavrin-pcb" / "TavrinScript.txt");
    EXPECT_EQ(TavrinConfigFolder(), config.Path() / "tavrin-pcb");
}

TEST_F(StartupScriptTest, AnUnreadableScriptRunsNothing) {
    TemporaryFolder elsewhere;
    FICL_VM* vm = CToolBox::NewInterpreter(nullptr);
    // A missing file and a folder each run 0 lines, unlike an empty file, which runs one.
    EXPECT_EQ(RunScriptLines(vm, elsewhere.Path() / "missing.txt"), 0);
    EXPECT_EQ(RunScriptLines(vm, elsewhere.Path()), 0);
}

} // namespace
