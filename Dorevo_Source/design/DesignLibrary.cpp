// The design's part-type library (list and name index) and its deferred parts.
#include "design/Design.h"

#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "view/BoardCanvas.h"
#include "view/LibraryWindow.h"

#include <algorithm>
#include <list>
#include <string>
#include <string_view>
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
    index.Clear();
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
}

Part* Design::LibraryType(std::string_view name) const {
    return library_.index.Find(name);
}

std::vector<Part*> Design::LibraryByName() const {
    std::vector<Part*> types;
    types.reserve(library_.types.size());
    for (const PartPtr& handle : library_.types) {
        if (Part* type = handle.Live()) {
            types.push_back(type);
        }
    }
    std::sort(types.begin(), types.end(),
              [](const Part* a, const Part* b) { return a->Name() < b->Name(); });
    return types;
}

Part* Design::GetLibraryPart(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    if (Part* type = library_.index.Find(name)) {
        return type;
    }
    for (Design* other : designList) {
        if (other == this) {
            continue;
        }
        if (Part* type = other->library_.index.Find(name)) {
            return AddPartType(type->CopyTemplate());
        }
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
    Part* old = library_.index.Find(type->Name());
    if (old == nullptr) {
        library_.index.Insert(*type);
        library_.types.emplace_back(type);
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
    library_.index.Erase(*old);
    library_.index.Insert(*type);
    const int version = MakeUniqueLibraryName(*old);
    library_.index.Insert(*old);
    library_.types.emplace_back(type);
    if (version > kMaxKeptVersion) {
        RemoveFromLibrary(old);
    }
    SetDirty(true);
    return type;
}

int Design::MakeUniqueLibraryName(Part& type) {
    const std::string_view name = type.Name();
    const std::string base(name.substr(0, name.find('~')));
    for (int version = 1;; ++version) {
        const std::string candidate = base + "~" + std::to_string(version) + "~";
        if (library_.index.Find(candidate) == nullptr) {
            // A listed type is listed again under its new name.
            const bool listed = library_.index.Erase(type);
            type.Rename(candidate);
            if (listed) {
                library_.index.Insert(type);
            }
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
    library_.index.Erase(*type);
    std::erase_if(library_.types, [type](const PartPtr& handle) { return handle.Raw() == type; });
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
    const auto referencedIn = [type](const auto& parts) {
        return std::any_of(parts.begin(), parts.end(), [type](const PartPtr& handle) {
            const Part* part = handle.Ptr();
            return part != nullptr && part != type && part->DoesReference(type);
        });
    };
    return referencedIn(AllParts()) || referencedIn(library_.deferred) ||
           referencedIn(library_.types);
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
    if (library_.index.Find(newName) != nullptr) {
        return;
    }
    const bool listed = library_.index.Erase(*type);
    type->Rename(newName);
    if (listed) {
        library_.index.Insert(*type);
    }
}

void Design::UpdateLibraryReferenceCount() {
    for (const PartPtr& handle : library_.types) {
        if (Part* type = handle.Ptr()) {
            type->ResetLibraryReferenceCount();
        }
    }
    const auto countUses = [](const auto& parts) {
        for (const PartPtr& handle : parts) {
            if (Part* part = handle.Ptr()) {
                part->IncrementLibraryReferenceCount();
            }
        }
    };
    countUses(AllParts());
    countUses(library_.deferred);
    countUses(library_.types);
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
    std::string name = current != nullptr ? std::string(current->Name()) : kNewTypeName;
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
