// The drilled holes of a design by size: the hole table, the drill tool numbers and the marks of
// the holes drawing.
#pragma once

#include <map>

// Signed hole size (dots) to the number of holes of that size: a plated hole counts under its
// diameter, an unplated one under the negated diameter, so a plated and an unplated hole of one
// size are two entries. In map order, the unplated sizes come first (the largest first), then the
// plated sizes from the smallest.
using HoleTable = std::map<int, int>;

// Signed hole size to its mark character on the holes drawing.
using HoleMarks = std::map<int, int>;

// The drill tool of a size: its place in the table from 1; 0 for a size the table lacks.
int ToolNumber(const HoleTable& holes, int signedSize);

// The size with the most holes is marked with a blank (on a tie, the first in table order); the
// others get 'A' to 'Z', then 'a' to 'z', then '0' to '9' in table order. Throws WriteError, naming
// the count, for a table with more sizes than there are marks.
HoleMarks MarkHoles(const HoleTable& holes);
