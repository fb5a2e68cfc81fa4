/*
 * Makes and reads the controls the designers share. A column list is created empty by columnList,
 * filled by fillColumns and read back by checkedColumns, which follows the current row order, so
 * dragging rows changes the order of the names it returns.
 */
#include "designers/DesignerKit.h"

#include <QApplication>
#include <QListWidget>

#include "app/util/StripedRows.h"
#include "editors/FieldLook.h"
#include "editors/SQLiteEditField.h"
#include "platform/UiService.h"

namespace DesignerKit {

SQLiteEditField* sqlField(QWidget* parent, bool readOnly) {
    auto* field = new SQLiteEditField(parent);
    FieldLook look;
    look.background = readOnly ? Color(0xA0, 0xAD, 0xCD) : Colors::White;
    look.readOnly = readOnly;
    look.keywords = !readOnly;
    // Set before the field is opened, together with the look that turns keywords off for a
    // read-only field.
    field->InhibitSelections = readOnly;
    FieldLooks::ApplyAndOpen(*field, look);
    return field;
}

QListWidget* columnList(QWidget* parent, bool reorderable) {
    auto* list = new QListWidget(parent);
    list->setItemDelegate(new StripedRowsDelegate(list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    if (reorderable) {
        list->setDragEnabled(true);
        list->setDragDropMode(QAbstractItemView::InternalMove);
        list->setDefaultDropAction(Qt::MoveAction);
    }
    return list;
}

void fillColumns(QListWidget& list, const QStringList& columns) {
    // Refilling drops the old ticks as well as the names.
    list.clear();
    for (const QString& name : columns) {
        auto* item = new QListWidgetItem(name, &list);
        // Without the drop flag on items, a dragged row can only land between rows; a drop onto a
        // row would overwrite that row.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(0, 20));
    }
}

QStringList checkedColumns(const QListWidget& list) {
    QStringList out;
    for (int row = 0; row < list.count(); ++row)
        if (const auto* item = list.item(row); item && item->checkState() == Qt::Checked) out << item->text();
    return out;
}

bool DisplayError(QWidget* parent, const QString& message) {
    QApplication::beep();
    MessageBoxRequest request;
    request.text = message;
    request.icon = MessageBoxRequest::NoIcon;
    UiService::instance().messageBox(parent, request);
    // The fixed false lets a failing check show its message and return in one statement.
    return false;
}

}  // namespace DesignerKit
