// TestPartList: parts in the plain form in which a design is compared with a part list.
#pragma once

#include <map>
#include <string>

class Design;
class Part;
class SaveStream;
class Token;

// One side of a part-list comparison: part name to part-type name, in byte-wise name order.
class TestPartList {
public:
    TestPartList() = default;
    ~TestPartList() = default;

    bool Empty() const { return parts_.empty(); }
    // Enters the part under its name with its type's name, "void" for a part without type; an
    // entry of that name is replaced. Vias and text parts are left out.
    void Add(Part& part);
    // Reads one "Part" record, entered with its keyword current and left on the record's own
    // closing "}". The part name is the value of the record's own "Name": nested blocks (a "Loc",
    // a label, a sub-part) and the values of "Value", "Note", "SubDesign", "SubPart", "Pin" and
    // "Pad" are passed over. A record without a name enters nothing. Throws SyntaxError for a
    // missing type or brace, ReadError for a record cut short by the end of the data.
    void Read(Token& token);
    // Removes every part whose type is one of the design's via types (a library type of one pin,
    // no sub-parts and a name beginning with "VIA", as a via is): a file names its vias as parts,
    // and a comparison leaves vias out.
    void RemoveVias(const Design& design);
    // Removes from both lists every part of the same name and the same type name on both sides.
    void PareDown(TestPartList& other);
    // For each part in name order: "Part", the type name, "{", "Name", the part name, "...", "}"
    // and a line end.
    void Write(SaveStream& out) const;

private:
    std::map<std::string, std::string> parts_;
};
