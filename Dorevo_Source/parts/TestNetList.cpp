// The nets of a comparison; declared for the nets that copy themselves into one, not built yet.
#include "parts/TestNetList.h"

#include <stdexcept>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string(member) + ": the net-list comparison is not built yet");
}

} // namespace

TestSignal::TestSignal(const char*) {
    NotBuilt("TestSignal::TestSignal");
}

void TestSignal::AddPin(const std::string&) {
    NotBuilt("TestSignal::AddPin");
}

void TestSignal::AddPin(const Pin*) {
    NotBuilt("TestSignal::AddPin");
}

bool TestSignal::operator==(const TestSignal&) const {
    NotBuilt("TestSignal::operator==");
}

void TestSignal::PareDown(TestSignal&) {
    NotBuilt("TestSignal::PareDown");
}

void TestSignal::RemoveVias(Design&) {
    NotBuilt("TestSignal::RemoveVias");
}

void TestSignal::Write(SaveStream&) const {
    NotBuilt("TestSignal::Write");
}

TestNetList::~TestNetList() {
    for (auto& [name, signal] : signals_) {
        delete signal;
    }
}

void TestNetList::AddSignal(TestSignal*) {
    NotBuilt("TestNetList::AddSignal");
}

bool TestNetList::Found(const char*) const {
    NotBuilt("TestNetList::Found");
}

bool TestNetList::Empty() const {
    NotBuilt("TestNetList::Empty");
}

void TestNetList::RemoveVias(Design&) {
    NotBuilt("TestNetList::RemoveVias");
}

void TestNetList::PareDown(TestNetList&) {
    NotBuilt("TestNetList::PareDown");
}

void TestNetList::Write(SaveStream&) const {
    NotBuilt("TestNetList::Write");
}
