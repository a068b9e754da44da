// The design's parts and pins by name, free part names, and the numbering the writers use.
#include "design/Design.h"

#include "geometry/LayerGroup.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Calls `visit` with the name of the part and of every live sub-part, depth first.
template <typename Visit> void ForAllPartNames(Part& part, Visit&& visit) {
    visit(part.Name());
    for (const PartPtr& handle : part.SubParts()) {
        if (Part* sub = handle.Ptr()) {
            ForAllPartNames(*sub, visit);
        }
    }
}

// Calls `visit` with the part and every live sub-part, depth first.
template <typename Visit> void ForAllParts(const Part& part, Visit&& visit) {
    visit(part);
    for (const PartPtr& handle : part.SubParts()) {
        if (const Part* sub = handle.Ptr()) {
            ForAllParts(*sub, visit);
        }
    }
}

// The length of a sub-design prefix "[" digits and blanks "]" at the start of `name`, the
// brackets included; 0 when the name has none. `minimumClose` is the least position of the "]".
std::size_t SubDesignPrefixLength(const std::string& name, std::size_t minimumClose) {
    if (name.empty() || name.front() != '[') {
        return 0;
    }
    const std::size_t close = name.find(']');
    if (close == std::string::npos || close < minimumClose) {
        return 0;
    }
    const bool onlyDigitsAndBlanks = std::all_of(
        name.begin() + 1, name.begin() + static_cast<std::ptrdiff_t>(close), [](char c) {
            return (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '\n' || c == '\r' ||
                   c == '\f' || c == '\v';
        });
    return onlyDigitsAndBlanks ? close + 1 : 0;
}

} // namespace

std::string Design::ExtractPartName(const std::string& reference) {
    const std::size_t dash = reference.rfind('-');
    const std::string name = dash == std::string::npos ? reference : reference.substr(0, dash);
    return name.substr(SubDesignPrefixLength(name, 1));
}

std::string Design::ExtractPinName(const std::string& reference) {
    const std::size_t dash = reference.rfind('-');
    return dash == std::string::npos ? std::string() : reference.substr(dash + 1);
}

void Design::ExtractSubDesign(const std::string& reference, std::list<int>& indices) {
    indices.clear();
    const std::size_t length = SubDesignPrefixLength(reference, 2);
    if (length == 0) {
        return;
    }
    std::list<int> read;
    std::size_t at = 1;
    while (at + 1 < length) {
        if (reference[at] < '0' || reference[at] > '9') {
            ++at;
            continue;
        }
        long long value = 0;
        while (at + 1 < length && reference[at] >= '0' && reference[at] <= '9') {
            value = value * 10 + (reference[at] - '0');
            // An index beyond the integer range names no sub-design: the prefix is not one.
            if (value > std::numeric_limits<int>::max()) {
                return;
            }
            ++at;
        }
        read.push_back(static_cast<int>(value));
    }
    indices = std::move(read);
}

// ---- The name index ----

void Design::IndexPartNames(Part& part) {
    part.SetNameIndexed(&home_);
    // Before the first look-up there is no index to keep up: its first build lists every part
    // afresh (a part list of millions read without one look-up never pays for it).
    if (!partNamesBuilt_) {
        return;
    }
    ForAllPartNames(part, [this, &part](std::string_view name) { partNames_.Add(name, part); });
}

void Design::UnindexPartNames(Part& part) {
    part.SetNameIndexed(nullptr);
    ForAllPartNames(part, [this, &part](std::string_view name) { partNames_.Remove(name, part); });
}

void Design::RefreshPartNames() {
    if (partNamesBuilt_ && partNamesBuiltAt_ == partNameChanges_) {
        return;
    }
    ++partNameIndexBuilds_;
    partNames_.Clear();
    VisitPartLists([&](const auto& parts) {
        for (const PartPtr& handle : parts) {
            if (Part* part = handle.Ptr()) {
                part->SetNameIndexed(&home_);
                ForAllPartNames(
                    *part, [this, part](std::string_view name) { partNames_.Add(name, *part); });
            }
        }
    });
    partNamesBuilt_ = true;
    partNamesBuiltAt_ = partNameChanges_;
}

// ---- Lookups ----

Part* Design::GetNamedPart(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    RefreshPartNames();
    Part* holder = nullptr;
    const std::size_t holders = partNames_.ForEach(name, [&holder](Part* top) { holder = top; });
    if (holders == 0) {
        return nullptr;
    }
    // One holder (the usual case) answers at once; several are settled by list order.
    if (holders == 1 && holder != nullptr) {
        return holder->GetNamedPart(name);
    }
    Part* found = nullptr;
    VisitPartLists([&found, name](const auto& parts) {
        for (const PartPtr& handle : parts) {
            if (found != nullptr) {
                return;
            }
            if (Part* part = handle.Ptr()) {
                found = part->GetNamedPart(name);
            }
        }
    });
    return found;
}

Pin* Design::GetNamedPin(const char* reference, const Peg& at) {
    if (reference == nullptr) {
        return nullptr;
    }
    const std::string text(reference);
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        return nullptr;
    }
    Part* part = GetNamedPart(text.substr(0, dash).c_str());
    return part != nullptr ? part->GetNamedPin(text.substr(dash + 1).c_str(), at) : nullptr;
}

void Design::GatherNamedPart(const std::string& name, const std::list<int>& indices,
                             std::list<PartPtr>& parts) {
    // One part holding the name (the usual case, once per pin reference a file names) answers
    // through the index; several are gathered in list order.
    RefreshPartNames();
    Part* holder = nullptr;
    const std::size_t holders = partNames_.ForEach(name, [&holder](Part* top) { holder = top; });
    if (holders == 0) {
        return;
    }
    if (holders == 1) {
        if (holder != nullptr) {
            holder->GatherNamedPart(name, indices, parts);
        }
        return;
    }
    VisitPartLists([&](const auto& list) {
        for (const PartPtr& handle : list) {
            if (Part* part = handle.Ptr()) {
                part->GatherNamedPart(name, indices, parts);
            }
        }
    });
}

void Design::GatherNamedPins(const std::string& reference, const std::list<int>& subDesigns,
                             std::list<Pin*>& pins) {
    if (reference.empty()) {
        return;
    }
    std::list<PartPtr> parts;
    GatherNamedPart(ExtractPartName(reference), subDesigns, parts);
    const std::string pinName = ExtractPinName(reference);
    for (const PartPtr& handle : parts) {
        if (const Part* part = handle.Ptr()) {
            part->GatherNamedPins(pinName, pins);
        }
    }
}

// ---- Planned renames ----

const Design::PlannedRename* Design::ClashingRename(const std::vector<PlannedRename>& renames) {
    // Where each planned part ends: the last entry of a part counts.
    std::unordered_map<const Part*, const std::string*> planned;
    planned.reserve(renames.size());
    for (const PlannedRename& rename : renames) {
        if (rename.part != nullptr) {
            planned[rename.part] = &rename.name;
        }
    }
    // The first part planned to take each new name.
    std::unordered_map<std::string, const Part*> takers;
    takers.reserve(planned.size());
    RefreshPartNames();
    for (const PlannedRename& rename : renames) {
        const Part* part = rename.part;
        if (part == nullptr || planned[part] != &rename.name || rename.name == part->Name()) {
            continue;
        }
        const auto [taker, first] = takers.emplace(rename.name, part);
        if (!first && taker->second != part) {
            return &rename;
        }
        // The index lists the top parts whose trees hold the name: every holder in them that is
        // not renamed away keeps it.
        bool held = false;
        partNames_.ForEach(rename.name, [&](Part* holder) {
            if (holder == nullptr) {
                return;
            }
            ForAllParts(*holder, [&](const Part& named) {
                if (held || &named == part || named.Name() != rename.name) {
                    return;
                }
                const auto moving = planned.find(&named);
                held = moving == planned.end() || *moving->second == rename.name;
            });
        });
        if (held) {
            return &rename;
        }
    }
    return nullptr;
}

// ---- Free names ----

void Design::NameFirstFree(Part& part, const char* stem) {
    for (int number = 1;; ++number) {
        const std::string candidate = stem + std::to_string(number);
        if (GetNamedPart(candidate.c_str()) == nullptr) {
            RenameFree(part, candidate);
            return;
        }
    }
}

void Design::RenameFree(Part& part, const std::string& name) {
    // A current index takes the new name of a listed part rather than being rebuilt for this
    // rename. The old name's entry is left; lookups check their answer against the part. Any
    // other part of this design (a sub-part) leaves the index to be rebuilt.
    const bool current = partNamesBuilt_ && partNamesBuiltAt_ == partNameChanges_;
    part.Rename(name);
    if (InPartList(&part) ||
        std::any_of(library_.deferred.begin(), library_.deferred.end(),
                    [&part](const PartPtr& held) { return held.Raw() == &part; })) {
        if (current) {
            partNamesBuiltAt_ = partNameChanges_;
        }
        IndexPartNames(part);
    }
}

std::string Design::NextPartName(const std::string& name) {
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') {
        --digits;
    }
    if (digits == name.size()) {
        return name + "1";
    }
    // The run without its leading zeros, counted up from its last digit.
    std::size_t first = digits;
    while (first + 1 < name.size() && name[first] == '0') {
        ++first;
    }
    std::string run = name.substr(first);
    std::size_t at = run.size();
    while (at > 0 && run[at - 1] == '9') {
        run[--at] = '0';
    }
    if (at == 0) {
        run.insert(run.begin(), '1');
    } else {
        ++run[at - 1];
    }
    return name.substr(0, digits) + run;
}

std::string Design::NameFromProposal(Part& part, const std::string& proposal) {
    std::string name = proposal.empty() ? "U1" : proposal;
    while (GetNamedPart(name.c_str()) != nullptr) {
        name = NextPartName(name);
    }
    RenameFree(part, name);
    return NextPartName(name);
}

void Design::MakeUniquePartName(Part& part) {
    NameFirstFree(part, "PART");
}

void Design::MakeUniqueViaName(Part& part) {
    NameFirstFree(part, "VIA");
}

void Design::MakeAllPartsUnique() {
    // A part's key: its sub-design string and its name.
    using Key = std::pair<std::string, std::string>;
    auto keyOf = [](const Part& part) { return Key(part.SubDesignString(), part.Name()); };
    std::set<Key> taken;
    // The first free "name_n" for the part's name on entry, by `free`; the part takes it. A
    // placed part's name label is listed again, since its box grows with the name.
    auto renameFree = [this, &keyOf](Part& part, const auto& isFree) {
        const bool planted = nameLayer_.IsPlanted(&part);
        if (planted) {
            nameLayer_.Unplant(&part);
        }
        const std::string entry(part.Name());
        for (int number = 1;; ++number) {
            part.Rename(entry + "_" + std::to_string(number));
            if (isFree(keyOf(part))) {
                break;
            }
        }
        if (planted) {
            nameLayer_.Plant(&part);
        }
    };
    std::vector<Part*> passedOver;
    VisitPartLists([&](const auto& parts) {
        for (const PartPtr& handle : parts) {
            Part* part = handle.Ptr();
            if (part == nullptr) {
                continue;
            }
            if (!part->HasSignal() && !part->HasConnection()) {
                passedOver.push_back(part);
                continue;
            }
            if (taken.contains(keyOf(*part))) {
                renameFree(*part, [&taken](const Key& key) { return !taken.contains(key); });
            }
            taken.insert(keyOf(*part));
        }
    });
    // The net readers put every part of a name into its nets: a part without net or copper
    // that kept a name taken here would join the nets of the other part when read back. It is
    // renamed the same way, also clear of the names the other such parts keep.
    std::set<Key> keptAside;
    for (const Part* part : passedOver) {
        keptAside.insert(keyOf(*part));
    }
    for (Part* part : passedOver) {
        if (taken.contains(keyOf(*part))) {
            renameFree(*part, [&taken, &keptAside](const Key& key) {
                return !taken.contains(key) && !keptAside.contains(key);
            });
            taken.insert(keyOf(*part));
        }
    }
}

// ---- Numbering ----

int32_t Design::MaximumID() const {
    int32_t largest = 0;
    VisitPartLists([&](const auto& parts) {
        for (const PartPtr& handle : parts) {
            if (const Part* part = handle.Ptr()) {
                largest = std::max(largest, part->MaxID());
            }
        }
    });
    for (const PegWeb* web : allPaths_) {
        largest = std::max(largest, web->MaxID());
    }
    return largest;
}

int Design::MaximumSubDesignIndex() const {
    int largest = 0;
    VisitPartLists([&](const auto& parts) {
        for (const PartPtr& handle : parts) {
            if (const Part* part = handle.Ptr()) {
                largest = std::max(largest, part->TopSubDesignIndex());
            }
        }
    });
    for (const PegWeb* web : allPaths_) {
        largest = std::max(largest, static_cast<int>(web->SubDesignIndex()));
    }
    return largest;
}

void Design::EnsureUniquePinNameSignals() {
    VisitPartLists([&](const auto& parts) {
        for (const PartPtr& handle : parts) {
            if (Part* part = handle.Ptr()) {
                std::map<std::string, Signal*> names;
                part->EnsureUniquePinNameSignals(names);
            }
        }
    });
}

void Design::IndexAll() {
    int counter = 0;
    for (const PartPtr& handle : AllParts()) {
        if (Part* part = handle.Ptr()) {
            part->IndexPart(counter);
        }
    }
    aux_.IndexWebs(counter);
    silk_.IndexWebs(counter);
    copper_.IndexWebs(counter);
}
