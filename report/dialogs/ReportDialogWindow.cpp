/*
 * Supplies the set-up steps of fixed-size dialogs and reads dates out of record values.
 */
#include "report/dialogs/ReportDialogWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QShowEvent>
#include <QWidget>

#include "platform/EdgeLocks.h"
#include "platform/Exceptions.h"
#include "report/util/ReportValue.h"

namespace ReportDialogWindow {

void SetUp(QDialog* dialog, const QString& title, int width, int height) {
    dialog->setWindowTitle(title);
    // CustomizeWindowHint drops the default title-bar buttons, leaving just the hints named here.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setFixedSize(width, height);
}

void OpenControls(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls) {
        // Sending the event directly runs a control's showEvent without making the control
        // visible.
        QShowEvent opened;
        QCoreApplication::sendEvent(control, &opened);
    }
}

void SetHeight(QDialog* dialog, EdgeLocks* locks, int height) {
    // The fixed size is set first, since the locks lay out for the new height.
    dialog->setFixedSize(dialog->width(), height);
    if (locks) locks->apply();
}

ReportDate DateOf(const ReportValue& value, const QString& key) {
    if (value.kind() != ReportValue::Kind::Date)
        throw TypeMismatchException(QStringLiteral("\"%1\" holds no date").arg(key));
    ReportDate date;
    // A date value's integer form is taken as total seconds.
    date.SetTotalSeconds(value.toInteger());
    return date;
}

}  // namespace ReportDialogWindow
