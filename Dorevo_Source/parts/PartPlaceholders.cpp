// The placeholder part types made up for type names a design's library lacks.
#include "parts/Part.h"

#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"

#include <cstdint>
#include <string>

std::map<std::string, PartPtr> Part::fakeTemplateMap;
bool Part::fakeTemplateFlag = false;

namespace {

// The outline a placeholder shows: 1,000 mil long and 100 mil high, drawn with 10 mil traces.
constexpr int32_t kOutlineLength = 2'540'000;
constexpr int32_t kOutlineHeight = 254'000;
constexpr int32_t kOutlineWidth = 25'400;
constexpr int32_t kOutlineSpacing = 25'400;
// The name label: 100 mil high.
constexpr int32_t kLabelSize = 254'000;

} // namespace

Part* Part::FakeTemplate(const std::string& name) {
    fakeTemplateFlag = true;
    auto found = fakeTemplateMap.find(name);
    if (found != fakeTemplateMap.end()) {
        if (Part* existing = found->second.Ptr()) {
            return existing;
        }
    }
    auto* part = new Part;
    part->fakeTemplate_ = true;
    fakeTemplateMap[name] = part;
    part->nameData_.SetSize(kLabelSize);
    part->name_ = name;

    // A copper path on the front: round the outline and back to a fifth peg on the first point,
    // so that the path is open and its ends meet.
    const Peg corners[] = {
        {0, 0}, {kOutlineLength, 0}, {kOutlineLength, kOutlineHeight}, {0, kOutlineHeight}, {0, 0}};
    auto* first = new LayerPeg;
    first->SetPosition(corners[0]);
    auto* web = new PegWeb(*first, 'L', 1);
    LayerPeg* previous = first;
    for (std::size_t i = 1; i < std::size(corners); ++i) {
        auto* peg = new LayerPeg;
        peg->SetPosition(corners[i]);
        Trace* trace = previous->JoinPeg(peg);
        trace->SetWidth(kOutlineWidth);
        trace->SetSpacing(kOutlineSpacing);
        previous = peg;
    }
    part->appendWeb(*web);
    return part;
}

void Part::SetFakeTemplateFlag(bool flag) {
    fakeTemplateFlag = flag;
}

bool Part::FakeTemplateFlag() {
    return fakeTemplateFlag;
}

void Part::DumpFakeTemplates() {
    for (auto& [name, handle] : fakeTemplateMap) {
        if (Part* part = handle.Ptr()) {
            part->DeleteWebs();
            part->Destroy();
        }
    }
    fakeTemplateMap.clear();
}
