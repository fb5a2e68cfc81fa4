#pragma once
// WView: the "View Creator" window. Without a name it creates a view with one CREATE
// VIEW statement; with the name of an existing view it shows the name read-only and the
// AS clause of the stored statement (looked up with the name bound), and Save replaces
// the view in one change (ChangeScope: a transaction of its own, or a savepoint in the
// user's open transaction): the DROP, then the stored head (a column list stays) with the
// new clause, then the view's triggers (which the engine drops with the view) made again
// from their stored statements. The save is refused, naming them, when a trigger cannot be
// made again or any view or trigger that compiled before no longer compiles (SchemaCheck);
// both are checked inside the change, before it is kept. A save in a transaction of its
// own takes the write lock first and waits for another program that holds the database
// (LockWait). The clause must be one statement: a second one after a ";" is refused
// before anything runs. Any failure rolls the change back, so the old view stays as it
// was, shows the message of the statement that failed and keeps the window open.

#include <QDialog>
#include <QString>

class Database;
class EdgeLocks;
class SQLiteEditField;
class QLineEdit;
class QPushButton;

class WView : public QDialog {
    Q_OBJECT

public:
    WView(Database& db, const QString& name, QWidget* parent = nullptr);

    Database& db;
    bool isUpdate = false;
    QString Name;
    bool result = false;

    QLineEdit* NameField = nullptr;
    SQLiteEditField* ViewSQLField = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* SaveButton = nullptr;

    bool SanityCheck();
    bool SaveView();
    // Inside SaveView's change: the DROP and the CREATE, the view's triggers made again,
    // and every view and trigger that compiled before still compiling; false with the
    // message that names what failed.
    bool ReplaceView(const QString& createStatement, const QString& dropStatement, QString& message);

    void SaveButton_Action();
    void CancelButton_Action();

private:
    // message, or LockWait's when code says another program holds the database.
    static QString errorMessage(int code, const QString& message);
    QString errorMessage() const;

    QString mStoredHead;  // "CREATE VIEW v(a, b) AS " as stored; empty when it could not be split
    EdgeLocks* mLocks = nullptr;
};
