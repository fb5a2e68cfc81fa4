#pragma once
// WEdit: the one-line prompt behind Dialogs::ShowEdit. The caller runs it modally and
// reads `result` (true after OK) and `value` (the typed text after OK, empty otherwise).
//
// The field always opens empty and OK opens enabled; from the first change of the text
// on, OK is enabled exactly while the field holds at least one character (no trimming).
// Escape presses Cancel, Return presses OK while it is enabled. Cancel, Escape and the
// close box all give false and the empty text.

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class WEdit : public QDialog {
    Q_OBJECT

public:
    // owner is not kept: the caller uses it to show the window.
    WEdit(const QString& title, const QString& prompt, QWidget* owner = nullptr);

    bool result = false;
    QString value;

    QLabel* MsgLabel = nullptr;
    QLineEdit* ValueField = nullptr;
    QFrame* ButtonsSeparator = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* OKButton = nullptr;

    void ValueField_TextChange();
    void OKButton_Action();
    void CancelButton_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
