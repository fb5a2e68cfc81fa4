// PopOverControl: the action button. In custom pop-up mode it asks the owner for a text;
// otherwise it pops up the value menu (built afresh at each press, items told apart by
// their text): NULL, Force No Quote, SQL function names and date keywords to insert into
// the field, and Edit in Record Editor, which commits at once. The menu changes only the
// panel and the record's flags; nothing reaches the database before the owner writes.

#include "controls/popover/PopOverControl.h"

#include "controls/chrome/ActionBar.h"
#include "controls/popover/PopOverWidgets.h"
#include "platform/UiService.h"

#include <QCursor>

namespace {

const QString kSetNull = QStringLiteral("Set to NULL");
const QString kSetBlobNull = QStringLiteral("Set BLOB to NULL");
const QString kForceNoQuote = QStringLiteral("Force No Quote");
const QString kRecordEditor = QStringLiteral("Edit in Record Editor");

PopupItem item(const QString& text, bool checked = false) {
    PopupItem i;
    i.text = text;
    i.name = text;
    i.checked = checked;
    return i;
}

PopupItem submenu(const QString& text, const QStringList& entries) {
    PopupItem i = item(text);
    for (const QString& entry : entries) i.children << item(entry);
    return i;
}

}  // namespace

void PopOverControl::ActionCanvas_ActionButtonAction() {
    if (!mActionCanvas->hasActionMenu || !mCell) return;
    if (mShowCustomPopUp) {
        const QString answer = ShowCustomPopUp ? ShowCustomPopUp(mCell->tag) : QString();
        if (!answer.isEmpty()) mDataField->setPlainText(answer);
        return;
    }
    QList<PopupItem> items;
    if (mBlob) {
        items << item(kSetBlobNull) << item(kRecordEditor);
    } else {
        // Only a ticked Force No Quote has the text evaluated as SQL; a numeric column's
        // text is written as a number when it reads as one, else as the text.
        const bool noQuote = mCell->forceNoQuote || mCell->isFunction;
        items << item(kSetNull) << item(kForceNoQuote, noQuote) << item(QStringLiteral("-"))
              << submenu(QStringLiteral("Core Functions"), CoreFunctions())
              << submenu(QStringLiteral("Date And Time Functions"), DateAndTimeFunctions())
              << submenu(QStringLiteral("Aggregate Functions"), AggregateFunctions()) << item(QStringLiteral("-"))
              << item(kRecordEditor);
    }
    const std::optional<PopupItem> chosen = UiService::instance().popupMenu(this, QCursor::pos(), items);
    if (chosen) chooseFromMenu(chosen->text);
}

void PopOverControl::chooseFromMenu(const QString& text) {
    if (!mCell) return;
    if (text == kRecordEditor) {
        mCell->openRecordEditor = true;
        DoUpdate();
    } else if (text == kSetBlobNull) {
        mCell->isNULL = true;
        mBLOBCanvas->setBackdrop(QImage());
        mData.clear();
    } else if (text == kSetNull) {
        mCell->isNULL = true;
        if (mLargeText) {  // the field takes the NULL as any short text
            mLargeText = false;
            mLargeTextValue.clear();
            mDataField->setReadOnly(mCell->tag == CellData::kTagReadOnly);
        }
        fillField(QStringLiteral("NULL"));
        mNullChosen = true;
    } else if (text == kForceNoQuote) {
        const bool on = mCell->forceNoQuote || mCell->isFunction;
        mCell->forceNoQuote = !on;
        mCell->isFunction = false;
    } else {
        // A name or keyword as listed, in place of the selection (at the caret without one).
        mDataField->insertPlainText(text);
    }
}
