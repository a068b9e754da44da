// The design document's text exports and comparison reports.
#include "app/CTavrinDocument.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void ExportsNotBuilt(const char* member) {
    throw std::logic_error(std::string("CTavrinDocument::") + member +
                           ": the document's exports are not available in this build");
}

} // namespace

void CTavrinDocument::SaveCopyAs() {
    ExportsNotBuilt("SaveCopyAs");
}

void CTavrinDocument::WriteLibrary() {
    ExportsNotBuilt("WriteLibrary");
}

void CTavrinDocument::WritePartList() {
    ExportsNotBuilt("WritePartList");
}

void CTavrinDocument::WriteNetList() {
    ExportsNotBuilt("WriteNetList");
}

void CTavrinDocument::WriteSetup() {
    ExportsNotBuilt("WriteSetup");
}

void CTavrinDocument::CompareNets(const std::filesystem::path& /*file*/) {
    ExportsNotBuilt("CompareNets");
}

void CTavrinDocument::CompareParts(const std::filesystem::path& /*file*/) {
    ExportsNotBuilt("CompareParts");
}
