#pragma once
// WExtrasEditor: the modal editor of one row of tabloria_extras, the base of WNote and WSQL.
//
// Built empty for a new row (rowID empty) or loaded from the row of rowID (within the
// editor's paste limits: see TellRefusal). Save checks the
// fields (name and text not empty; only the length counts), writes the row with bound
// values (name, text, kind and the rowid as an integer) as one ChangeScope change (a
// transaction the user opened stays open and takes it). The text is kept
// verbatim with LF line ends. An UPDATE that changes no row (the row was deleted meanwhile)
// is reported, not counted as saved. A refused save shows its message after a beep and
// leaves the window open with the user's input.
//
// The window never closes itself: Save (after success, with result set) and Cancel hide
// it, which ends the modal run; the opener reads result and closes it (RunDesigner).

#include <QDialog>
#include <QString>
#include <functional>

class Database;
class EdgeLocks;
class CodeEditField;
class PushButtonFixed;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

class WExtrasEditor : public QDialog {
public:
    // Set once a save succeeded; read by the opener.
    bool result = false;
    // The saved name, empty until a save succeeded.
    QString Name;

    Database* db = nullptr;
    QString rowID;

    PushButtonFixed* SaveButton = nullptr;
    PushButtonFixed* CancelButton = nullptr;
    QLineEdit* NameField = nullptr;
    QLabel* TitleField = nullptr;
    QFrame* NameSeparator = nullptr;
    CodeEditField* ValueField = nullptr;

    void SaveButton_Action();
    void CancelButton_Action();
    // Beeps, shows message, answers false.
    bool DisplayError(const QString& message);
    bool SanityCheck();

    // A row whose value is past the editor's paste limits is not read (ExtrasText): the
    // fields stay empty and Save is off. Then this says so over owner and answers true, and
    // the opener does not show the window.
    bool TellRefusal(QWidget* owner) const;

    // The field's text as it will be stored (LF line ends).
    QString valueText() const;
    void setValueText(const QString& text);

    std::function<void()> Beep;

protected:
    struct Texts {
        const char* title;
        const char* emptyName;
        const char* emptyText;
        const char* vanished;
    };
    WExtrasEditor(Database* database, const QString& rowid, QWidget* parent, const Texts& texts, bool sqlField);
    // Reads the row: its kind ("" when there is none).
    QString load();
    // Writes the row; kind is null to leave the kind of an existing row as it is.
    bool write(const QString* kind);
    virtual bool save() = 0;
    void keyPressEvent(QKeyEvent* event) override;

    EdgeLocks* mLocks = nullptr;

private:
    Texts mTexts;
    QString mRefusedWhat, mRefusedWhy;
};
