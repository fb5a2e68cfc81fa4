#pragma once
// A result cell as the window's grids show it: NULL in red, a BLOB value as the BLOB icon
// (3 pixels down) in any column, any other value as text, its bytes read in the window's
// encoding. The column's type (type) does not decide: a value shows by its storage class.
// Answers what the grids' GetData answers: true when a picture stands in for the text.

#include <optional>

#include "controls/grid/GridNumber.h"
#include "platform/db/DatabaseField.h"

class Color;
class QImage;
class QString;
class TextEncoding;

namespace GridCells {
// limit: the most characters shown (-1 all).
bool Show(const std::optional<DatabaseField>& field, qint64 type, const TextEncoding& encoding, int limit,
          QString& text, Color& colour, qint64& dy, QImage& picture);
// What the grids' NumberAt answers for a cell: its value's storage class when a number.
GridText::NumberKind NumberKind(const std::optional<DatabaseField>& field);
}  // namespace GridCells
