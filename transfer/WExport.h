#pragma once
// WExport: the export window of a main window. The user picks the format (CSV, SQL, tab or
// custom delimited), the table or query, the delimiters, the tables and object kinds of an
// SQL dump, a search and replace for the values and the line ending, and whether the text
// goes to a file or to the clipboard. Export hands the settings to the engines
// (DelimitedWriter, SqlDumpWriter) under a progress window.
//
// A file gets the bytes the database holds, written beside the target and renamed over it
// only when the export is done (TransferFile); the clipboard gets the text read in the
// window's encoding. A done export closes the window; a failure says why (the window comes
// back with its settings), Escape brings it back without a word.
//
// The main window's trace, paused by File > Export, is resumed once when the window goes,
// however it goes (Export done, Cancel, the close box).
//
// Event-loop thread only.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/TextEncoding.h"
#include "platform/db/SqlValue.h"
#include "transfer/TransferResult.h"

class Database;
class RecordSet;
class SQLiteEditField;
class HeaderListBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class SmartBox;

class WExport : public QDialog {
    Q_OBJECT

public:
    struct Setup {
        Database* db = nullptr;
        TextEncoding encoding = TextEncoding::utf8();
        QString databaseName;   // the file's name; the suggested output name starts with it
        QString table;          // chosen in the table pop-up when it names a table
        QString query;          // put into the query field when not empty
        SqlParams params;       // the values of the query's "?" while the field holds it
        std::function<void()> resumeTrace;
        // The rows the opener shows for query, when it holds them (null once they are
        // gone): exported while the query field still holds query, instead of running it
        // again (which could change the database twice, or give other rows).
        std::function<std::unique_ptr<RecordSet>()> heldRows;
    };

    WExport(Setup setup, QWidget* parent);

    // Formats by row of FormatPopup.
    enum Format { kCSV = 0, kSQL = 1, kTab = 2, kCustom = 3 };

    void SetPanel();
    void DoSetUpOptions();
    QString ComputeExtension() const;
    QString SelectOutputFile();
    void FormatPopup_Change();
    void TablePopup_Change();
    void TablesListbox_ContextualMenuAction(int tag);
    // Moves the dragged row to the place of the row it was dropped on (-1: below the last).
    void TablesListbox_DragReorderRows(int dragged, int dropped);
    void ExportButton_Action();
    void CancelButton_Action();
    // The export with the window's settings (mInMemory, mUserFolder); its outcome as shown.
    TransferResult DoExportAction();
    QByteArray lineEnd() const;
    QString queryText() const;

    SmartBox* FilterBox = nullptr;
    QLineEdit* RegExSearchField = nullptr;
    QLineEdit* RegExReplaceField = nullptr;
    QComboBox* NewLinePopup = nullptr;
    SmartBox* OptionsBox = nullptr;
    QComboBox* TablePopup = nullptr;
    QLineEdit* SeparatorField = nullptr;
    QLineEdit* WrapField = nullptr;
    QLineEdit* EscapeField = nullptr;
    QTableWidget* TablesListbox = nullptr;
    QCheckBox* CheckCreateTables = nullptr;
    QCheckBox* CheckViews = nullptr;
    QCheckBox* CheckIndexes = nullptr;
    QCheckBox* CheckTriggers = nullptr;
    HeaderListBox* TablesHeader = nullptr;
    QCheckBox* CheckData = nullptr;
    QCheckBox* ExportColumnNamesCheck = nullptr;
    SQLiteEditField* QuerySQL = nullptr;
    QComboBox* FormatPopup = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QCheckBox* ExportToClipboard = nullptr;

    bool mInMemory = false;
    QString mUserFolder;
    QString mDBName;

protected:
    void done(int result) override;

private:
    void Layout();
    void showPage(int page);

    Setup mSetup;
    std::vector<QWidget*> mPages[2];
    bool mTraceResumed = false;
    bool mRunning = false;
};
