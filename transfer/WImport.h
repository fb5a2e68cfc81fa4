#pragma once
// WImport: the import window for one delimited text file. The user names the target table
// (a listed one or a new name), the format presets, the file's encoding and whether its
// first row holds names, and a search and replace; the column map shows the first data
// line beside the target columns, and a click on a row's arrow switches it off, a row
// dropped on another swaps their target names. Import hands the settings to ImportRun.
//
// The map has a row for each column of the file (the header's, or without a header the
// widest of the lines the preview reads) and pairs file column i with table column i (for
// a new table, the header's name i, or "column" i + 1 where the header gives none); a row
// takes part when the file has its column, it is not switched off and it has a target
// name. What the run met on the way (lines of another width, stray quotes) is shown after
// a done import. Every change of an option rebuilds the map (and so forgets
// switches and swaps); mState 1 marks the window's own changes of several controls, which
// rebuild it once afterwards.
//
// A done import closes the window and tells the main window of a new table; a failure
// shows why and the window comes back with its settings; Escape brings it back silently.
// The main window's trace, paused by File > Import, is resumed once when the window goes.
//
// Event-loop thread only.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/TextEncoding.h"
#include "transfer/TransferResult.h"

class Database;
class HeaderListBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class SmartBox;

class WImport : public QDialog {
    Q_OBJECT

public:
    struct Setup {
        Database* db = nullptr;
        QString file;
        TextEncoding encoding = TextEncoding::utf8();
        std::function<void()> resumeTrace;
        // Objects of a kind changed (1: tables).
        std::function<void(int kind)> structModified;
    };

    WImport(Setup setup, QWidget* parent);

    enum Format { kCSV = 0, kTab = 1, kCustom = 2 };
    static constexpr const char* kDisabled = "disabled";

    void DoSetUpOptions();
    void UpdateImportList();
    QString GetSeparator();
    void FormatPopup_Change();
    void MapListbox_CellClick(int row, int column);
    void MapListbox_DragReorderRows(int dragged, int dropped);
    void ImportButton_Action();
    void CancelButton_Action();
    TransferResult DoImportAction();
    // Whether map row takes part in the import.
    bool takesPart(int row) const;

    SmartBox* FilterBox = nullptr;
    QLineEdit* RegExSearchField = nullptr;
    QLineEdit* RegExReplaceField = nullptr;
    SmartBox* OptionsBox = nullptr;
    QComboBox* TablesPopup = nullptr;
    QComboBox* FormatPopup = nullptr;
    QLineEdit* EscapeField = nullptr;
    QLineEdit* WrapField = nullptr;
    QLineEdit* SeparatorField = nullptr;
    HeaderListBox* MapHeader = nullptr;
    QTableWidget* MapListbox = nullptr;
    QCheckBox* FirstRowCheck = nullptr;
    QComboBox* EncodingPopup = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* CancelButton = nullptr;

    int mState = 0;
    QStringList mHead;
    QStringList mRow;
    int mWidth = 0;  // the file's columns, as the last preview that read a line found them
    int refreshes = 0;  // rebuilds of the map, for tests of the presets

protected:
    void done(int result) override;

private:
    void Layout();
    void SetPanel();
    void paintRow(int row);
    TextEncoding chosenEncoding() const;
    void refresh();

    Setup mSetup;
    bool mTraceResumed = false;
    bool mRunning = false;
};
