#pragma once
// WTable: the table designer window. It creates a table (empty name) or changes one, shows
// the columns in a grid (name, type, constraint badges), a preview of the statements Save
// runs, and runs them on Save. Its state and the statements live in TableDesign; the window
// shows the design and writes every edit into it, then rebuilds the preview (UpdateSQL).
//
// Save runs the list through TableSave (all or nothing); on success `result` becomes true
// and the window hides itself; on failure the engine's message is shown and the window
// stays open with every edit. Cancel and the close box hide it with `result` false.
//
// Grid: columns 0 name and 1 type are edited in place (double click or typing); a click in
// the rightmost 20 pixels of a type cell opens the type menu; a click on badges 1-4 of the
// constraints cell switches them, on badges 5-8 opens the cell editor for the check,
// default, collation or foreign key. Rows are dragged by their name to a new place.

#include <QDialog>
#include <QPointer>
#include <memory>

#include "controls/popover/CellData.h"
#include "designers/TableDesign.h"

class ActionBar;
class Database;
class EdgeLocks;
class SQLiteEditField;
class HeaderListBox;
class PopOverControl;
class PushButtonFixed;
class QLabel;
class QLineEdit;
class QTableWidget;

class WTable : public QDialog {
public:
    WTable(Database* db, const QString& tableName, QWidget* parent = nullptr);
    ~WTable() override;

    bool result = false;
    TableDesign& design() { return mDesign; }

    // Controls.
    PushButtonFixed* SaveButton() const { return mSave; }
    PushButtonFixed* CancelButton() const { return mCancel; }
    QLabel* TableNameLabel() const { return mNameLabel; }
    QLineEdit* TableNameField() const { return mNameField; }
    QTableWidget* TableListbox() const { return mGrid; }
    ActionBar* TableActionBar() const { return mActionBar; }
    HeaderListBox* TableHeader() const { return mHeader; }
    PopOverControl* EditCellPopControl() const { return mPopOver; }
    SQLiteEditField* TableSQL() const { return mSQLField; }

    // Handlers.
    void SaveButton_Action();
    void CancelButton_Action();
    void TableNameField_TextChange();
    bool TableListbox_CellClick(int row, int column, int x, int y);
    void TableListbox_Change();
    void TableListbox_CellTextChange(int row, int column);
    bool TableListbox_DragReorderRows(int newPosition);
    void TableActionBar_AddButtonPressed();
    void TableActionBar_RemoveButtonPressed();
    QString EditCellPopControl_ShowCustomPopUp(qint64 tag);

    bool CheckEnable() const { return mDesign.CheckEnable(); }
    bool DoExecuteSQL();
    bool DisplayError(const QString& message);
    void UpdateSQL();
    void DoClickConstraint(int row, int badge);
    void DoSetBoolContraint(int row, int position, bool value);
    void FixDefaultButtons(bool value);
    void ListBoxCellUpdateCallback(const CellDataPtr& data);
    void ListBoxCellCancelCallback(qint64 tag);
    void TooltipSet(const QString& text);

    // The type menu's entries ("-" a separator).
    static QStringList TypeMenuEntries();

    bool PopOverControlVisible = false;
    QString mTooltipText;
    // The preview's text as last set.
    QString previewText() const { return mPreview; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void SetUpPanel();
    void fillGrid();
    void fillRow(int row);
    void installGridDelegate();
    void openTypeMenu(int row);

    TableDesign mDesign;
    QString mPreview;
    bool mFilling = false;
    int mDragFrom = -1;
    QPoint mDragStart;
    bool mDragging = false;

    EdgeLocks* mLocks = nullptr;
    QLabel* mNameLabel = nullptr;
    QLineEdit* mNameField = nullptr;
    HeaderListBox* mHeader = nullptr;
    QTableWidget* mGrid = nullptr;
    ActionBar* mActionBar = nullptr;
    SQLiteEditField* mSQLField = nullptr;
    PushButtonFixed* mCancel = nullptr;
    PushButtonFixed* mSave = nullptr;
    PopOverControl* mPopOver = nullptr;
};
