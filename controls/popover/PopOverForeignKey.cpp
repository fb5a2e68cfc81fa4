// PopOverControl: the foreign-key chooser. Its description is one text of five fields
// joined by "|": referenced table, referenced column, ON UPDATE action, ON DELETE action,
// deferral option; the empty text means no foreign key. Reading splits at every "|"
// (missing fields read as empty, text after a fifth "|" is ignored). A ticked chooser
// always writes all five fields; "NO ACTION", the action lists' headings and "NONE" write
// an empty field.
//
// A table or column that the description names but the database lacks is shown as an
// extra row of its list, so the description reads back unchanged instead of turning
// into a key on the first table.

#include "controls/popover/PopOverControl.h"

#include "platform/Text.h"
#include "schema/CheckListAndPopup.h"
#include "schema/DatabaseExtensions.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
constexpr int kFields = 5;
constexpr int kFirstActionRow = 3;   // rows 0 heading, 1 dash, 2 NO ACTION
constexpr int kFirstOptionRow = 1;   // row 0 NONE

QString selectedText(const QComboBox& c) { return c.currentIndex() < 0 ? QString() : c.currentText(); }
}  // namespace

void PopOverControl::DoSetupFK(bool first) {
    const std::initializer_list<QComboBox*> lists{mFKTablePopup, mFKColumnPopup, mFKOnUpdatePopup, mFKOnDeletePopup,
                                                  mFKOptionsPopup};
    if (!mFKEnableCheckBox->isChecked()) {
        for (QComboBox* list : lists) {
            list->setCurrentIndex(-1);
            list->setEnabled(false);
        }
        if (!first) return;
    }
    const QString s = mCell ? mCell->currentValue : QString();
    if (first && !s.isEmpty() && !mFKEnableCheckBox->isChecked()) {
        // Ticking runs the box's handler, which sets the lists up.
        mFKEnableCheckBox->setChecked(true);
        return;
    }
    if (!mFKEnableCheckBox->isChecked() && s.isEmpty()) return;
    for (QComboBox* list : lists) list->setEnabled(true);
    QStringList fields = s.split(QLatin1Char('|'));
    while (fields.size() < kFields) fields << QString();
    // The table first: selecting it refills the column list.
    selectRow(*mFKTablePopup, fields[0], true);
    selectRow(*mFKColumnPopup, fields[1], true);
    selectRow(*mFKOnUpdatePopup, fields[2], false);
    selectRow(*mFKOnDeletePopup, fields[3], false);
    selectRow(*mFKOptionsPopup, fields[4], false);
}

void PopOverControl::selectRow(QComboBox& popup, const QString& text, bool keepUnknown) {
    if (keepUnknown && !text.isEmpty()) {
        for (int i = 0; i < popup.count(); ++i) {
            if (Text::equalsIgnoreCase(popup.itemText(i), text)) {
                popup.setCurrentIndex(i);
                return;
            }
        }
        popup.addItem(text);
        popup.setCurrentIndex(popup.count() - 1);
        return;
    }
    CheckListAndPopup::SetText(popup, text, 0);
}

QString PopOverControl::GetFKValue() const {
    if (!mFKEnableCheckBox->isChecked()) return QString();
    const auto action = [](const QComboBox& c) {
        return c.currentIndex() < kFirstActionRow ? QString() : c.currentText();
    };
    const QString option = mFKOptionsPopup->currentIndex() < kFirstOptionRow ? QString() : mFKOptionsPopup->currentText();
    return QStringList{selectedText(*mFKTablePopup), selectedText(*mFKColumnPopup), action(*mFKOnUpdatePopup),
                       action(*mFKOnDeletePopup), option}
        .join(QLatin1Char('|'));
}

void PopOverControl::FKTablePopup_Change() {
    if (!mCell || !mCell->foreignKeyPopOver) return;
    QStringList columns;
    const QString table = selectedText(*mFKTablePopup);
    if (mCell->db && !table.isEmpty()) DatabaseExtensions::GetTableColumns(*mCell->db, table, columns);
    mFKColumnPopup->clear();
    mFKColumnPopup->addItems(columns);
    mFKColumnPopup->setCurrentIndex(columns.isEmpty() ? -1 : 0);
}

void PopOverControl::FKEnableCheckBox_Action() {
    if (mCell && mCell->foreignKeyPopOver) DoSetupFK(false);
}
