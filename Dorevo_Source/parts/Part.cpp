// The members of Part that the pins call; they come with the parts.
#include "parts/Part.h"

#include <stdexcept>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("Part::") + member + ": the parts are not built yet");
}

} // namespace

Part* Part::TopPart() {
    NotBuilt("TopPart");
}

const std::string& Part::Name() const {
    NotBuilt("Name");
}

std::string Part::SubDesignString() const {
    NotBuilt("SubDesignString");
}

bool Part::IsVia() const {
    NotBuilt("IsVia");
}

bool Part::IsDeferred() const {
    NotBuilt("IsDeferred");
}
