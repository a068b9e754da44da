// PartPreview: the pane that previews a part type.
#pragma once

class Peg;

// The pane that previews a part type at its own pixel scale. Built with the part preview pane;
// only the primitive the traces call is declared so far, and it refuses with std::logic_error.
class PartPreview {
public:
    // Draws a thin line between two board points (dots) at the preview's scale.
    void DrawLine(const Peg& a, const Peg& b);
};
