#pragma once
// WFilter: the small window in which the user states one filter of the table or view the
// Data panel shows: a column, a condition and a value. It writes the filter's row into the
// window's helper database itself (FilterRows.h: an INSERT for a new filter, an UPDATE for
// an edited one, values bound) and tells its opener through applyFilter whether it ran
// that statement.
//
// Use: construct (the window prepares itself: a filter being edited is read back), run
// with Run() (modal within the owner, through UiService), read applyFilter, close.
//
// States: the column, the condition (its caption, operator and pattern) and whether the
// value is read (not for the two NULL tests) follow the two pop-ups; an edited filter
// whose row is gone opens as a new one would ("rowid", "is", no value). With no columns
// (the table is gone) Apply writes the column "rowid".
//
// Keys: Return or Enter applies, Escape cancels (the default and cancel buttons, once).

#include <QDialog>
#include <QString>

class Database;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

class WFilter : public QDialog {
public:
    // table: the shown table or view; id the edited filter's id (empty for a new one);
    // columns the column list as GetCommaSeparatedColNames gives it ("rowid" first);
    // db the window's helper database.
    WFilter(QWidget* owner, const QString& table, const QString& id, bool update, const QString& columns, Database* db);

    // Runs the window modally within its owner; returns when it is hidden or closed.
    void Run();

    bool applyFilter = false;

    QComboBox* ColumnsButton = nullptr;
    QComboBox* ConditionlButton = nullptr;
    QLineEdit* ValueField = nullptr;
    QFrame* ButtonsSeparator = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* AddFilterButton = nullptr;

    void AddFilterButton_Action();
    void CancelButton_Action();
    void ColumnsButton_Change();
    void ConditionlButton_Change();

    // The window's state, as the pop-ups and the edited filter set it.
    QString mTable;
    QString mID;
    bool mUpdate = false;
    QString mColumns;
    Database* db = nullptr;
    QString mColumnName;
    QString mColumnCondition;
    QString mConditionTag;
    QString mSQLPattern;
    bool mIgnoreValue = false;

protected:
    void reject() override;

private:
    void SetUpConditionsButton();
    void SetUpColumnsButton();
};
