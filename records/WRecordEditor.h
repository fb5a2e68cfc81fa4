#pragma once
// WRecordEditor: one row of a table as a list of fields (name, value, kind) above a value
// editor. The action bar's F, P, N and L step through the rows in row id order and its add
// button starts a new row; each first offers to save a changed row. Save writes the row
// (RecordModel::Save), sets `reloadData` and hides the window; Cancel hides it and saves
// nothing. A right click on a field offers "Set to NULL", "Load from file..." and "Save to
// file...". The value editor is bound to the selected field only (mCurrentRow); its text
// is the value as stored, kept verbatim. A field shows and edits its value by the value's
// own storage class (RecordModel): BLOB fields show a picture when their bytes are one
// (decoded once per value), and any other BLOB its hex dump in HexField (the cell editor's
// hex view, in place of the value editor, formatting only the lines in sight and sharing
// the value's bytes); they cannot be typed into. Value cells are not editable in place.
//
// Escape is Cancel, as it closes the program's other windows (a shortcut of the window, so a
// focused field cannot keep it): with a changed row it first asks whether to save the
// changes (Yes saves and closes, No closes without saving, Cancel stays).
//
// A table the model refuses (no usable row id, no definition) shows the reason when the
// window opens and leaves every control but Cancel disabled.

#include <QDialog>
#include <QImage>
#include <QString>
#include <memory>

#include "platform/TextEncoding.h"

class ActionBar;
class Database;
class HexView;
class EdgeLocks;
class SimpleEditField;
class QLabel;
class QPushButton;
class QTableWidget;
class RecordHeader;
class RecordModel;
class Splitter;

class WRecordEditor : public QDialog {
    Q_OBJECT

public:
    // encoding: the main window's current text encoding, for values read from the database
    // and text loaded from files.
    WRecordEditor(Database& db, const QString& table, const QString& rowid, const TextEncoding& encoding,
                  QWidget* parent = nullptr);
    ~WRecordEditor() override;

    bool reloadData = false;
    const TextEncoding mEncoding;
    int mCurrentRow = -1;

    RecordModel& model() { return *mModel; }

    RecordHeader* HeaderListbox = nullptr;
    QTableWidget* RowListbox = nullptr;
    ActionBar* RecordActionBar = nullptr;
    Splitter* DataSplitter = nullptr;
    SimpleEditField* DataField = nullptr;
    // Shown in DataField's place for a BLOB that is no picture.
    HexView* HexField = nullptr;
    QLabel* LabelCanvas = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // false asks first when the row changed; false back means the save failed.
    bool SaveRecord(bool withoutAsking);
    bool GoToRecord(int mode);
    void UpdateStatus();
    void ResetCurrentRow();
    void SetCurrentRow(int row);
    void showValue(const QString& text);
    // showValue of a text field's value when the editor's paste limits take it; otherwise
    // nothing shown, a message saying why, and false.
    bool showTextWithinLimits(const QString& name, const QString& text);
    void DoAction(int action, int row);

    void SaveButton_Action();
    void CancelButton_Action();
    // Escape: Cancel, asking first when the row holds changes.
    void EscapeKey_Action();
    void RecordActionBar_CustomButtonPressed(const QString& identifier);
    void RecordActionBar_AddButtonPressed();
    void RowListbox_Change();
    void DataField_TextChanged();
    void DataSplitter_Moved();

    // The system beep; tests replace it to hear it.
    std::function<void()> SystemBeep;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillValues();
    void showCell(int row);
    void showBlobPreview(int row);
    // The hex view of bytes in the value editor's place; empty bytes give the editor back.
    void showHex(const QByteArray& bytes);
    void contextMenu(const QPoint& pos);

    std::unique_ptr<RecordModel> mModel;
    // The picture of field mPreviewRow's value at mPreviewRevision (null: no picture).
    int mPreviewRow = -1;
    quint64 mPreviewRevision = 0;
    QImage mPreview;
    EdgeLocks* mLocks = nullptr;
    bool mRefusalShown = false;
};
