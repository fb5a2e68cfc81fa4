#pragma once
// WOpenPath: the modal window of File > Open Path, where the user types the path of a
// database file. The caller runs it and reads `File`: the file's absolute path, or empty
// when there is nothing to open (Cancel, the close box, or an empty field).
//
// Accepted: an absolute path, and a path that begins with "~/" (the home folder), as a
// shell reads them, of a file that exists. A relative path, a path to nothing or to a
// folder is not taken: OK says why (an error box over the window) and the window stays
// open for the path to be corrected. Whether the file is a database is for the opener to
// find out and report.
//
// A key typed in the path ("file:/a/k.db?key=secret", "/a/k.db?hexkey=...", any case) is
// never shown: the field shows bullets while its text holds a key parameter, and every
// message shows the path with the key's value as ***** (CipherKeys::maskFileNameKeys).

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class WOpenPath : public QDialog {
    Q_OBJECT

public:
    explicit WOpenPath(QWidget* parent = nullptr);

    QString File;

    QLabel* PathLabel = nullptr;
    QLineEdit* PathField = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void OKButton_Action();
    void CancelButton_Action();

    // The file a typed path names, or empty.
    static QString fileForPath(const QString& typed);
    // Why a typed path cannot be opened (a message and its explanation), or nothing when
    // it names an existing file.
    struct Problem {
        QString message, explanation;
    };
    static std::optional<Problem> problemWith(const QString& typed);
};
