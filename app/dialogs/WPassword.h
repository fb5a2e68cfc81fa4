#pragma once
// WPassword: the modal prompt for the key of a database that cannot be read without one.
// One window serves one question; the caller runs it (UiService::runDialog) and reads
// `key`: the typed key after OK, empty after Cancel, Escape or the close box.
//
// OK starts enabled; after each change of the field it is enabled exactly while the field
// holds text. OK with an empty field beeps and keeps the window open. The key is taken
// whole, blanks included. Keys typed here are masked and never logged.
//
// When the key typed before did not open the file, the caller makes the next prompt with
// wrongKey set: a line beside the buttons says so, so the prompt coming back is not
// mistaken for a prompt that never saw the key.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class WPassword : public QDialog {
    Q_OBJECT

public:
    // name: the database file's name, shown in the label.
    explicit WPassword(const QString& name, QWidget* parent = nullptr, bool wrongKey = false);

    static QString WrongKeyText();

    QString key;

    QLabel* KeyLabel = nullptr;
    QLabel* WrongKeyLabel = nullptr;  // null unless the window was made with wrongKey
    QLineEdit* KeyField = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void KeyField_TextChange();
    void OKButton_Action();
    void CancelButton_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
