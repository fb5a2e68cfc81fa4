#pragma once
// CellData: the record a grid owner and the cell editor (PopOverControl) exchange for one
// edit. The owner makes a fresh record for every click on an editable cell, fills the
// cell's identity, value and grid geometry and the behaviour it wants, and shows the
// editor with it; the editor writes the outcome into the same record and hands it back
// through the update or external-editor callback (a cancel hands back only listBoxTag). An
// owner that cannot write a committed value sets refused, and the editor stays with it.
//
// Owner and editor share the record (std::shared_ptr); it lives until both let it go.
// db and w observe objects the owner keeps alive for as long as the editor is shown.
//
// The cell's origin, not its heading: tableName, columnName and schemaName name the
// table column the value was read from (RecordSet::ColumnTableName, ColumnOriginName,
// ColumnDatabaseName), and key names its row; CellWriteBack::FindResultKey finds them
// for a result column (an expression column is not editable). toEdit() turns a committed
// record into the write-back's CellEdit.
//
// Values: a value is edited by its own storage class (valueKind), never by its column's
// declared type alone: a BLOB is bytes (currentBlob) in any column, any other value text
// (currentValue); only a NULL, or a value whose class the owner does not give, goes by
// the column's kind (tag 91 bytes, else text). At commit the editor says what it hands
// back: bytes (newBlob, newIsBlob set) or text (newValue); a file of bytes loaded into a
// text cell comes back as bytes. A NULL cell has isNULL set and an empty value.
//
// A large value may come over in part (valueSize, readWhole below); the editor reads the
// rest only when it needs it, and an unchanged value is never written back.
//
// Writing (toEdit): a value typed into a numeric column (tag 90), over a value that held a
// number (valueKind Integer or Real) in any column, or over a NULL in a column without a
// declared type (the write-back looks the column up), is bound as a number when the whole
// text reads as one, else as the text itself; only Force No Quote (or a function) has the
// text evaluated as an SQL expression.

#include "schema/CellWriteBack.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class Database;

struct CellData {
    // Kinds of cell (tag).
    static constexpr qint64 kTagNumeric = 90;
    static constexpr qint64 kTagBlob = 91;
    static constexpr qint64 kTagOther = 92;
    static constexpr qint64 kTagReadOnly = 100;
    // The table designer's constraint cells.
    static constexpr qint64 kTagCheck = 5;
    static constexpr qint64 kTagDefault = 6;
    static constexpr qint64 kTagCollate = 7;
    static constexpr qint64 kTagForeignKey = 8;
    // Grids (listBoxTag).
    static constexpr qint64 kDataGrid = 1;
    static constexpr qint64 kSQLGrid = 2;
    static constexpr qint64 kAnalyzeGrid = 3;

    QString buttonLabel;             // commit button caption when not empty
    bool changed = false;            // at commit: the value differs, or was loaded from a file
    qint64 column = 0;               // the cell's column in the owner's grid; returned untouched
    QString columnName;              // the origin column
    QString currentValue;            // the shown text: a text cell's value, the foreign-key
                                     // description, or the read-only display's text
    QByteArray currentBlob;          // a BLOB cell's bytes (tag 91)
    Database* db = nullptr;          // the foreign-key chooser's tables; the length limit of loads
    bool disableLoadSaveButtons = false;
    bool forceNoQuote = false;       // write the new value without quoting
    bool foreignKeyPopOver = false;  // show the foreign-key chooser
    bool gotoNextCell = false;       // at commit: the owner goes on to the next cell
    // Set by the owner's update callback when it could not write the value (the engine
    // refused it: a lock, a constraint): the editor shows again as the user left it, the
    // typed value in it, for another try or a cancel.
    bool refused = false;
    bool hasActionMenu = false;      // the action button also for tags other than 90, 91, 92
    bool hideCancelButton = false;
    bool isFunction = false;         // read like forceNoQuote; nothing in the editor sets it
    bool isNULL = false;
    qint64 listBoxHeaderSize = 0;    // the grid's header band height
    qint64 listBoxHeight = 0;
    qint64 listBoxLeft = 0;          // the grid's left edge in the window's coordinates
    qint64 listBoxTag = 0;           // which grid: 1 data, 2 SQL, 3 analyze
    qint64 listBoxTop = 0;
    qint64 listBoxWidth = 0;
    QString newValue;                // at commit: the edited text
    QByteArray newBlob;              // at commit: the edited bytes (tag 91)
    bool openRecordEditor = false;   // the action menu's "Edit in Record Editor"
    qint64 row = 0;                  // the cell's row; returned untouched
    QString rowID;                   // the label "rowid: n" when not empty
    bool showCustomPopUp = false;    // the action button raises ShowCustomPopUp
    QString tableName;               // the origin table
    qint64 tag = 0;                  // the cell's kind (constants above)
    QString userData;                // the bar's label when rowID is empty
    QPointer<QWidget> w;             // the grid's window: parent of the file dialogs

    QString schemaName;              // the origin table's schema; empty: unqualified
    CellWriteBack::RowKey key;       // the row's key
    SqlKind valueKind = SqlKind::Null;  // the value's storage class, as the owner read it
    bool newIsBlob = false;          // at commit: the new value is bytes (newBlob), not text
    // How the value's text was read (the owner's chosen encoding), so that new text is
    // written back the same way (CellWriteBack::TextForm).
    CellWriteBack::TextForm textForm;

    // A large text or BLOB of which only the first part came over (a table's row read by its
    // rowid): currentBlob, or currentValue for a text, holds that part and valueSize the
    // whole value's size in bytes; readWhole reads all of it when the editor needs it (the
    // hex view scrolled past the part, the value saved to a file): a BLOB's bytes or the
    // text, false when it cannot be read any more (the row went, the value is no longer of
    // its class). The value as read then is the value the editor holds from then on.
    qint64 valueSize = -1;
    std::function<bool(QByteArray& bytes, QString& text)> readWhole;
    bool partial() const { return valueSize >= 0; }

    // The value is edited as bytes: a BLOB, or a NULL (or unsaid class) in a BLOB column.
    bool holdsBlob() const { return valueKind == SqlKind::Blob || (valueKind == SqlKind::Null && tag == kTagBlob); }

    // The committed value as the write-back takes it: NULL, the bytes when newIsBlob, a
    // number or text for a numeric column (tag 90) or a value that held a number, an evaluated expression for Force No
    // Quote or a function, else the text.
    CellWriteBack::CellEdit toEdit() const;
};

using CellDataPtr = std::shared_ptr<CellData>;

namespace DelegatesMethods {
// The update and the external-editor callbacks.
using DoUpdateCell = std::function<void(const CellDataPtr&)>;
// The cancel callback: the record's listBoxTag, 0 when the editor held no record.
using DoCancelCell = std::function<void(qint64 listBoxTag)>;
}  // namespace DelegatesMethods
