// The design's part-type library (list and name index) and its deferred parts.
#include "design/Design.h"

#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "view/BoardCanvas.h"
#include "view/LibraryWindow.h"

#include <list>
#include <string>
#include <vector>

namespace {

// Design messages: a part type still in use.
constexpr short kDesignMessages = 710;
constexpr short kTypeInUse = 15;

// Old versions with a higher number than this are removed as soon as they are made, unless a part
// still uses them.
constexpr int kMaxKeptVersion = 10;

// The proposed name of a type made from a part that has none.
constexpr const char* kNewTypeName = "Part_Type";

} // namespace

void Design::DestroyPart(Part& part) {
    part.DeleteWebs();
    part.Destroy();
}

Design::PartStore::~PartStore() {
    for (PartPtr& handle : deferred) {
        if (Part* part = handle.Ptr()) {
            DestroyPart(*part);
        }
    }
    deferred.clear();
    for (PartPtr& handle : types) {
        if (Part* type = handle.Ptr()) {
            DestroyPart(*type);
        }
    }
    types.clear();
    index.clear();
}

Part* Design::GetLibraryPart(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    auto found = library_.index.find(name);
    if (found != library_.index.end()) {
        return found->second.Ptr();
    }
    for (Design* other : designList) {
        if (other == this) {
            continue;
        }
        auto there = other->library_.index.find(name);
        if (there == other->library_.index.end()) {
            continue;
        }
        Part* type = there->second.Ptr();
        return type != nullptr ? AddPartType(type->CopyTemplate()) : nullptr;
    }
    return nullptr;
}

Part* Design::ViaPartType() {
    Part* type = GetLibraryPart("VIA");
    if (type == nullptr) {
        CStringToken token("Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }");
        ++token;
        type = AddPartType(Part::NewPartTemplate(token, *this));
    }
    // A via is its pin: a type without one places nothing.
    return type != nullptr && !type->Pins().empty() ? type : nullptr;
}

Part* Design::AddPartType(Part* type) {
    if (type == nullptr) {
        return nullptr;
    }
    const std::string name = type->Name();
    auto found = library_.index.find(name);
    Part* old = found != library_.index.end() ? found->second.Ptr() : nullptr;
    if (old == nullptr) {
        library_.index[name] = type;
        library_.types.push_back(type);
        SetDirty(true);
        return type;
    }
    // The very type the library holds: comparing it with itself would take it for a copy and
    // destroy it.
    if (old == type) {
        return type;
    }
    if (*type == *old) {
        DestroyPart(*type);
        return old;
    }
    // The new type takes the name; the old one stays as an old version.
    library_.index.erase(found);
    library_.index[name] = type;
    const int version = MakeUniqueLibraryName(*old);
    library_.index[old->Name()] = old;
    library_.types.push_back(type);
    if (version > kMaxKeptVersion) {
        RemoveFromLibrary(old);
    }
    SetDirty(true);
    return type;
}

int Design::MakeUniqueLibraryName(Part& type) {
    const std::string& name = type.Name();
    const std::string base = name.substr(0, name.find('~'));
    for (int version = 1;; ++version) {
        const std::string candidate = base + "~" + std::to_string(version) + "~";
        if (library_.index.find(candidate) == library_.index.end()) {
            type.Rename(candidate);
            return version;
        }
    }
}

void Design::RemoveFromLibrary(Part* type) {
    if (type == nullptr) {
        return;
    }
    if (PartIsReferenced(type)) {
        PostStopAlert(kDesignMessages, kTypeInUse);
        return;
    }
    auto found = library_.index.find(type->Name());
    if (found != library_.index.end() && found->second == type) {
        library_.index.erase(found);
    }
    library_.types.remove_if([type](const PartPtr& handle) { return handle.Raw() == type; });
    // A part discarded by the last action may still be of this type: its record would bring it
    // back without one.
    const StFinalChange change;
    DestroyPart(*type);
    SetDirty(true);
}

bool Design::PartIsReferenced(const Part* type) const {
    if (type == nullptr) {
        return false;
    }
    // A type another type holds as a sub-part is in use too: without it that type would lose
    // the sub-part's content.
    for (const std::list<PartPtr>* parts : {&allParts_, &library_.deferred, &library_.types}) {
        for (const PartPtr& handle : *parts) {
            const Part* part = handle.Ptr();
            if (part != nullptr && part != type && part->DoesReference(type)) {
                return true;
            }
        }
    }
    return false;
}

void Design::AppendDeferredPart(Part& part) {
    library_.deferred.push_back(part);
    IndexPartNames(part);
}

bool Design::RemoveDeferredPart(Part& part) {
    const std::size_t deferred = library_.deferred.size();
    library_.deferred.remove_if([&part](const PartPtr& held) { return held == &part; });
    if (library_.deferred.size() == deferred) {
        return false;
    }
    UnindexPartNames(part);
    return true;
}

void Design::RenameLibraryPart(Part* type, const std::string& newName) {
    if (type == nullptr || type->Name() == newName) {
        return;
    }
    auto taken = library_.index.find(newName);
    if (taken != library_.index.end() && taken->second.Ptr() != nullptr) {
        return;
    }
    auto found = library_.index.find(type->Name());
    if (found != library_.index.end() && found->second == type) {
        library_.index.erase(found);
    }
    type->Rename(newName);
    library_.index[newName] = type;
}

void Design::UpdateLibraryReferenceCount() {
    for (const PartPtr& handle : library_.types) {
        if (Part* type = handle.Ptr()) {
            type->ResetLibraryReferenceCount();
        }
    }
    for (const std::list<PartPtr>* parts : {&allParts_, &library_.deferred, &library_.types}) {
        for (const PartPtr& handle : *parts) {
            if (Part* part = handle.Ptr()) {
                part->IncrementLibraryReferenceCount();
            }
        }
    }
}

void Design::PruneLibrary(CTavrinView& view) {
    UpdateLibraryReferenceCount();
    std::vector<Part*> unused;
    for (const PartPtr& handle : library_.types) {
        Part* type = handle.Ptr();
        if (type != nullptr && type->LibraryReferenceCount() == 0 &&
            type->Name().rfind('\'', 0) != 0) {
            unused.push_back(type);
        }
    }
    for (Part* type : unused) {
        RemoveFromLibrary(type);
    }
    LibraryWindow::UpdateLibraryParts(&view);
}

void Design::Templatize(CTavrinView& view) {
    if (!CanTemplatize() || selectedParts_.empty()) {
        return;
    }
    Part* part = selectedParts_.front().Ptr();
    if (part == nullptr) {
        return;
    }
    const Part* current = part->PartTemplate();
    std::string name = current != nullptr ? current->Name() : kNewTypeName;
    if (!CanvasOf(view).GetPartTypeName(name)) {
        return;
    }
    // The library and the part's type change without records; records filed before must not be
    // replayed over them.
    const StFinalChange change;
    Part* type = part->Templatize(part->Origin());
    type->Rename(name);
    part->SetTemplate(AddPartType(type));
}
