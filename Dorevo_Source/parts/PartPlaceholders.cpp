// The placeholder part types made up for type names a design's library lacks.
#include "parts/Part.h"

#include <stdexcept>
#include <string>

std::map<std::string, PartPtr> Part::fakeTemplateMap;
bool Part::fakeTemplateFlag = false;

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("Part::") + member +
                           ": the placeholder part types are not built yet");
}

} // namespace

Part* Part::FakeTemplate(const std::string&) {
    NotBuilt("FakeTemplate");
}

void Part::SetFakeTemplateFlag(bool) {
    NotBuilt("SetFakeTemplateFlag");
}

bool Part::FakeTemplateFlag() {
    NotBuilt("FakeTemplateFlag");
}

void Part::DumpFakeTemplates() {
    NotBuilt("DumpFakeTemplates");
}
