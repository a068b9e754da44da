// GerberOptions: which kinds of layers go to the photoplots, and which of them are mirrored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class LCommander;
class SaveStream;
class Token;

// The photoplot choices of one design: twelve flags in four groups of three (copper layers that
// are not planes, plane layers, silk layers, solder-mask layers), each group an output flag (on by
// default) and the mirror flags of its odd and even layers (off by default). Stored in the design
// file as the "GerberOptions" block and edited in dialog 2036 before plotting.
class GerberOptions {
public:
    // The flags in their stored order; kFlagCount of them.
    enum Flag : std::size_t {
        NormalLayers,
        NormalLayersFlipOdd,
        NormalLayersFlipEven,
        PlaneLayers,
        PlaneLayersFlipOdd,
        PlaneLayersFlipEven,
        SilkLayers,
        SilkLayersFlipOdd,
        SilkLayersFlipEven,
        SolderMaskLayers,
        SolderMaskLayersFlipOdd,
        SolderMaskLayersFlipEven,
        kFlagCount
    };

    // Every output on, nothing mirrored.
    GerberOptions();

    bool Get(Flag flag) const { return flags_[flag]; }
    void Set(Flag flag, bool on) { flags_[flag] = on; }
    // The key a flag is stored under ("NormalLayers" ... "SolderMaskLayersFlipEven").
    static const char* Key(Flag flag);

    bool operator==(const GerberOptions&) const = default;

    // Writes the "GerberOptions" block: each key with "yes" or "no" on a line of its own.
    void Write(SaveStream& out) const;
    // Reads the block, entered with "GerberOptions" current and left with its "}" current. A key
    // takes the word after it: "yes" in any case turns the flag on, any other word off; keys not
    // in the block keep their values. Unknown words are passed over one at a time, and a block
    // ("{" ... "}") where a key belongs is passed over whole. Throws SyntaxError when the "{" is
    // missing or a key has no word after it, ReadError when the text ends inside the block; the
    // flags read before the error keep their new values.
    void Read(Token& token);
    // Shows the options dialog (layout 2036) under `super` and runs it modally: OK stores the
    // dialog's choices and answers true, Cancel changes nothing and answers false.
    bool DialogOK(LCommander* super);

    // The dialog's layout and the pane ids of its controls, in flag order.
    static constexpr int16_t kDialogLayoutID = 2036;
    static const std::array<int32_t, kFlagCount>& DialogPaneIDs();

private:
    std::array<bool, kFlagCount> flags_{};
};
