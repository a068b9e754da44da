// Tests of the design's nets: adding them, finding them by name, and free generated names.
#include "support/CopperFixture.h"

#include "design/Design.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DesignNetsTest : public CopperTest {};

TEST_F(DesignNetsTest, AddedNetsAreOwnedListedAndFoundByName) {
    Design design;
    auto* gnd = new Signal("GND");
    auto* vcc = new Signal("VCC");
    design.AddSignal(nullptr);
    design.AddSignal(gnd);
    design.AddSignal(vcc);
    design.AddSignal(gnd);
    ASSERT_EQ(design.Signals().size(), 2u);
    EXPECT_EQ(design.Signals().front().get(), gnd);
    EXPECT_EQ(design.GetNamedSignal("VCC"), vcc);
    EXPECT_EQ(design.GetNamedSignal("vcc"), nullptr);
    EXPECT_EQ(design.GetNamedSignal(""), nullptr);
}

TEST_F(DesignNetsTest, AGeneratedNameTakesTheFirstFreeNumber) {
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        const char* expected;
    };
    const Case cases[] = {
        {"no nets", {}, "**Signal 1**"},
        {"a gap", {"**Signal 1**", "**Signal 3**"}, "**Signal 2**"},
        {"a run", {"**Signal 2**", "**Signal 1**"}, "**Signal 3**"},
        {"names that only look alike", {"Signal 1", "**signal 1**"}, "**Signal 1**"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Design design;
        for (const std::string& name : c.existing) {
            design.AddSignal(new Signal(name));
        }
        auto* fresh = new Signal("**Signal**");
        design.MakeUniqueSignalName(*fresh);
        EXPECT_EQ(fresh->Name(), c.expected);
        design.AddSignal(fresh);
        EXPECT_EQ(design.GetNamedSignal(c.expected), fresh);
    }
}

} // namespace
