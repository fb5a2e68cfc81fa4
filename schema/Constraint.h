#pragma once
// Constraint: the strip of eight constraint badges drawn in a column list's cell, in the
// order of TableDetails::GetConstraints: Primary Key, Auto Increment, Not NULL, Unique,
// Check, Default, Collate, Foreign Key. Each badge is lit when the column has that
// constraint and dimmed when not.
//
// Geometry at single scale: a badge cell is 24 x 17 points, the strip starts at x = 2 and
// the badge at index i covers x = 24 i .. 24 i + 20 for hit testing (the gaps between
// badges name nothing). At a horizontal scale of 2 or more the cells are 25 points apart.
//
// The two sprites (lit and dimmed, each the eight badges side by side, with a double
// resolution form) are drawn once on first use and kept for the life of the program.

#include <QPixmap>
#include <QString>
#include <array>

class QPainter;

namespace Constraint {

using Flags = std::array<bool, 8>;

// Draws the strip into a context of the given height, centred vertically.
void Draw(QPainter& g, int contextHeight, const Flags& flags);
void Draw(QPainter& g, int contextHeight, bool primaryKey, bool autoIncrement, bool notNull, bool unique,
          bool check, bool defaultValue, bool collate, bool foreignKey);
// The badge index 0..7 under x, or -1.
int IndexByX(int x);
// The badge name under x ("Primary Key", ...), or "".
QString TagByX(int x);
// The sprites (lit or dimmed) at the given device pixel ratio (1 or 2).
const QPixmap& Sprite(bool lit, int pixelRatio);

}  // namespace Constraint
