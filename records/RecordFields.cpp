/*
 * Paints the record editor's field list and header from a RecordModel, and makes the field and
 * texts that go with them. The delegate takes names, flags and kinds from the model by row number,
 * but the text of an ordinary value from the item's own data. Delegate and header keep a reference
 * to the model, which must outlive them, and read it afresh at each paint.
 */
#include "records/RecordFields.h"

#include <QPainter>

#include "app/dialogs/DialogKit.h"
#include "app/util/StripedRows.h"
#include "editors/FieldLook.h"
#include "editors/SimpleEditField.h"

namespace RecordFields {

SimpleEditField* valueField(QWidget* parent) {
    auto* field = new SimpleEditField(parent);
    FieldLook look;
    look.pictures = true;
    FieldLooks::ApplyAndOpen(*field, look);
    return field;
}

QString cellText(const RecordModel::Field& field) {
    if (field.isNull || field.kind == RecordModel::Blob) return QString();
    // Cut before the replacing, so a huge text costs no more than a short one. Each character is
    // replaced by one blank: "a\r\nb" shows two between the letters.
    QString line = field.text.left(200);
    line.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    return line;
}

QString kindLabel(int kind) {
    switch (kind) {
    case RecordModel::Text: return QStringLiteral("TEXT");
    case RecordModel::Integer: return QStringLiteral("INTEGER");
    case RecordModel::Real: return QStringLiteral("REAL");
    case RecordModel::Blob: return QStringLiteral("BLOB");
    // An unknown kind has no label, and paint() then draws no box.
    default: return QString();
    }
}

}  // namespace RecordFields

void RecordFieldDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    p->fillRect(option.rect, StripedRowsDelegate::stripeOf(row).toQColor());
    if (option.state & QStyle::State_Selected) p->fillRect(option.rect, option.palette.highlight());
    // The background is drawn by now; a row outside the model gets nothing more, as field() would
    // throw for it.
    if (row < 0 || row >= mModel.count()) return;
    const RecordModel::Field& f = mModel.field(row);
    const QRect r = option.rect.adjusted(4, 0, -4, 0);
    p->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor ink = selected ? option.palette.highlightedText().color() : QColor(0x3C, 0x3C, 0x3C);
    if (index.column() == 0) {
        QFont bold = DialogKit::smallSystemFont(true);
        p->setFont(bold);
        p->setPen(ink);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, f.name);
        if (f.notNull) {
            // Measured in the bold font the name was drawn with, so the mark stands 3 pixels
            // behind it.
            const int w = QFontMetrics(bold).horizontalAdvance(f.name);
            p->setPen(QColor(0xD0, 0x30, 0x30));
            p->drawText(r.adjusted(w + 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u25CF"));
        }
    } else if (index.column() == 1) {
        p->setFont(DialogKit::smallSystemFont());
        if (f.isNull) {
            p->setPen(QColor(0xFF, 0x00, 0x00));
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("NULL"));
        } else if (f.kind == RecordModel::Blob && (f.changed || !f.bytes.isEmpty() || !mModel.isNew())) {
            // A stored empty BLOB shows "BLOB (0 bytes)"; an untouched BLOB field of a new row
            // does not come here and is drawn as its plain text.
            p->setPen(selected ? ink : QColor(0x70, 0x70, 0x70));
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("BLOB (%1 bytes)").arg(f.bytes.size()));
        } else {
            p->setPen(selected ? ink : QColor(0, 0, 0));
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, r.width()));
        }
    } else {
        const QString label = RecordFields::kindLabel(f.kind);
        if (!label.isEmpty()) {
            QFont small = DialogKit::smallSystemFont(true);
            small.setPointSizeF(small.pointSizeF() - 1);
            p->setFont(small);
            // Fifteen pixels high around the middle: a centre at 9 gives 2 to 16. The 10 extra
            // pixels leave 5 on each side of the label.
            const QRect box(r.left(), r.center().y() - 7, QFontMetrics(small).horizontalAdvance(label) + 10, 15);
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0x8C, 0x9B, 0xB4));
            p->drawRoundedRect(box, 4, 4);
            p->setPen(Qt::white);
            p->drawText(box, Qt::AlignCenter, label);
        }
    }
    // Gives the painter back without this cell's font, pen, brush and antialiasing, which would
    // otherwise carry over to the next cell.
    p->restore();
}

void RecordHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(DialogKit::systemFont(true));
    const int w = width(), h = height();
    const QString table = QStringLiteral("Table: ") + mModel.tableName();
    // Each text is drawn twice, first in white one pixel lower, then in its colour on top, which
    // makes it look engraved. The order matters: the white would cover the colour.
    p.setPen(Qt::white);
    p.drawText(6, 18, table);
    p.setPen(QColor(0x3C, 0x3C, 0x3C));
    p.drawText(6, 17, table);
    const int m = 22;
    const QString right = mModel.isNew() ? QStringLiteral("New record") : QStringLiteral("rowID: %1").arg(mModel.rowID());
    const int tw = p.fontMetrics().horizontalAdvance(right);
    p.setPen(Qt::white);
    // Ends 22 pixels before the right edge: in a width of 300, a text of 80 starts at 198.
    p.drawText(w - (tw + m), 18, right);
    p.setPen(mModel.isNew() ? QColor(0x20, 0x80, 0x20) : QColor(0x3C, 0x3C, 0x3C));
    p.drawText(w - (tw + m), 17, right);
    p.setPen(QColor(0xA0, 0xA5, 0xAA));
    p.setBrush(Qt::NoBrush);
    // An outline reaches one pixel beyond the size given, so the full width and height would put
    // its right and bottom edges outside the widget.
    p.drawRect(0, 0, w - 1, h - 1);
}
