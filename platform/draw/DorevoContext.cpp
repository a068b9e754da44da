// What a Dorevo context does for calls that stand for several.
#include "platform/draw/DorevoContext.h"

// Any path already there is dropped first, so the steps alone make the new path; each step kind
// maps to one path call and leaves the current point where that call leaves it.
void DorevoContext::AddPath(std::span<const DorevoPathStep> steps) {
    BeginPath();
    for (const DorevoPathStep& step : steps) {
        switch (step.kind) {
        case DorevoPathStep::Kind::Move:
            MoveToPoint(step.x, step.y);
            break;
        case DorevoPathStep::Kind::Line:
            AddLineToPoint(step.x, step.y);
            break;
        case DorevoPathStep::Kind::Arc:
            // A step has no direction field, so arcs given as data always sweep counter-clockwise
            // from `start` to `end`.
            AddArc(step.x, step.y, step.radius, step.start, step.end, false);
            break;
        case DorevoPathStep::Kind::Rect:
            // A rectangle step keeps its width in `radius` and its height in `start`, so a step {x
            // 2, y 3, radius 4, start 5} adds the rectangle at (2, 3) sized 4 by 5.
            AddRect({step.x, step.y, step.radius, step.start});
            break;
        case DorevoPathStep::Kind::Close:
            ClosePath();
            break;
        }
    }
}

void DorevoContext::DrawShapeAt(DorevoPoint origin, double turn,
                                std::span<const DorevoPathStep> steps,
                                std::span<const DorevoPaint> paints) {
    // Returning before SaveGState leaves the context wholly untouched, the transform included.
    if (paints.empty()) {
        return;
    }
    // The save and restore keep the translation, turn, line width and colours that ShapeCalls sets
    // from reaching the caller's later drawing.
    SaveGState();
    ShapeCalls(origin, turn, steps, paints);
    RestoreGState();
}

void DorevoContext::ShapeCalls(DorevoPoint origin, double turn,
                               std::span<const DorevoPathStep> steps,
                               std::span<const DorevoPaint> paints) {
    TranslateCTM(origin.x, origin.y);
    if (turn != 0) {
        RotateCTM(turn);
    }
    for (const DorevoPaint& paint : paints) {
        // The steps are added again for each paint because StrokePath and FillPath clear the path;
        // they go in after the transform is set, so their points land in the moved and turned
        // space.
        AddPath(steps);
        if (paint.stroke) {
            SetLineWidth(paint.lineWidth);
            if (paint.gray) {
                // For a gray paint, `red` carries the gray level and green and blue are ignored.
                SetGrayStrokeColor(paint.red, paint.alpha);
            } else {
                SetRGBStrokeColor(paint.red, paint.green, paint.blue, paint.alpha);
            }
            StrokePath();
        } else {
            if (paint.gray) {
                SetGrayFillColor(paint.red, paint.alpha);
            } else {
                SetRGBFillColor(paint.red, paint.green, paint.blue, paint.alpha);
            }
            FillPath();
        }
    }
}
