// TestSignal and TestNetList: nets in the plain form in which a design is compared with a net list.
#pragma once

#include <map>
#include <set>
#include <string>

class Design;
class Pin;
class SaveStream;

// One net of a comparison: its name and the references of its pins ("[" sub-designs "]" part "-"
// pin), a set compared byte by byte.
class TestSignal {
public:
    // A net of that name (empty for null) with no pins.
    explicit TestSignal(const char* name);

    const std::string& Name() const { return name_; }
    void AddPin(const std::string& reference);
    // Inserts the pin's complete name.
    void AddPin(const Pin* pin);
    // Equal when both hold the same references; names are not compared, so two nets without
    // references are equal.
    bool operator==(const TestSignal& other) const;
    bool operator!=(const TestSignal& other) const { return !(*this == other); }
    // Removes from both nets every reference both hold.
    void PareDown(TestSignal& other);
    // Removes every reference under which the design finds a via's pin.
    void RemoveVias(Design& design);
    // The report form: "Signal", the name, a line end, "{", "..." (an abridged record), the
    // references in order, "}" and a line end.
    void Write(SaveStream& out) const;

private:
    std::string name_;
    std::set<std::string> pins_;
};

// The nets of one side of a comparison by name, in byte-wise name order; it owns them.
class TestNetList {
public:
    TestNetList() = default;
    ~TestNetList();
    TestNetList(const TestNetList&) = delete;
    TestNetList& operator=(const TestNetList&) = delete;

    // Takes the net and stores it under its name; a net of that name already stored is deleted.
    // Null is a programming error (std::invalid_argument).
    void AddSignal(TestSignal* signal);
    bool Found(const char* name) const;
    bool Empty() const { return signals_.empty(); }
    // TestSignal::RemoveVias on every net.
    void RemoveVias(Design& design);
    // Pares both lists down to their differences: a net equal to its namesake on the other side,
    // or (without a namesake) to some net there, goes from both; a net that differs from its
    // namesake keeps only the references the other lacks. What remains are the nets of one side
    // only and the references of one side only.
    void PareDown(TestNetList& other);
    // TestSignal::Write for every net in name order.
    void Write(SaveStream& out) const;

private:
    std::map<std::string, TestSignal*> signals_;
};
