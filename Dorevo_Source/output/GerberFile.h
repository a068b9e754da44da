// GerberFile: the RS-274X photo-plot writer, also the line writer of drill files and reports.
#pragma once

#include <list>

class Peg;

// Writes one photo-plot file (inch units, 2.4 coordinates), and serves as the line writer of the
// Excellon drill file and of the text reports. Lengths handed in are dots.
//
// Only the services that the model calls while a layer or report is written are declared so far;
// the fabrication-output work builds the writer, and until then each refuses with
// std::logic_error. The members are virtual so that tests can record what the model plots
// through a subclass.
class GerberFile {
public:
    virtual ~GerberFile() = default;

    // Appends text to the item being built.
    virtual void AddToItem(const char* text);
    // Ends the item being built as one line, with CR LF.
    virtual void WriteItemLine();
    // One Excellon drill hit at (x, y) dots, as an item line.
    virtual void DrillAt(int x, int y);
    // A draw to the point with the current aperture.
    virtual void GLineTo(const Peg& point);
    // A pen-up move to the point.
    virtual void GMoveTo(const Peg& point);
    // The outline as one filled region, points in order.
    virtual void PlotPartialFlood(const std::list<Peg>& outline);
    // Makes the aperture of that shape ('C', 'R', 'O'), size (dots) and rotation (degrees)
    // current.
    virtual void SelectTool(char shape, int width, int height, double rotationDegrees);
};
