// Test support for the part records: a fixture that checks the live counts and frees the shapes
// and the placeholder part types after every test, a design that destroys the parts a test read
// into it, and the readers and writers of the records over strings.
#pragma once

#include "support/CopperFixture.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerGroup.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace parttext {

constexpr int32_t kMil = 2540;

// Every test of the part records: no copper, pin, net, part or undo record may be left after it;
// the placeholder part types go (they live until exit otherwise) before the counts are taken, and
// the shapes go last.
class PartTextTest : public CopperTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(PadType::padTypeList.empty()) << "shapes left over";
        ASSERT_TRUE(Part::fakeTemplateMap.empty()) << "placeholders left over";
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
    }
    void TearDown() override {
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        EXPECT_TRUE(Part::fakeTemplateMap.empty());
        CopperTest::TearDown();
        EXPECT_EQ(Part::Count(), 0) << "parts left alive";
        PadType::DumpPads();
    }
};

// A design (4 copper layers unless told) for the records of a test. Going, it flushes the undo
// log (the path reader files the making of its pegs), destroys the parts the test kept, then
// frees what its layers still list; its library and deferred parts go with the design.
struct PartBoard {
    explicit PartBoard(int copperLayers = 4) { design.SetLayers(copperLayers); }
    ~PartBoard() {
        DoOp::FlushAll();
        for (Part* part : parts) {
            part->DeleteWebs();
            part->Destroy();
        }
        for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
            LayerGroup& group = *design.WhichLayerGroup(letter);
            for (int index = 0; index < group.size(); ++index) {
                group[index]->DeleteLayer(design);
            }
        }
        PegWeb::ForgetChangedWebs();
    }
    PartBoard(const PartBoard&) = delete;
    PartBoard& operator=(const PartBoard&) = delete;

    // Destroys the part with the board.
    Part* Keep(Part* part) {
        parts.push_back(part);
        return part;
    }

    // A "Type" record read and entered in the library; returns the type the library holds.
    Part* AddType(const std::string& text) {
        CStringToken token(text.c_str());
        ++token;
        return design.AddPartType(Part::NewPartTemplate(token, design));
    }

    // A "Part" record read (with that sub-design index) and kept.
    Part* ReadPart(const std::string& text, int subDesign = 0) {
        CStringToken token(text.c_str());
        ++token;
        return Keep(Part::NewPart(token, design, subDesign));
    }

    Design design;
    std::vector<Part*> parts;
};

// A "Type" record read on its own (not entered in a library); the caller destroys it.
inline Part* ReadType(const std::string& text, Design& design) {
    CStringToken token(text.c_str());
    ++token;
    return Part::NewPartTemplate(token, design);
}

inline std::string TypeText(const Part& type) {
    StringSave out;
    type.WritePartDefinition(out);
    return out.Text();
}

inline std::string PartText(Part& part) {
    StringSave out;
    part.Write(out);
    return out.Text();
}

} // namespace parttext
