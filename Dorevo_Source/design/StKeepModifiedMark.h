// StKeepModifiedMark: the bracket of an output, which leaves the document's modified mark as it
// found it.
#pragma once

class Design;

// Brackets what reads a design to write something else (a fabrication set, an exported text, a
// comparison and its report): on the way such an output sets the design up for itself (the
// fallback glyph of stroke text joins the library, a part sharing another's name is made unique),
// which is no change the user made. For the bracket's life the design leaves its document's
// modified mark as it stands, set or clear, so that quitting asks to save only what the user
// changed, and the window's mark does not blink while the output runs. Brackets nest.
//
//     const StKeepModifiedMark output(design);
//     WriteGerberSet(folder, ...);
//
// A change the user makes for an output (a photoplot option chosen in the dialog before the set)
// is marked before the bracket begins.
class StKeepModifiedMark {
public:
    explicit StKeepModifiedMark(Design& design);
    ~StKeepModifiedMark();
    StKeepModifiedMark(const StKeepModifiedMark&) = delete;
    StKeepModifiedMark& operator=(const StKeepModifiedMark&) = delete;

private:
    Design& design_;
};
