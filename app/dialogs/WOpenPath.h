#pragma once
// WOpenPath: the modal window of File > Open Path, where the user types the path of a
// database file. The caller runs it and reads `File`: the file's absolute path, or empty
// when there is nothing to open (Cancel, the close box, or an empty field); and `Key`: the
// key the typed name gives, or none.
//
// Accepted: an absolute path, and a path that begins with "~/" (the home folder), as a
// shell reads them, of a file that exists; and a name the engine reads as a URI ("file:" in
// lower case) of such a file, read as the engine reads it ("file:/a/k.db", "file:///a/k.db",
// "%HH" decoded), whose only parameter is its key: key= (a passphrase) or hexkey= (hex
// digits). The file then opens with that key as the engine would key it, an SQLCipher file
// at the engine's own settings, without asking. A relative path, a path to nothing or to a
// folder, and a URI the window cannot open as the engine would (another parameter, a key
// the engine would not read or could not use, two keys) are not taken: OK says why (an
// error box over the window) and the window stays open for the path to be corrected.
// Whether the file is a database is for the opener to find out and report.
//
// A key typed in the path ("file:/a/k.db?key=secret", "/a/k.db?hexkey=...", any case) is
// never shown: the field shows bullets while its text holds a key parameter, and every
// message shows the path with the key's value as ***** (CipherKeys::maskFileNameKeys), or
// the file's path alone.

#include <QDialog>
#include <QString>
#include <optional>

#include "platform/db/CipherKeys.h"

class QLabel;
class QLineEdit;
class QPushButton;

class WOpenPath : public QDialog {
    Q_OBJECT

public:
    explicit WOpenPath(QWidget* parent = nullptr);
    ~WOpenPath() override;

    QString File;
    DatabaseKey Key;

    QLabel* PathLabel = nullptr;
    QLineEdit* PathField = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void OKButton_Action();
    void CancelButton_Action();

    // What a typed name opens: the file and its key, or why it cannot be opened (a message
    // and its explanation).
    struct Problem {
        QString message, explanation;
    };
    struct Reading {
        QString file;
        DatabaseKey key;
        std::optional<Problem> problem;
    };
    static Reading read(const QString& typed);
};
