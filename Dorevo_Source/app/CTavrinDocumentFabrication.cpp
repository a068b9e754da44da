// The design document's fabrication exports and the revision check-in.
#include "app/CTavrinDocument.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void FabricationNotBuilt(const char* member) {
    throw std::logic_error(std::string("CTavrinDocument::") + member +
                           ": this export is not available in this build");
}

} // namespace

void CTavrinDocument::WriteGerber() {
    FabricationNotBuilt("WriteGerber");
}

void CTavrinDocument::WriteDXF() {
    FabricationNotBuilt("WriteDXF");
}

void CTavrinDocument::WritePostScript() {
    FabricationNotBuilt("WritePostScript");
}

void CTavrinDocument::WriteSCAM(int32_t /*toolWidth*/) {
    FabricationNotBuilt("WriteSCAM");
}

void CTavrinDocument::SetupScamDialog() {
    FabricationNotBuilt("SetupScamDialog");
}

void CTavrinDocument::HandleScamDialog() {
    FabricationNotBuilt("HandleScamDialog");
}

void CTavrinDocument::DoArchive() {
    FabricationNotBuilt("DoArchive");
}
