#pragma once
// RecordModel: one row of one table as the record editor edits it, without widgets.
//
// Structure: read once from the engine's column list (name, declared type, NOT NULL); a
// field's declared kind comes from its declared type (FieldType). Its kind is the value's
// own: a loaded BLOB is a BLOB field whatever the column declares (an ANY or untyped
// column), text in a BLOB column is text, an integer or real keeps its class; a NULL, a
// new row and a field set to NULL take the declared kind. A table the editor cannot name
// rows of is refused (error() tells why): one WITHOUT ROWID, a view, a missing table, or
// one whose columns hide rowid, oid and _rowid_ alike. When only some of the three are
// hidden, the first free one serves.
//
// Log: only the write reaches the window's log; the reads of the columns and rows and of
// the new row id run under a ConnectionLogPause.
//
// States: a stored row (rowID() its row id) or a new row (isNew(), rowID() 0). Loading a
// row or starting a new one clears every value, NULL flag and change flag. Navigation
// (GoToRecord) moves in row id order and leaves everything as it was when no row is found.
// Saving writes only the changed fields, one UPDATE or one INSERT (DEFAULT VALUES when a
// new row has none), with every value bound: text as text; integer and real fields as
// numbers when the text parses whole (a real's "," read as "."), else as text; BLOBs as
// BLOBs; NULL as NULL. In a column that keeps what it is given, a typed number is one only
// when written exactly so (CellWriteBack::ParseExactNumber): "007" stays text. After an
// INSERT the row takes its new row id and counts as stored.
//
// Text is read in the encoding the model is given and written back in it, as the cell
// editor does (CellWriteBack::EncodedText): a loaded text keeps its form (byte order and
// mark), and a text the encoding cannot hold fails the save with a message, nothing written.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "platform/TextEncoding.h"
#include "schema/CellWriteBack.h"

class Database;

class RecordModel {
public:
    enum Kind : int { Text = 2, Blob = 3, Integer = 5, Real = 6 };
    enum Mode : int { First = 10, Next = 20, Previous = 30, Last = 40, New = 50, ByRowID = 60 };

    struct Field {
        QString name;
        int declaredKind = Text;  // from the column's declared type
        int kind = Text;          // how the value is shown, edited and written: its own class
        bool notNull = false;
        // The column keeps the class it is given (CellWriteBack::KeepsBoundClass: BLOB
        // affinity, or ANY in a STRICT table):
        // a number typed where it held no text is written as a number when written exactly so.
        bool keepsClass = false;
        bool heldText = false;  // the loaded value was text, which an edit keeps text
        // The value: the text of a text, integer or real field, the bytes of a BLOB.
        QString text;
        QByteArray bytes;
        bool isNull = false;
        bool changed = false;
        // How a loaded text was read; a new text is written in the model's encoding.
        CellWriteBack::TextForm form;
        // Changes whenever the value does (a load, an edit, NULL); never the same for two
        // values, so a view can keep what it made of one (a decoded picture).
        quint64 revision = 0;
    };

    // encoding: the one text values are read in (the main window's current encoding).
    RecordModel(Database& db, const QString& table, const TextEncoding& encoding = TextEncoding::utf8());

    // Lower-cased declared type to field kind.
    static int FieldType(const QString& declaredTypeLower);

    // False (and error() set) when the table's rows cannot be edited here.
    bool isUsable() const { return mError.isEmpty(); }
    QString error() const { return mError; }

    const QString& tableName() const { return mTable; }
    const QString& rowIDName() const { return mRowIDName; }
    int count() const { return int(mFields.size()); }
    const Field& field(int i) const { return mFields.at(std::size_t(i)); }
    qint64 rowID() const { return mRowID; }
    bool isNew() const { return mNew; }

    // Opening as the editor's callers ask: "-1" the first row (a new one in an empty table),
    // "0" a new row, else the row with that row id (a text that is no integer finds none).
    bool open(const QString& rowid);
    bool GoToRecord(int mode);

    // Edits of one field; the value takes the kind it is given as (text: the declared kind,
    // or text in a BLOB column).
    void setText(int i, const QString& text);
    void setBlob(int i, const QByteArray& bytes);
    // False when the field was NULL already (nothing changes then).
    bool setNull(int i);

    bool SomethingChanged() const;
    void ResetChanges();
    // Runs the INSERT or UPDATE as one change (ChangeScope: committed, or joined to the
    // user's open transaction); false with the engine's message in errorMessage (values
    // and change flags kept). True without running anything when nothing changed.
    bool Save(QString& errorMessage);

private:
    bool load(const QString& sql, std::optional<qint64> bound);
    void clearValues();

    Database& mDb;
    QString mTable;
    TextEncoding mEncoding;
    QString mRowIDName;
    QString mError;
    std::vector<Field> mFields;
    qint64 mRowID = 0;
    bool mNew = true;
    quint64 mRevisions = 0;
};
