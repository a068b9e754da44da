// The design document's import commands: the get-file choosers, the reader of each command and
// the sub-design spacing dialog.
#include "app/CTavrinDocument.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void ImportsNotBuilt(const char* member) {
    throw std::logic_error(std::string("CTavrinDocument::") + member +
                           ": the document's imports are not available in this build");
}

} // namespace

void CTavrinDocument::HandleDialogs(long /*command*/, const std::filesystem::path& /*file*/) {
    ImportsNotBuilt("HandleDialogs");
}

void CTavrinDocument::Import_Text_Dialog(long /*command*/) {
    ImportsNotBuilt("Import_Text_Dialog");
}

void CTavrinDocument::Import_PDF_Dialog() {
    ImportsNotBuilt("Import_PDF_Dialog");
}

void CTavrinDocument::DisposeNavDialog() {
    pendingCommand_ = 0;
}

void CTavrinDocument::SetupSubDesignSpacingDialog() {
    ImportsNotBuilt("SetupSubDesignSpacingDialog");
}

void CTavrinDocument::HandleSubDesignSpacingDialog() {
    ImportsNotBuilt("HandleSubDesignSpacingDialog");
}
