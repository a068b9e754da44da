// The design's part-type library (list and name index) and its deferred parts.
#include "design/Design.h"

#include "geometry/Alerts.h"
#include "parts/Part.h"

#include <list>
#include <string>

namespace {

// Design messages: a part type still in use.
constexpr short kDesignMessages = 710;
constexpr short kTypeInUse = 15;

// Old versions with a higher number than this are removed as soon as they are made, unless a part
// still uses them.
constexpr int kMaxKeptVersion = 10;

// Destroys a part the design holds, its pins' webs first.
void DestroyPart(Part& part) {
    part.DeleteWebs();
    part.Destroy();
}

} // namespace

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
    return found != library_.index.end() ? found->second.Ptr() : nullptr;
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
    DestroyPart(*type);
    SetDirty(true);
}

bool Design::PartIsReferenced(const Part* type) const {
    if (type == nullptr) {
        return false;
    }
    for (const std::list<PartPtr>* parts : {&allParts_, &library_.deferred}) {
        for (const PartPtr& handle : *parts) {
            const Part* part = handle.Ptr();
            if (part != nullptr && part->DoesReference(type)) {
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
