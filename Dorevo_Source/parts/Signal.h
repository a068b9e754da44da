// Signal: a net, its name, pins and connected copper groups.
#pragma once

#include <string>

class SuperWeb;

// A net: its name, its pins and the super webs of its copper.
//
// Only the members the copper model calls are declared so far; until nets are built they refuse
// with std::logic_error.
class Signal {
public:
    const std::string& Name() const;
    // Appends a super web to the net's web list only.
    void AddWeb(SuperWeb& web);
    // Removes a super web from the net's web list only.
    void RemoveWeb(SuperWeb& web);
    // Attaches a connected copper group: lists it, takes in the pins it meets and sets its
    // signal. Comes with the signals; throws std::logic_error until then.
    void InsertWeb(SuperWeb& web);
    // Detaches a connected copper group: unlists it, lets its pins go and clears its signal.
    // Comes with the signals; throws std::logic_error until then.
    void ExtractWeb(SuperWeb& web);
};
