#pragma once
// WIndex: the "Index Creator" window. The user names the index, picks a table, ticks its
// columns (in list order, which rows dragged change) and may tick Unique; the preview shows
// the statement Save would run and Save is enabled exactly while the choices are complete
// (a table, a name of at least one character, one ticked column). Save runs the statement
// built afresh from the list's current order as one change (ChangeScope: committed, or
// joined to the user's open transaction); it then sets `Name` and
// `result` and hides the window. A failing statement shows the engine's message and the
// window stays open with every choice. Cancel hides it with `result` false.
// Tables that cannot be read (another program holds the database) are said to be so.

#include <QDialog>
#include <QString>

class Database;
class EdgeLocks;
class SQLiteEditField;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class WIndex : public QDialog {
    Q_OBJECT

public:
    explicit WIndex(Database& db, QWidget* parent = nullptr);

    Database& db;
    bool result = false;
    QString Name;

    QLineEdit* NameField = nullptr;
    QComboBox* TablePopup = nullptr;
    QCheckBox* UniqueCheckBox = nullptr;
    QListWidget* FieldsListBox = nullptr;
    SQLiteEditField* PreviewSQL = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* SaveButton = nullptr;

    // Fills the table list; when the tables cannot be read, says so (TablesUnreadableText
    // and the engine's message) instead of showing an empty list as if there were none.
    void SetPanel();
    static QString TablesUnreadableText();
    void DoPreviewSQL();
    bool SanityCheck() const;
    QString BuildIndex() const;
    bool SaveIndex();

    void SaveButton_Action();
    void CancelButton_Action();
    void TablePopup_Change();

private:
    EdgeLocks* mLocks = nullptr;
};
