#pragma once
// WTrigger: the "Trigger Creator" window. From the name, the timing (Before, After,
// Instead Of), the event (INSERT, DELETE, UPDATE, UPDATE OF chosen columns), the table or
// view and the action typed in an SQL field, every change rebuilds the CREATE TRIGGER
// statement in the read-only preview and enables Save exactly while it is complete. Save
// runs it as one change (ChangeScope: committed, or joined to the user's open
// transaction); a refused statement shows the engine's message and keeps the
// window open. The action reaches the engine with LF line ends, so the preset's
// "-- write your trigger action here" comment ends at its line.

#include <QDialog>
#include <QString>

class Database;
class EdgeLocks;
class SQLiteEditField;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class WTrigger : public QDialog {
    Q_OBJECT

public:
    explicit WTrigger(Database& db, QWidget* parent = nullptr);

    Database& db;
    bool mbOpened = false;
    bool result = false;
    QString Name;

    QLineEdit* NameField = nullptr;
    QComboBox* WhenPopup = nullptr;
    QComboBox* DbEventPopup = nullptr;
    QComboBox* TablePopup = nullptr;
    QListWidget* FieldsListBox = nullptr;
    SQLiteEditField* TriggerActionField = nullptr;
    SQLiteEditField* PreviewSQL = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* SaveButton = nullptr;

    void SetPanel();
    void UpdateColumns();
    QString BuildTrigger() const;
    bool SanityCheck() const;
    void DoPreviewSQL();
    bool SaveTrigger();

    void SaveButton_Action();
    void CancelButton_Action();
    void TablePopup_Change();
    void DbEventPopup_Change();

private:
    QString actionText() const;
    EdgeLocks* mLocks = nullptr;
};
