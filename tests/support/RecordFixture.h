// Test support for the edit records: a fixture that empties the undo log before the copper goes,
// and a snapshot of a board (web text, copper identity, ties, the strip index, the design's lists)
// to compare before and after a record is done, undone and redone.
#pragma once

#include "support/CopperFixture.h"

#include "design/DoOp.h"
#include "geometry/PegOperation.h"
#include "geometry/SaveStream.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace recordtest {

constexpr int32_t kMil = 2540;

// Collects the pegs a walk visits and the traces in their slots.
class OpCollect : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override {
        pegs.push_back(&peg);
        for (int slot = 0; slot < 3; ++slot) {
            if (Trace* trace = peg.TraceN(slot)) {
                traces.push_back(trace);
            }
        }
    }

    std::vector<LayerPeg*> pegs;
    std::vector<Trace*> traces;
};

template <typename T> std::string SortedAddresses(std::vector<T*> objects) {
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    std::ostringstream out;
    for (const T* object : objects) {
        out << ' ' << static_cast<const void*>(object);
    }
    return out.str();
}

// The text a web writes ("Path" record), exactly as PegWeb::Write gives it from the root it has.
// The writer first moves the root to an end (PegWeb::FindEnd); the root is put back afterwards, so
// that reading the text leaves the copper as it was.
inline std::string WrittenWebText(PegWeb& web) {
    LayerPeg* const root = web.FirstPeg();
    StringSave out;
    web.Write(out, false);
    web.SetPeg(root);
    return out.String();
}

// The written text of a web ("Path" record), always from the same end: the end peg lowest in x,
// then y. The writer starts from the root (moved to an end), which edits move about; the root is
// put back afterwards, so taking a snapshot changes nothing.
inline std::string WebText(PegWeb& web) {
    LayerPeg* const root = web.FirstPeg();
    OpCollect collect;
    web.ForAllPegs(collect);
    LayerPeg* start = root;
    for (LayerPeg* peg : collect.pegs) {
        if (peg->TraceCount() > 1) {
            continue;
        }
        if (start == nullptr || start->TraceCount() > 1 || peg->X() < start->X() ||
            (peg->X() == start->X() && peg->Y() < start->Y())) {
            start = peg;
        }
    }
    web.SetPeg(start);
    const std::string text = WrittenWebText(web);
    web.SetPeg(root);
    return text;
}

// Every peg of the webs listed on a layer, in list and walk order.
inline std::vector<LayerPeg*> PegsOf(const LayerReference& layer) {
    OpCollect collect;
    for (PegWeb* web : layer.ValidLayer()->Webs()) {
        web->ForAllPegs(collect);
    }
    return collect.pegs;
}

// The peg at a point (mils) among the webs listed on a layer; null when none.
inline LayerPeg* PegAt(const LayerReference& layer, int32_t xMils, int32_t yMils) {
    for (LayerPeg* peg : PegsOf(layer)) {
        if (peg->Pos() == Peg(xMils * kMil, yMils * kMil)) {
            return peg;
        }
    }
    return nullptr;
}

// The trace joining the pegs at two points (mils) on a layer; null when none.
inline Trace* TraceBetween(const LayerReference& layer, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2) {
    LayerPeg* a = PegAt(layer, x1, y1);
    LayerPeg* b = PegAt(layer, x2, y2);
    return a != nullptr && b != nullptr ? a->TraceConnecting(b) : nullptr;
}

// A board's state as text: per layer the sorted texts of its listed webs, the very pegs and
// traces they hold, every peg's ties, and every strip list of the index; then the design's paths
// and selected pegs. Addresses make the comparison one of identity, so a copy never passes for
// the object that went.
inline std::string Snapshot(CopperBoard& board) {
    std::ostringstream out;
    for (int index = 0; index < board.group.size(); ++index) {
        const LayerReference layer = board.Layer(index);
        Layer* const onLayer = layer.ValidLayer();
        std::vector<std::string> texts;
        OpCollect collect;
        for (PegWeb* web : onLayer->Webs()) {
            texts.push_back(WebText(*web));
            web->ForAllPegs(collect);
        }
        std::sort(texts.begin(), texts.end());
        out << "layer " << index << '\n';
        for (const std::string& text : texts) {
            out << "  " << text;
        }
        out << "  pegs" << SortedAddresses(collect.pegs) << '\n';
        out << "  traces" << SortedAddresses(collect.traces) << '\n';
        std::vector<LayerPeg*> pegs = collect.pegs;
        std::sort(pegs.begin(), pegs.end());
        for (const LayerPeg* peg : pegs) {
            if (peg->Support() == nullptr && peg->Supports() == nullptr) {
                continue;
            }
            out << "  ties of " << static_cast<const void*>(peg) << ": held by "
                << static_cast<const void*>(peg->Support());
            for (const Supporter* tie = peg->Supports(); tie != nullptr; tie = tie->Next()) {
                out << " base of " << static_cast<const void*>(tie) << " corner " << tie->Corner()
                    << " holding " << static_cast<const void*>(tie->CornerPeg());
            }
            out << '\n';
        }
        // The strips that list anything.
        for (int strip = 0; strip < onLayer->XStrips(); ++strip) {
            const std::string pegsListed = SortedAddresses(onLayer->PegListX(strip));
            const std::string tracesListed = SortedAddresses(onLayer->TraceListX(strip));
            if (!pegsListed.empty() || !tracesListed.empty()) {
                out << "  x" << strip << pegsListed << " |" << tracesListed << '\n';
            }
        }
        for (int strip = 0; strip < onLayer->YStrips(); ++strip) {
            const std::string pegsListed = SortedAddresses(onLayer->PegListY(strip));
            const std::string tracesListed = SortedAddresses(onLayer->TraceListY(strip));
            if (!pegsListed.empty() || !tracesListed.empty()) {
                out << "  y" << strip << pegsListed << " |" << tracesListed << '\n';
            }
        }
    }
    // The design's paths by their text: a path that a cut splits off is a new web each time it
    // is redone. Only webs found on a layer are read; any other entry is reported, not followed.
    std::vector<std::string> paths;
    for (PegWeb* path : board.design.AllPaths()) {
        bool onLayer = false;
        for (int index = 0; index < board.group.size(); ++index) {
            const auto& webs = board.Layer(index).ValidLayer()->Webs();
            onLayer = onLayer || std::find(webs.begin(), webs.end(), path) != webs.end();
        }
        paths.push_back(onLayer ? WebText(*path) : std::string("(a path on no layer)\n"));
    }
    std::sort(paths.begin(), paths.end());
    out << "paths\n";
    for (const std::string& text : paths) {
        out << "  " << text;
    }
    std::vector<LayerPeg*> selected;
    for (int index = 0; index < board.group.size(); ++index) {
        for (LayerPeg* peg : PegsOf(board.Layer(index))) {
            if (board.design.InSelectedList(peg)) {
                selected.push_back(peg);
            }
        }
    }
    out << "selected" << SortedAddresses(selected) << '\n';
    return out.str();
}

// Every test of the records derives from this fixture. The undo log is one for the whole program:
// it is emptied before the board goes (records point into it) and before the live counts are
// checked (records own what they removed).
class RecordTest : public CopperTest {
protected:
    void SetUp() override {
        DoOp::FlushAll();
        DoOp::FlushSpecial();
    }
    void TearDown() override {
        DoOp::SetSpecial(false);
        DoOp::FlushAll();
        DoOp::FlushSpecial();
        board.reset();
        CopperTest::TearDown();
    }

    LayerReference Layer(int index = 0) { return board->Layer(index); }
    Design& TheDesign() { return board->design; }
    // A web read from leg text, installed and added to the design's paths.
    PegWeb* Path(const char* text, int layer = 0) {
        PegWeb* web = board->Web(text, layer, false);
        board->design.AddPegWeb(web);
        return web;
    }
    std::string State() { return Snapshot(*board); }

    std::unique_ptr<CopperBoard> board = std::make_unique<CopperBoard>();
};

} // namespace recordtest
