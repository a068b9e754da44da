// TestSignal and TestNetList: nets in the plain form in which a design is compared with a net list.
#pragma once

#include <map>
#include <set>
#include <string>

class Design;
class Pin;
class SaveStream;

// One net of a comparison: its name and the references of its pins ("[" sub-designs "]" part "-"
// pin), compared byte by byte.
//
// Declared for the nets that copy themselves into a comparison; the comparison itself is not built
// yet, and every member refuses with std::logic_error until it is.
class TestSignal {
public:
    explicit TestSignal(const char* name);

    const std::string& Name() const { return name_; }
    void AddPin(const std::string& reference);
    // Inserts the pin's complete name.
    void AddPin(const Pin* pin);
    // Equal when both hold the same references (names are not compared).
    bool operator==(const TestSignal& other) const;
    bool operator!=(const TestSignal& other) const { return !(*this == other); }
    // Removes from both nets every reference both hold.
    void PareDown(TestSignal& other);
    // Removes every reference that names a via's pin in the design.
    void RemoveVias(Design& design);
    void Write(SaveStream& out) const;

private:
    std::string name_;
    std::set<std::string> pins_;
};

// The nets of one side of a comparison by name; it owns them.
class TestNetList {
public:
    TestNetList() = default;
    ~TestNetList();
    TestNetList(const TestNetList&) = delete;
    TestNetList& operator=(const TestNetList&) = delete;

    // Takes the net and stores it under its name, replacing a net of that name.
    void AddSignal(TestSignal* signal);
    bool Found(const char* name) const;
    bool Empty() const;
    void RemoveVias(Design& design);
    // Pares both lists down to their differences.
    void PareDown(TestNetList& other);
    void Write(SaveStream& out) const;

private:
    std::map<std::string, TestSignal*> signals_;
};
