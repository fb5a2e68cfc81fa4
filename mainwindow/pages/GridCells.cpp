/*
 * Both functions go by the kind of the stored value and treat a missing field like NULL: Show
 * writes the word NULL in red, NumberKind answers None.
 */
#include "mainwindow/pages/GridCells.h"

#include <QImage>
#include <QString>

#include "app/util/SqlTextHelpers.h"
#include "mainwindow/pages/data/DataIcons.h"
#include "platform/Color.h"

namespace GridCells {

// Only the outputs of the branch taken are written, so the caller must give colour, dy and picture
// their defaults before each call.
bool Show(const std::optional<DatabaseField>& field, qint64, const TextEncoding& encoding, int limit,
          QString& text, Color& colour, qint64& dy, QImage& picture) {
    if (!field || field->IsNull()) {
        text = QStringLiteral("NULL");
        colour = Color(0xFF, 0x00, 0x00);
        return false;
    }
    // By the value's own storage class, whatever the column's declared type.
    if (field->Kind() == SqlKind::Blob) {
        dy = 3;
        picture = DataIcons::BLOBIcon();
        return true;
    }
    // The limit applies to text alone: with a limit of 3, the number 12345 still goes out whole.
    text = field->Kind() == SqlKind::Text ? Utils::SafeGetData(field->NativeValue(), encoding, limit)
                                          : field->StringValue();
    return false;
}

GridText::NumberKind NumberKind(const std::optional<DatabaseField>& field) {
    if (!field) return GridText::NumberKind::None;
    switch (field->Kind()) {
    case SqlKind::Integer: return GridText::NumberKind::Integer;
    case SqlKind::Real: return GridText::NumberKind::Real;
    default: return GridText::NumberKind::None;
    }
}

}  // namespace GridCells
