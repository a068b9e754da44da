// Signal: a net, its name, pins and connected copper groups.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>

class Pin;
class SuperWeb;

// A net: its name, its pins in the order they joined, the pins assigned to it directly (explicit
// pins, as opposed to pins that joined through copper), and the super webs of its copper, which
// it owns. Pins are not owned. Every listed pin points at this net and its pads' super web is
// listed here; every listed web's signal is this net.
//
// So far the members the pins and the copper model call are built: the name, the pin and web
// lists, inserting and extracting webs. The rats nest, the net's drawing and its records come with
// the rest of the nets.
class Signal {
public:
    explicit Signal(const std::string& name);
    // Makes every web forget its pegs and deletes it; the pins are not touched.
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    // The nets alive (checked to be zero after every test that builds copper).
    static int32_t Count() { return count_; }

    const std::string& Name() const { return name_; }
    // Replaces the name; keeping names unique is the design's business.
    void Rename(const char* name) { name_ = name; }
    // The net's number in the IPC-D-356 netlist; 0 for none.
    int32_t Index() const { return index_; }
    void SetIndex(int32_t index) { index_ = index; }

    const std::list<Pin*>& Pins() const { return pins_; }
    const std::list<SuperWeb*>& Webs() const { return webs_; }
    bool IsExplicitPin(const Pin& pin) const { return explicitPins_.contains(&pin); }

    // Append the pin to the pin list (both alike).
    void AppendPin(Pin& pin);
    void JustAppendPin(Pin& pin);
    // Removes every occurrence of the pin from the pin list.
    void JustRemovePin(Pin& pin);
    // JustRemovePin, then the pin leaves the net: its pads lose their super web, which leaves
    // this net and is deleted (Pin::RemoveSignal).
    void RemovePin(Pin& pin);
    void AddExplicitPin(Pin& pin);

    // Appends a super web to the net's web list only.
    void AddWeb(SuperWeb& web);
    // Removes a super web from the net's web list only.
    void RemoveWeb(SuperWeb& web);
    // Attaches a connected copper group: lists it, takes in the pins it meets (appending each and
    // pointing it at this net) and sets its signal.
    void InsertWeb(SuperWeb& web);
    // Detaches a connected copper group: unlists it, lets its pins go (removing each and clearing
    // its net) and clears its signal. The web stays with its pegs, owned by nobody.
    void ExtractWeb(SuperWeb& web);
    // Extracts the first web until none is left (the webs then belong to the caller's pegs).
    void DumpWebs();

private:
    std::string name_;
    std::list<Pin*> pins_;
    std::set<const Pin*, std::less<>> explicitPins_;
    std::list<SuperWeb*> webs_;
    int32_t index_ = 0;
    static inline int32_t count_ = 0;
};
