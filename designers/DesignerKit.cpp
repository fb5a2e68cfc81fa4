#include "designers/DesignerKit.h"

#include <QApplication>
#include <QListWidget>

#include "app/util/StripedRows.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"
#include "platform/UiService.h"

namespace DesignerKit {

SQLiteEditField* sqlField(QWidget* parent, bool readOnly) {
    auto* field = new SQLiteEditField(parent);
    field->Softwrap = true;
    field->setDefaultFont(QStringLiteral("System"));
    field->setDefaultFontSize(13);
    field->setDefaultTextColor(Color(0, 0, 0));
    field->CaretColor = Color(0, 0, 0);
    field->BackgroundColor = readOnly ? Color(0xA0, 0xAD, 0xCD) : Color(0xFF, 0xFF, 0xFF);
    field->ReadOnly = readOnly;
    field->AutoComplete = !readOnly;
    field->AllowPictures = false;
    field->SpellCheckWhileTyping = false;
    field->ShowInvisibles = field->ShowPilcrows = field->ShowMarginGuides = false;
    field->AllowBackgroundUpdates = false;
    field->InhibitSelections = readOnly;
    field->setIsHiDPT(false);
    if (const auto doc = field->getDoc()) {
        doc->deleteAll();
        doc->setMargins(0.06, 0.06, 0.06, 0.0);
        doc->setPageSize(8.5, 11.0);
    }
    field->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    field->addVerticalScrollbar();
    field->open();  // loads the keywords when the start-up has not
    if (!readOnly) field->setAutoCompleteOptions(SQLiteReservedKeywords::ReservedKeywordsArray());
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
    list.clear();
    for (const QString& name : columns) {
        auto* item = new QListWidgetItem(name, &list);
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
    return false;
}

}  // namespace DesignerKit
