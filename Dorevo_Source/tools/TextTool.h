// The text tool.
#pragma once

#include "tools/ToolTable.h"

#include "geometry/DesignUnits.h"
#include "geometry/Peg.h"
#include "parts/PartPtr.h"

#include <cstddef>
#include <string>

class Design;
class TextPart;

// Places board text as text parts on the design's current layer: stroke text built from the
// library's glyphs, or text in a system font traced into strokes. A click places the tool's text
// with its origin at the grid point, as one undoable action; in a part editor's view the text is
// broken into free strokes at once and the undo log made final. Shift-click on a text part takes
// its settings; option-click takes them and opens the options dialog, whose OK replaces that text
// by one made with the new settings, as one undoable action. Its settings live with the palette
// and are not written to the design file. Heights are dots.
class TextTool : public TableTool {
public:
    // The height at first: 70 mil.
    static constexpr double kDefaultHeight = 70 * DesignUnits::DotsPerMil();
    // The resolution system-font text is traced at, at first.
    static constexpr int kDefaultLinesPerInch = 200;
    // The bytes of the text the dialog's text field holds.
    static constexpr std::size_t kFieldBytes = 255;

    explicit TextTool(CToolBox& palette) : TableTool(palette, tooltable::kText) {}

    // The dropper with shift, else the arrow.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    // Option: picks the text part under the click (the nearest part peg within the hit
    // tolerance), takes its settings and opens the dialog under the view. Shift: the same without
    // the dialog. A click with either on anything but a text part picks nothing and forgets the
    // previous pick. Otherwise places the tool's text at the grid point (nothing for an empty
    // text); the changed-web set is cleared without cleanup.
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // Opens dialog 2008 under `commander` with the settings; the text goes into its text field cut
    // to 255 bytes between two characters, and the field takes the keyboard, its text selected.
    void SetupOptions(LCommander* commander) override;
    // Takes the dialog's settings and closes it; with a part picked, replaces it (Change). A
    // height of 0 or less, or with a font lines per inch outside what the tracer takes, is refused
    // with a stop alert naming the field: the settings stay as they were and the dialog stays open.
    void HandleOptions(SDialogResponse* response) override;
    // Forgets the pick.
    void Reset() override;

    // A new text part of the settings, not placed and not recorded: its origin at `point`,
    // mirrored to the other side when asked, turned about `point` by the rotation; on the design's
    // current layer with the height cut to whole dots. Null for an empty text (or blanks alone).
    // Throws TvError as the system-font builder does, making nothing.
    TextPart* NewTextPart(Design& design, const Peg& point);
    // Takes the settings of a text part: its text, side, rotation, height, font (none: stroke
    // text) and, for system-font text, its lines per inch.
    void GetInfo(const TextPart& part);
    // Replaces the picked text part by a new one of the settings at its origin, through records
    // (an empty text just removes it), when it is still a text placed at the top level of the
    // picked view's design and that view is still this palette's; otherwise nothing.
    void Change();

    const std::string& FontName() const { return fontName_; }
    const std::string& Text() const { return text_; }
    bool Mirrored() const { return mirrored_; }
    bool UseFont() const { return useFont_; }
    double Rotation() const { return rotation_; }
    double Height() const { return height_; }
    int LinesPerInch() const { return linesPerInch_; }
    // The part of the last shift- or option-click while it lives; null when none.
    Part* PickedPart() const { return pickedPart_.Ptr(); }
    // The view of the last option-click; null when none.
    CTavrinView* PickedView() const { return pickedView_; }

private:
    // The text part under the click, taken as the pick with its settings; null (the pick
    // forgotten) when there is none.
    TextPart* Pick(CTavrinView& view, Design& design, const Peg& click);
    // Places a made text in a part editor's view: its strokes become free paths of the design and
    // the emptied part ends; nothing of it can be undone.
    static void PlaceAsStrokes(TextPart& made, Design& design, CTavrinView& view);

    std::string fontName_;
    std::string text_;
    bool mirrored_ = false;
    bool useFont_ = false;
    double rotation_ = 0.0;
    double height_ = kDefaultHeight;
    int linesPerInch_ = kDefaultLinesPerInch;
    // Held by a handle: until the dialog's OK the text may be undone, cut or grouped away.
    PartPtr pickedPart_;
    CTavrinView* pickedView_ = nullptr;
};
