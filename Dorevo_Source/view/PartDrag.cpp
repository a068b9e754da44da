// The part flavour of a drag and the table of the parts that drags carry.
#include "view/PartDrag.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// The parts of the drags under way, by entry. Entries are never reused, so stale data cannot
// name a later drag's part.
struct DragTable {
    std::map<uint32_t, PartPtr> parts;
    uint32_t nextEntry = 1;
};

DragTable& Table() {
    static DragTable table;
    return table;
}

} // namespace

PartDrag::PartDrag(LDragTask& task, Part& part) : entry_(Table().nextEntry++) {
    Table().parts.emplace(entry_, PartPtr(part));
    task.AddFlavor(kItem, kFlavour, &entry_, sizeof entry_, flavorSenderOnly);
}

PartDrag::~PartDrag() {
    Table().parts.erase(entry_);
}

bool PartDrag::Carries(DragRef drag, ItemReference item) {
    FlavorFlags flags = 0;
    return GetFlavorFlags(drag, item, kFlavour, flags);
}

Part* PartDrag::Read(DragRef drag, ItemReference item) {
    std::vector<uint8_t> data;
    uint32_t entry = 0;
    if (!GetFlavorData(drag, item, kFlavour, data) || data.size() != sizeof entry) {
        return nullptr;
    }
    std::memcpy(&entry, data.data(), sizeof entry);
    const auto found = Table().parts.find(entry);
    return found != Table().parts.end() ? found->second.Ptr() : nullptr;
}
