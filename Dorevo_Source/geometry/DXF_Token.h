// DXF_Token: reads the LINE and TEXT entities of an ASCII DXF drawing for the DXF import.
#pragma once

#include "geometry/Token.h"

#include <filesystem>
#include <string>

// Walks the group stream of an ASCII DXF file: each group is a code line and a value line, read
// raw (no comment, escape or quote handling: a value may hold "#", "\" or "}"). It keeps only what
// the import needs: the end points of the current LINE, and the string (however long), height,
// alignment points and justification of the current TEXT. Groups of any other code are read and
// dropped, so drawings from any writer import.
//
// The stream is exhausted once a group is asked for after the EOF group or after the file's last
// line; Done, Break and EndSection then hold, and ReadGroup does nothing more, so loops over the
// groups always end.
// Errors are ReadError with the line and column: a code line that is not a whole number (708, 1),
// a malformed number value (708, 2 or 4), a point whose y group does not follow its x group, and a
// code line whose value line is missing at the end of the file (708, 3). A binary DXF fails at its
// first group. The file is opened read-only at construction (ReadError 708, 5 when it cannot be).
class DXF_Token : public FileToken {
public:
    explicit DXF_Token(const std::filesystem::path& path);

    // Reads one group (the code read ahead after a point, when there is one, then its value).
    void ReadGroup();

    // At group 0 "EOF", or exhausted.
    bool Done() const;
    // At any group 0 (the next entity or section), or exhausted.
    bool Break() const;
    // At group 0 "ENDSEC", or exhausted.
    bool EndSection() const;
    // Reads groups until a group 0 "SECTION" is followed by a text group (code 0 to 9)
    // "ENTITIES", or until Done.
    void FindEntitiesSection();

    // The current group is 0 "LINE", or 0 "TEXT" (case-sensitive).
    bool LineGroup() const;
    bool TextGroup() const;

    // Reads the groups of one LINE entity up to the next group 0: group 10 gives its start point,
    // group 11 its end point (an entity without one keeps the previous LINE's).
    void ReadLine();
    // Reads the groups of one TEXT entity up to the next group 0: group 1 gives its string, group
    // 40 its height, groups 10 and 11 its first and second alignment points, groups 72 and 73 its
    // horizontal and vertical justification. Only group 40 is the height: the width factor (41),
    // the oblique angle and the other doubles a writer puts after it leave it alone. Nothing
    // carries over from an earlier TEXT: a group the entity lacks takes its DXF default (no
    // string, the default height, the point (0, 0), left on the baseline).
    void ReadText();

    // The current LINE's start and end points (x and y, in the drawing's units).
    void GetLineSegment(double& startX, double& startY, double& endX, double& endY) const;
    // The point the current TEXT is placed by, its height (its group 40; kDefaultTextHeight when
    // it has none) and its whole string. The point is the one DXF places the text by: the first
    // alignment point (group 10) for a text left on its baseline and for an aligned or fitted
    // one, which runs from it to the second; the second alignment point (group 11) for any other
    // justification, or the first when the text has no second.
    void GetTextInfo(double& x, double& y, double& height, std::string& text) const;

    // Where the point GetTextInfo gives lies on the current TEXT, along it and across it. From
    // group 72: 0 left, 1 centre, 2 right, 4 ("middle") centred both ways; aligned (3) and fitted
    // (5) text starts at its point, so it is left. From group 73: 0 baseline, 1 bottom, 2 middle,
    // 3 top. A code outside these counts as 0.
    enum class TextAlong { Left, Centre, Right };
    enum class TextAcross { Baseline, Bottom, Middle, Top };
    void GetTextJustification(TextAlong& along, TextAcross& across) const;

    // The height of a TEXT without group 40, in drawing units: the drawing format's own default
    // text size.
    static constexpr double kDefaultTextHeight = 0.2;

    // Where a delivered value stood in the file: the line and column of its value line (0 for a
    // value the file never gave).
    struct Position {
        int64_t line = 0;
        int64_t column = 0;
    };
    // The positions of the x and y values of the current LINE's start and end points, of the
    // current TEXT's point (the one GetTextInfo gives) and of its height, so that the import can
    // name the line of a value it cannot take.
    void GetLineSegmentPositions(Position& startX, Position& startY, Position& endX,
                                 Position& endY) const;
    void GetTextInfoPositions(Position& x, Position& y, Position& height) const;

private:
    struct Point3 {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        Position xAt;
        Position yAt;
    };

    // Reads a code line into `groupCode`; false when the file has no more lines.
    bool ReadCodeLine(int& groupCode);
    // Reads the value line of the current group; a missing one is ReadError (708, 3).
    void ReadValueLine();
    double ReadDoubleValue();
    // The position of the value line just read.
    Position ValuePosition() const;
    void ReadPoint();
    [[noreturn]] void FailGroup() const;
    // The current TEXT is placed by its second alignment point.
    bool PlacedBySecondPoint() const;
    // The alignment point the current TEXT is placed by.
    const Point3& TextPoint() const;

    bool pending_ = false;
    bool exhausted_ = false;
    int code_ = 0;
    int nextCode_ = 0;
    Point3 point_;
    Point3 lineStartPoint_;
    Point3 lineEndPoint_;
    // The last double-valued group, and where it stood; the last whole-number group.
    double value_ = 0.0;
    Position valueAt_;
    int intValue_ = 0;
    // The current TEXT's height and where it stood, its alignment points (whether it has a
    // second) and its justification codes (groups 72 and 73).
    double textHeight_ = kDefaultTextHeight;
    Position textHeightAt_;
    Point3 textFirstPoint_;
    Point3 textSecondPoint_;
    bool hasSecondPoint_ = false;
    int horizontalCode_ = 0;
    int verticalCode_ = 0;
    std::string valueText_;
    std::string text_;
};
