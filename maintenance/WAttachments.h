#pragma once
// WAttachments: the modal window that attaches database files to a main window's
// connection under a schema name, optionally with a key, lists the attachments made
// through it, and detaches them again. Each attach is recorded as a row (path, name) of the
// table attachments in the window's helper database dbm, so the list is there again when
// the window is reopened, for as long as the main window stays open. The list is the
// window's working copy of that table: filled from it once, at opening, then changed row by
// row together with it.
//
// The key field is masked. The key goes to the layer as typed (no cipher name, not hex); an
// empty key attaches a plain file. Statements on dbm bind their values; their failures are
// not reported (the list changes all the same). Attach is enabled exactly while a file is
// chosen and a name typed; Detach exactly while a row is selected. The engine attaches and
// detaches nothing inside a transaction: while the user holds one (a BEGIN on the SQL
// page) both are refused with a message that names it.

#include <QColor>
#include <QDialog>
#include <QString>

class Database;
class HeaderListBox;
class PushButtonFixed;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class SQLite3Database;

class WAttachments : public QDialog {
    Q_OBJECT

public:
    WAttachments(Database* db, SQLite3Database* dbm, QWidget* parent = nullptr);

    Database* db;
    SQLite3Database* dbm;
    QString ChosenFile;  // the chosen file; empty for none

    QTableWidget* AttachmentsListbox = nullptr;
    HeaderListBox* AttachmentsHeader = nullptr;
    QLineEdit* PathField = nullptr;
    QLineEdit* NameField = nullptr;
    QFrame* ButtonsSeparator = nullptr;
    QLabel* PathLabel = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* KeyLabel = nullptr;
    QLineEdit* KeyField = nullptr;
    PushButtonFixed* SelectButton = nullptr;
    PushButtonFixed* AttachButton = nullptr;
    PushButtonFixed* DetachButton = nullptr;
    PushButtonFixed* OKButton = nullptr;

    // The background of a row: light blue on even rows, white on odd ones.
    static QColor AttachmentsListbox_CellBackgroundPaint(int row);
    // The contextual menu of the list: one item, "Detach database"; its choice detaches the
    // selected row (nothing without a selection).
    bool AttachmentsListbox_ConstructContextualMenu(const QPoint& globalPos);
    bool AttachmentsListbox_ContextualMenuAction();
    void AttachmentsListbox_Change();
    void NameField_TextChange();
    void KeyField_TextChange();
    void SelectButton_Action();
    void AttachButton_Action();
    void DetachButton_Action();
    void OKButton_Action();

    void CheckAttachEnabledButton();
    // Detaches the attachment of a row; false after a detach error.
    bool DoDetach(int index);
    void SetFields();

    int selectedRow() const;

private:
    void Layout();
    void addRow(const QString& path, const QString& name);
    void paintRows();
};
