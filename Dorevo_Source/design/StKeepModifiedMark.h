// StKeepModifiedMark: the bracket of an output, which leaves the document's modified mark as it
// found it.
#pragma once

class Design;

// Brackets what reads a design to write something else (a fabrication set, an exported text, a
// comparison and its report): on the way such an output sets the design up for itself (the
// fallback glyph of stroke text joins the library, a part sharing another's name is made unique),
// which is no change the user made. Leaving the scope, by a return or an exception, puts the mark
// back as it stood, set or clear, so that quitting asks to save only what the user changed.
//
//     const StKeepModifiedMark output(design);
//     WriteGerberSet(folder, ...);
//
// A change the user makes inside the bracket (a photoplot option chosen in the dialog before the
// set) is marked after it, or before it begins.
class StKeepModifiedMark {
public:
    explicit StKeepModifiedMark(Design& design);
    ~StKeepModifiedMark();
    StKeepModifiedMark(const StKeepModifiedMark&) = delete;
    StKeepModifiedMark& operator=(const StKeepModifiedMark&) = delete;

private:
    Design& design_;
    bool modified_;
};
