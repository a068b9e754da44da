// The text forms of parts: the "Type", "Part" and "SubPart" records, the webs of a type, and the
// pin and pad changes given relative to a part.
#include "parts/Part.h"

#include "design/Design.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "parts/PadTypeFamily.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Layer blocks.
constexpr short kLayerErrors = 711;
constexpr short kNoSuchLayer = 1;
// Part and part-type records.
constexpr short kPartErrors = 712;
constexpr short kUnknownPartWord = 1;
constexpr short kUnknownTypeWord = 2;
constexpr short kUnknownLayerWord = 3;
constexpr short kNestedTooDeep = 7;

// The type word of a part without type. A type of that name is written quoted, and only the word
// itself, unquoted and unescaped, stands for no type, so that such a type reads back.
constexpr const char* kVoidType = "void";

bool IsVoidWord(const Token& token) {
    return token == kVoidType && !token.TokenIsLiteral();
}

// How deep "SubPart" records may nest: each level is a call of the readers, so a text of endless
// nesting would otherwise run the stack out.
constexpr int kMaxSubPartDepth = 100;

// The layer words of a part type's webs: the layer type and the role mask (1 front, 2 inner,
// 4 back).
struct LayerWord {
    const char* word;
    char type;
    int mask;
};
constexpr LayerWord kLayerWords[] = {
    {"Front", 'L', 1},   {"Inner", 'L', 2},     {"Back", 'L', 4},     {"All", 'L', 7},
    {"Outer", 'L', 5},   {"Silk", 'S', 1},      {"BackSilk", 'S', 4}, {"FrontAux", 'A', 1},
    {"BackAux", 'A', 4}, {"FrontMask", 'M', 1}, {"BackMask", 'M', 4},
};

// ---- Reading helpers ----

// After a body's loop, which stops at its closing "}" or at the end of the text.
void ExpectBodyEnd(const Token& token) {
    if (token != "}") {
        token.FailCut();
    }
}

// Throws a read error at a position noted earlier (the token it is about has gone by).
[[noreturn]] void FailAt(ReadError error, int64_t line, int64_t column) {
    error.SetPosition(line, column);
    throw error;
}

// The sub-part records being read, one per reader call open.
int subPartDepth = 0;

// Refuses a part type whose instance, under `levels` parts of the record being read, would nest
// deeper than the records may (a part and kMaxSubPartDepth levels of sub-parts): making it
// recurses once per level, and a chain of types that comes back to itself would never end. The
// error names the type, at its name in the record (the current token).
void CheckTypeNesting(const Token& token, const Part& type, int levels) {
    const int room = kMaxSubPartDepth + 1 - levels;
    if (type.NestingDepth(room) > room) {
        token.Fail(ReadError(kPartErrors, kNestedTooDeep, std::string(type.Name()).c_str()));
    }
}

// Counts one more level of "SubPart" nesting while it lives; past the limit the record is
// refused at its keyword.
class NestingLevel {
public:
    explicit NestingLevel(const Token& token) {
        if (subPartDepth >= kMaxSubPartDepth) {
            token.Fail(ReadError(kPartErrors, kNestedTooDeep, token()));
        }
        ++subPartDepth;
    }
    ~NestingLevel() { --subPartDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

// The webs read by the design's path reader inside the record being read. That reader files the
// making of their pegs and traces in the undo log, whose records point at them, so a failed
// record may not free them with its part: they go to the design as freehand paths, as the
// partial web of a failed path does. The outermost part reader keeps the list; the readers of
// its sub-parts add to it.
std::vector<PegWeb*>* recordedWebs = nullptr;

class RecordedWebs {
public:
    RecordedWebs() : outermost_(recordedWebs == nullptr) {
        if (outermost_) {
            recordedWebs = &webs_;
        }
    }
    ~RecordedWebs() {
        if (outermost_) {
            recordedWebs = nullptr;
        }
    }
    RecordedWebs(const RecordedWebs&) = delete;
    RecordedWebs& operator=(const RecordedWebs&) = delete;

    static void Add(PegWeb& web) {
        if (recordedWebs != nullptr) {
            recordedWebs->push_back(&web);
        }
    }
    // Takes every listed web still held by a part out of it and adds it to the design.
    static void HandOver(Design& design) {
        if (recordedWebs == nullptr) {
            return;
        }
        for (PegWeb* web : *recordedWebs) {
            if (Part* owner = web->MyPart()) {
                owner->removeWeb(*web);
                design.AddPegWeb(web);
            }
        }
        recordedWebs->clear();
    }

private:
    bool outermost_;
    std::vector<PegWeb*> webs_;
};

// Fills a part a reader has just made and returns it. When an error escapes, the part is
// destroyed (its pins' webs first) so that a malformed record leaks nothing; the webs whose
// making the undo log holds go to the design first (RecordedWebs).
template <typename Fill> Part* Filled(Part* part, Design& design, Fill fill) {
    RecordedWebs recorded;
    try {
        fill(*part);
    } catch (...) {
        RecordedWebs::HandOver(design);
        part->DeleteWebs();
        part->Destroy();
        throw;
    }
    return part;
}

// ---- Writing helpers ----

// The type's label as the reader leaves it on a part placed at `origin`: moved there, flipped
// about it on the back, turned about it by the rotation (the order of the "Loc" block).
NameData CarriedLabel(NameData label, const Peg& origin, bool front, double rotation) {
    label.MoveBy(origin);
    if (!front) {
        label.Reverse(origin);
    }
    if (rotation != 0.0) {
        label.Rotate(origin, rotation);
    }
    return label;
}

// Writes the label block unless the label stands where the type puts it. Justification is part
// of the difference here: NameData equality leaves it out, and a renamed part's label changes only
// that.
void WriteLabelIfMoved(SaveStream& out, const char* keyword, const NameData& label,
                       const NameData& carried) {
    if (label != carried || label.Justification() != carried.Justification()) {
        label.Write(out, keyword);
    }
}

// The pins' pad families under fresh tags, their "Pad" records, then each pin's definition.
void WritePins(SaveStream& out, const std::list<Pin*>& pins, bool inDefinition) {
    PadTypeFamilyContainer families;
    for (const Pin* pin : pins) {
        pin->GatherPadTypeFamilies(families);
    }
    families.WritePadTypes(out);
    for (const Pin* pin : pins) {
        pin->WritePinDefinition(families, out, inDefinition);
    }
}

} // namespace

// Brought into [-180, 180] by adding 360 while below -180 and subtracting 360 while above 180;
// computed where those loops would end (fmod is exact), so that a huge angle ends too.
double Part::WrittenRotation() const {
    if (Rotation() >= -180.0 && Rotation() <= 180.0) {
        return Rotation();
    }
    double angle = std::fmod(Rotation(), 360.0);
    if (angle > 180.0) {
        angle -= 360.0;
    } else if (angle < -180.0) {
        angle += 360.0;
    }
    return angle;
}

// ---- Readers ----

Part* Part::NewPartTemplate(Token& token, Design& design) {
    return Filled(new Part, design, [&](Part& part) { part.ReadPartDefinition(token, design); });
}

void Part::ReadPartDefinition(Token& token, Design& design) {
    name_ = token.NextValue();
    token.Expect("{");
    PadTypeFamilyContainer families;
    for (++token; token.current(); ++token) {
        if (token == "Pad") {
            PadTypeFamily family;
            family.ReadPadDefinition(token);
            families.AddPadTypeFamily(family);
        } else if (token == "Pin") {
            // A template pin: listed directly, with no owner link.
            auto pin = std::make_unique<Pin>();
            pin->ReadPinDefinition(token, families);
            Made().pins.push_back(pin.release());
        } else if (token == "NameData") {
            nameData_.ReadNameData(token);
        } else if (token == "ValueData") {
            valueData_.ReadNameData(token);
        } else if (token == "Path" || token == "FloodPath") {
            ReadWebDefinition(token);
        } else if (token == "SubPart") {
            appendPart(*NewSubPart(token, design, 0, true));
        } else if (token == "Note") {
            SetNote(token.NextValue());
        } else if (token == "PickLocation") {
            token.Expect("{");
            const int32_t x = token.NextDotCount();
            const int32_t y = token.NextDotCount();
            token.Expect("}");
            SetPickLocation(Peg(x, y));
        } else {
            token.Fail(ReadError(kPartErrors, kUnknownTypeWord, token()));
        }
    }
    ExpectBodyEnd(token);
}

Part* Part::NewPart(Token& token, Design& design, int subDesign) {
    const std::string typeName = token.NextValue();
    if (IsVoidWord(token)) {
        return Filled(new Part, design, [&](Part& part) {
            part.ReadDetails(token, design, subDesign, false);
            part.SetNameLayer(design);
        });
    }
    Part* type = design.GetLibraryPart(typeName.c_str());
    if (type == nullptr) {
        type = FakeTemplate(typeName);
    }
    CheckTypeNesting(token, *type, 0);
    return Filled(type->Instantiate(design), design, [&](Part& part) {
        part.SetTemplate(type);
        part.ReadDetails(token, design, subDesign, false);
    });
}

Part* Part::NewSubPart(Token& token, Design& design, int subDesign, bool inDefinition) {
    const NestingLevel level(token);
    const std::string typeName = token.NextValue();
    Part* part = nullptr;
    if (IsVoidWord(token)) {
        part = new Part;
    } else {
        Part* type = design.GetLibraryPart(typeName.c_str());
        if (type == nullptr) {
            token.Fail(UndefinedError(typeName.c_str()));
        }
        CheckTypeNesting(token, *type, subPartDepth);
        part = inDefinition ? new Part : type->Instantiate(design);
        part->SetTemplate(type);
    }
    return Filled(part, design,
                  [&](Part& made) { made.ReadDetails(token, design, subDesign, inDefinition); });
}

void Part::ReadDetails(Token& token, Design& design, int subDesign, bool inDefinition) {
    token.Expect("{");
    PadTypeFamilyContainer families;
    for (++token; token.current(); ++token) {
        if (token == "Name") {
            name_ = token.NextValue();
        } else if (token == "Value") {
            Revalue(token.NextValue());
        } else if (token == "Note") {
            // The writer writes a note for any part that has one; every text it writes reads back.
            SetNote(token.NextValue());
        } else if (token == "Locked") {
            locked_ = true;
        } else if (token == "SubDesign") {
            ReadSubDesignString(token);
        } else if (token == "Loc") {
            deferred_ = false;
            token.Expect("{");
            const Peg at(token);
            PositionAt(at);
            bool back = false;
            double rotation = 0.0;
            for (++token; token.current(); ++token) {
                if (token == "Front") {
                    back = false;
                } else if (token == "Back") {
                    back = true;
                } else {
                    rotation = token.Double();
                }
            }
            ExpectBodyEnd(token);
            // Position, flip, turn: the order the writer's label test assumes. A label block
            // written by hand before "Loc" is moved again by it; the writer always writes "Loc"
            // first.
            if (back) {
                if (inDefinition) {
                    TemplateReverse(at);
                } else {
                    Reverse(at);
                }
            }
            if (rotation != 0.0) {
                Rotate(at, rotation);
            }
        } else if (token == "Pad") {
            PadTypeFamily family;
            family.ReadPadDefinition(token);
            families.AddPadTypeFamily(family);
        } else if (token == "Pin") {
            auto pin = std::make_unique<Pin>();
            pin->ReadPinDefinition(token, families);
            if (inDefinition) {
                Made().pins.push_back(pin.release());
            } else {
                // The definition is a template: the placed pin is made from it on the design's
                // layers, and the template goes.
                if (Pin* placed = pin->Instantiate(design)) {
                    appendPin(*placed);
                }
                pin->DeleteWebs();
            }
        } else if (token == "NameData") {
            nameData_.ReadNameData(token);
        } else if (token == "ValueData") {
            valueData_.ReadNameData(token);
        } else if (token == "Path" || token == "FloodPath") {
            if (inDefinition) {
                ReadWebDefinition(token);
            } else {
                // The path reader leaves the flood flag to its caller; a flood written in a part
                // reads back as a flood.
                const bool flood = token == "FloodPath";
                if (PegWeb* web = PegWeb::Read(token, design, subDesign)) {
                    web->SetFlood(flood);
                    appendWeb(*web);
                    RecordedWebs::Add(*web);
                }
            }
        } else if (token == "SubPart") {
            appendPart(*NewSubPart(token, design, subDesign, inDefinition));
        } else {
            token.Fail(ReadError(kPartErrors, kUnknownPartWord, token()));
        }
    }
    ExpectBodyEnd(token);
    if (subDesign != 0) {
        Made().subDesignIndices.push_back(subDesign);
    }
}

void Part::ReadWebDefinition(Token& token) {
    const bool flood = token == "FloodPath";
    ++token;
    if (token.AtEnd()) {
        token.FailCut();
    }
    if (token == "{") {
        token.FailSyntax();
    }
    const LayerWord* layer = nullptr;
    for (const LayerWord& word : kLayerWords) {
        if (token == word.word) {
            layer = &word;
            break;
        }
    }
    if (layer == nullptr) {
        token.Fail(ReadError(kPartErrors, kUnknownLayerWord));
    }
    token.Expect("{");
    ++token;
    if (token == "}") {
        return;
    }
    const int32_t x = token.DotCount();
    const int32_t y = token.NextDotCount();
    auto* root = new LayerPeg;
    root->SetPosition(x, y);
    auto* web = new PegWeb(*root, layer->type, layer->mask);
    web->SetFlood(flood);
    // Appended before its leg is read, so that a failing leg leaves the web to the part.
    appendWeb(*web);
    root->ReadWebLeg(token, 0, 0);
}

void Part::ReadSubDesignString(Token& token) {
    const std::string text = token.NextValue();
    CStringToken numbers(text.c_str());
    try {
        for (++numbers; numbers.length() != 0; ++numbers) {
            Made().subDesignIndices.push_back(numbers.CurrentInt());
        }
    } catch (ReadError& error) {
        // The error is about the string token of the record.
        token.Fail(error);
    }
}

void Part::ReadPinChange(Token& token, Design& design) {
    token.Expect("{");
    const int id = token.NextInt();
    Peg at(token);
    at += origin_;
    Pin* pin = nullptr;
    bool searched = false;
    auto findPin = [&]() -> Pin* {
        if (!searched) {
            searched = true;
            OpIndexedPeg indexed(at, id, nullptr);
            ForAllDeepPegs(indexed);
            LayerPeg* peg = indexed.ThisPeg();
            if (peg != nullptr && peg->MyPinPeg() != nullptr) {
                pin = peg->MyPin();
            }
        }
        return pin;
    };
    for (++token; token.current(); ++token) {
        if (token == "Hole") {
            const auto [hole, plated] = Pin::ReadHoleChange(token);
            if (findPin() != nullptr) {
                pin->ChangeHole(hole, plated);
            }
        } else if (token == "NoMask") {
            // The record of a pin whose mask opening was turned off: the copy gets none either.
            if (findPin() != nullptr) {
                pin->SetSolderMask(false);
                pin->MakeSolderMasks(design);
            }
        } else if (token == "{") {
            token.FailSyntax();
        }
        // Any other word is passed over.
    }
    ExpectBodyEnd(token);
}

void Part::ReadPadChange(Token& token, Design& design) {
    token.Expect("{");
    const int layerNumber = token.NextInt();
    const int64_t layerLine = token.GetLineNumber();
    const int64_t layerColumn = token.GetColumnNumber();
    const std::string layerText = token();
    // The text counts copper layers from 1.
    if (layerNumber < 1 || layerNumber > design.NormalLayerGroup().size()) {
        token.Fail(ReadError(kLayerErrors, kNoSuchLayer, token()));
    }
    const int id = token.NextInt();
    Peg at(token);
    at += origin_;
    PadTypeFamily family;
    family.ReadPadDefinition(token);
    int surround = 0;
    for (++token; token.current(); ++token) {
        if (token == "P") {
            // The pin reference: the pin is found by its point and peg number.
            ++token;
            if (token.AtEnd()) {
                token.FailCut();
            }
        } else if (token == "Surround") {
            surround = token.NextInt();
        } else {
            token.Fail(ReadError(kPartErrors, kUnknownTypeWord, token()));
        }
    }
    ExpectBodyEnd(token);
    OpIndexedPinAt indexed(at, id);
    ForAllDeepPegs(indexed);
    Pin* pin = indexed.ThePin();
    if (pin == nullptr) {
        return;
    }
    if (layerNumber > pin->StackSize()) {
        FailAt(ReadError(kLayerErrors, kNoSuchLayer, layerText.c_str()), layerLine, layerColumn);
    }
    const PinPeg* reference = pin->AnyPeg();
    LayerReference layer = reference != nullptr
                               ? reference->MyLayerReference()
                               : LayerReference('L', 0, &design.NormalLayerGroup());
    layer.SetLayerID(layerNumber - 1);
    pin->ChangePad(layer, family, surround);
    pin->MakeSolderMasks(design);
    pin->Install();
}

void Part::Ignore(Token& token) {
    token.NextValue();
    token.Expect("{");
    token.IgnoreBlock();
}

void Part::IgnorePartTemplate(Token& token) {
    Ignore(token);
}

// ---- Writers ----

void Part::WritePartDefinition(SaveStream& out) const {
    out << "Type" << Verbatim{name_} << Delimiter{"{\n"};
    if (!Seen().note.empty()) {
        out << "Note" << Verbatim{Seen().note} << "\n";
    }
    nameData_.Write(out, "NameData");
    valueData_.Write(out, "ValueData");
    if (Seen().pickLocation != Peg(0, 0)) {
        out << "PickLocation" << Delimiter{"{"} << Seen().pickLocation << Delimiter{"}\n"};
    }
    for (const PartPtr& handle : Seen().subParts) {
        if (const Part* sub = handle.Ptr()) {
            sub->WriteSubPart(out, true);
        }
    }
    WritePins(out, Seen().pins, true);
    for (PegWeb* web : Seen().webs) {
        web->Write(out, true);
    }
    out << Delimiter{"}\n\n"};
}

void Part::Write(SaveStream& out) {
    out << "Part";
    WriteCommon(out, false);
}

void Part::WriteSubPart(SaveStream& out, bool inDefinition) const {
    out << "SubPart";
    WriteCommon(out, inDefinition);
}

void Part::WriteCommon(SaveStream& out, bool inDefinition) const {
    const Part* type = PartTemplate();
    if (type != nullptr) {
        out << Verbatim{type->Name(), Equivalent(std::string(type->Name()).c_str(), kVoidType)};
    } else {
        out << kVoidType;
    }
    out << Delimiter{"{"};
    if (!name_.empty()) {
        out << "Name" << Verbatim{name_};
    }
    if (!Seen().subDesignIndices.empty()) {
        out << "SubDesign" << SubDesignString();
    }
    if (!Seen().value.empty()) {
        out << "Value" << Verbatim{Seen().value};
    }
    if (!Seen().note.empty()) {
        out << "Note" << Verbatim{Seen().note};
    }
    if (locked_) {
        out << "Locked";
    }
    if (!deferred_) {
        out << "Loc" << Delimiter{"{"} << origin_;
        const double rotation = WrittenRotation();
        if (rotation != 0.0) {
            out << rotation;
        }
        if (!frontSide_) {
            out << "back";
        }
        out << Delimiter{"}\n"};
    }
    if (type == nullptr) {
        nameData_.Write(out, "NameData");
        valueData_.Write(out, "ValueData");
        for (const PartPtr& handle : Seen().subParts) {
            if (const Part* sub = handle.Ptr()) {
                sub->WriteSubPart(out, inDefinition);
            }
        }
        WritePins(out, Seen().pins, inDefinition);
        for (PegWeb* web : Seen().webs) {
            web->Write(out, inDefinition);
        }
    } else {
        WriteLabelIfMoved(out, "NameData", nameData_,
                          CarriedLabel(type->nameData_, origin_, frontSide_, Rotation()));
        WriteLabelIfMoved(out, "ValueData", valueData_,
                          CarriedLabel(type->valueData_, origin_, frontSide_, Rotation()));
    }
    out << Delimiter{"}\n"};
}
