#pragma once
// The controls the export and import windows lay out: bold right-aligned labels, small
// text fields and check boxes, bold pop-up menus ("-" a separator row).

#include <QRect>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace TransferControls {
QLabel* label(QWidget* parent, const QString& text, const QRect& r);
QLineEdit* field(QWidget* parent, const QRect& r);
QCheckBox* check(QWidget* parent, const QString& caption, const QRect& r, bool ticked);
QComboBox* popup(QWidget* parent, const QRect& r, const QStringList& rows);
}  // namespace TransferControls
