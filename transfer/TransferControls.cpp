/*
 * Thin factories that give the export and import windows their controls at fixed pixel positions.
 * Each control belongs to the parent passed in, which deletes it, so callers keep plain pointers.
 */
#include "transfer/TransferControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/dialogs/DialogKit.h"

namespace TransferControls {

QLabel* label(QWidget* parent, const QString& text, const QRect& r) {
    return DialogKit::label(parent, text, r, DialogKit::systemFont(true), Qt::AlignRight | Qt::AlignVCenter);
}

QLineEdit* field(QWidget* parent, const QRect& r) {
    auto* f = new QLineEdit(parent);
    f->setGeometry(r);
    f->setFont(DialogKit::smallSystemFont());
    return f;
}

QCheckBox* check(QWidget* parent, const QString& caption, const QRect& r, bool ticked) {
    auto* c = new QCheckBox(caption, parent);
    c->setGeometry(r);
    c->setFont(DialogKit::smallSystemFont());
    c->setChecked(ticked);
    return c;
}

// A separator takes up an index of its own, so code that switches on currentIndex() must count it:
// in {"Current", "-", "LF"}, "LF" is index 2, not 1.
QComboBox* popup(QWidget* parent, const QRect& r, const QStringList& rows) {
    auto* p = new QComboBox(parent);
    p->setGeometry(r);
    p->setFont(DialogKit::systemFont(true));
    for (const QString& row : rows) {
        if (row == QLatin1String("-"))
            p->insertSeparator(p->count());
        else
            p->addItem(row);
    }
    return p;
}

}  // namespace TransferControls
