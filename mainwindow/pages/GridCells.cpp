#include "mainwindow/pages/GridCells.h"

#include <QImage>
#include <QString>

#include "app/util/SqlTextHelpers.h"
#include "controls/popover/CellData.h"
#include "mainwindow/pages/data/DataIcons.h"
#include "platform/Color.h"

namespace GridCells {

bool Show(const std::optional<DatabaseField>& field, qint64 type, const TextEncoding& encoding, int limit,
          QString& text, Color& colour, qint64& dy, QImage& picture) {
    if (!field || field->IsNull()) {
        text = QStringLiteral("NULL");
        colour = Color(0xFF, 0x00, 0x00);
        return false;
    }
    if (type == CellData::kTagBlob) {
        dy = 3;
        picture = DataIcons::BLOBIcon();
        return true;
    }
    const bool bytes = field->Kind() == SqlKind::Text || field->Kind() == SqlKind::Blob;
    text = bytes ? Utils::SafeGetData(field->NativeValue(), encoding, limit) : field->StringValue();
    return false;
}

}  // namespace GridCells
