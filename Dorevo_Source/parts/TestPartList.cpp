// The parts of a part-list comparison: the design's side, the file's records, paring down and the
// report.
#include "parts/TestPartList.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "parts/TextPart.h"

#include <iterator>
#include <map>
#include <string>

namespace {

// The words of a "Part" record whose next token is a value (a name, a text, a tag) rather than a
// keyword, so that a value that happens to read "Name" is not taken for one.
bool TakesValue(const Token& token) {
    for (const char* word : {"Value", "Note", "SubDesign", "SubPart", "Pin", "Pad"}) {
        if (token == word) {
            return true;
        }
    }
    return false;
}

} // namespace

void TestPartList::Add(Part& part) {
    if (part.IsVia() || dynamic_cast<const TextPart*>(&part) != nullptr) {
        return;
    }
    const Part* type = part.PartTemplate();
    parts_[std::string(part.Name())] = type != nullptr ? std::string(type->Name()) : "void";
}

void TestPartList::RemoveVias(const Design& design) {
    for (auto entry = parts_.begin(); entry != parts_.end();) {
        const Part* type = design.LibraryType(entry->second);
        const bool via = type != nullptr && type->PinCount() == 1 && type->SubParts().empty() &&
                         type->Name().compare(0, 3, "VIA") == 0;
        entry = via ? parts_.erase(entry) : std::next(entry);
    }
}

void TestPartList::Read(Token& token) {
    const std::string typeName = token.NextValue();
    token.Expect("{");
    for (++token; token.current(); ++token) {
        if (token == "{") {
            // A nested block ("Loc", a label, a sub-part's body) holds no name of this record.
            token.FlushBlock();
        } else if (token == "Name") {
            const std::string partName = token.NextValue();
            token.FlushBlock();
            // The rest of the block was passed over only when its own "}" closed it.
            if (token != "}") {
                token.FailCut();
            }
            parts_[partName] = typeName;
            return;
        } else if (TakesValue(token)) {
            token.NextValue();
        }
    }
    if (token != "}") {
        token.FailCut();
    }
}

void TestPartList::PareDown(TestPartList& other) {
    if (&other == this) {
        parts_.clear();
        return;
    }
    for (auto walk = parts_.begin(); walk != parts_.end();) {
        const auto match = other.parts_.find(walk->first);
        if (match != other.parts_.end() && match->second == walk->second) {
            other.parts_.erase(match);
            walk = parts_.erase(walk);
        } else {
            ++walk;
        }
    }
}

void TestPartList::Write(SaveStream& out) const {
    for (const auto& [partName, typeName] : parts_) {
        out << "Part" << typeName << Delimiter{"{"} << "Name" << partName << "..."
            << Delimiter{"}\n"};
    }
}
