// PadTypeFamily: a pin pad's pair of shapes (and plane shape) under a tag, with the "Pad" record;
// PadTypeFamilyContainer: the families of one part type being written or read.
#pragma once

#include <memory>
#include <string>
#include <vector>

class PadType;
class PinPeg;
class SaveStream;
class Token;

// The shapes a pin pad uses on a layer: the connected shape (once traces are attached), the
// isolated shape (while none is) and an optional thermal (plane) shape, under a tag that part-type
// texts name them by. The shapes are interned and not owned; any of them may be null.
class PadTypeFamily {
public:
    PadTypeFamily() = default;
    PadTypeFamily(const PadType* isolated, const PadType* connected)
        : connected_(connected), isolated_(isolated) {}

    void SetTag(const std::string& tag) { tag_ = tag; }
    const std::string& Tag() const { return tag_; }
    const PadType* PtConnected() const { return connected_; }
    const PadType* PtIsolated() const { return isolated_; }
    const PadType* PtThermal() const { return thermal_; }

    // Both the connected and the isolated shape are set, each at least one dot wide and high.
    bool Nonzero() const;
    // The connected shapes are equal and the isolated shapes are equal, by value; two missing
    // shapes are equal, a missing one equals no shape.
    bool operator==(const PadTypeFamily& other) const;

    // Writes the "Pad" record: "Pad" tag "{" shape "}" when connected and isolated are one shape,
    // else "Pad" tag "{" "Connected" shape "Isolated" shape "}"; the line ends after it. A missing
    // shape is written as "None", which reads back as a family without shapes. The thermal shape
    // is not written.
    void WritePadDefinition(SaveStream& out) const;
    // Reads a "Pad" record, entered with the word before the tag current and left with the
    // record's closing "}" current. Shape words apply to the shapes selected by "Connected",
    // "Isolated", "Thermal" or "None" (both connected and isolated at first); "Spacing" sets the
    // selected spacings, "Rotation" the one rotation of all; other words are passed over. Unless
    // both connected and isolated got a shape, both become null; the thermal shape is replaced only
    // when one was given. Throws SyntaxError at a "{" in the tag's place or a missing "{",
    // ReadError when the text ends before the closing "}" and the tokenizer's errors for a bad
    // length or number, each with the line and column; the family is left unchanged then.
    void ReadPadDefinition(Token& token);

    // Each set shape of the pair becomes the unrotated shape with width and height swapped.
    void Rotate90();
    // Without a thermal shape: the isolated shape grown by `margin` (dots) in width and height,
    // with `margin` as its spacing, unrotated. Nothing without an isolated shape.
    void CompleteThermal(int margin);

private:
    std::string tag_;
    const PadType* connected_ = nullptr;
    const PadType* isolated_ = nullptr;
    const PadType* thermal_ = nullptr;
};

// The pad families of one part type: while a part type is written, tags are handed out to the pin
// pads' pairs in the order they are met and the "Pad" records written; while one is read, the
// records read are kept and looked up by tag. Owns its families.
class PadTypeFamilyContainer {
public:
    // The tag of a missing pad.
    static const std::string zeroString;
    // The tag of a pad whose pair is not in the container.
    static const std::string errorString;

    // The tag handed to the family added `index`-th (from 0) from a pin pad: "A" to "Z", then "AA",
    // "AB", ..., "ZZ", "AAA" and so on; letters only, so a tag is one token, never "0", "error",
    // "{" or "}", and unique in the container.
    static std::string NthTag(int index);

    PadTypeFamilyContainer() = default;
    PadTypeFamilyContainer(const PadTypeFamilyContainer&) = delete;
    PadTypeFamilyContainer& operator=(const PadTypeFamilyContainer&) = delete;

    // The pad's isolated and connected pair under the next tag, unless a held family has the very
    // same two shapes.
    void AddPadTypeFamily(const PinPeg& pad);
    // A copy of the family's pair and tag (not its thermal shape), with no check for duplicates.
    void AddPadTypeFamily(const PadTypeFamily& family);
    // Some held family has the same connected and isolated shapes (the same objects).
    bool Contains(const PadTypeFamily& family) const;
    // The first held family with exactly this tag (case-sensitive) when it is non-zero; null when
    // there is none or it is not non-zero.
    const PadTypeFamily* GetPadTypeFamily(const std::string& tag) const;
    // "0" for a null pad; else the tag of the first held family with the pad's connected and
    // isolated shapes; "error" when none has them.
    const std::string& Tag(const PinPeg* pad) const;
    // Every held family's "Pad" record, in order of addition.
    void WritePadTypes(SaveStream& out) const;

private:
    // How many tags have been handed out to pin pads.
    int tagsGiven_ = 0;
    std::vector<std::unique_ptr<PadTypeFamily>> families_;
};
