// The width and check tools.
#pragma once

#include "tools/ToolTable.h"

// Sets the width and spacing of traces. Its settings (lengths in dots, 10 mil each at first, and
// whether a click changes one trace or the whole path) are its block of the design file.
class WidthTool : public TableTool {
public:
    explicit WidthTool(CToolBox& palette);

    // "WidthTool {", "Width" and "Spacing" as lengths, "SingleSegment" when it is on, "}".
    void Write(SaveStream& out) override;
    // Entered with "WidthTool" current, returning with the block's "}" current: "{" (else
    // SyntaxError), then "Width" and "Spacing" take a length (a negative one is ReadError 708, 4)
    // and "SingleSegment" turns single-segment on (a block without it leaves the flag as it is);
    // other words, and a block after one, are passed over.
    void Read(Token& token, LCommander* commander) override;

    int IntWidth() const { return width_; }
    int IntSpacing() const { return spacing_; }
    bool SingleSegment() const { return singleSegment_; }

private:
    int width_;
    int spacing_;
    bool singleSegment_ = false;
};

// Checks a path.
class CheckTool : public TableTool {
public:
    explicit CheckTool(CToolBox& palette) : TableTool(palette, tooltable::kCheck) {}
};
