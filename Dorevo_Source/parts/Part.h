// Part: a placed part or a part type, with its pins, webs and name labels.
#pragma once

#include <string>

// A part placed on the board (or deferred), or a part type of the library; a part may hold
// sub-parts, and its top part is the outermost one that encloses it.
//
// Only the members the pins call are declared so far; until parts are built they refuse with
// std::logic_error.
class Part {
public:
    // The outermost enclosing part (the part itself when it is not a sub-part).
    Part* TopPart();
    const std::string& Name() const;
    // The part's sub-design indices as numbers separated by single blanks; empty for none.
    std::string SubDesignString() const;
    bool IsVia() const;
    // Read or created but not yet placed on the board.
    bool IsDeferred() const;
};
