#pragma once
// TableDetails: the structure of one table, view or index, column by column.
//
// Parallel arrays: entry i of every filled array describes the i-th column in the
// engine's order. A table or view record fills every array but IndexRank and TableRank
// with NumFields entries; an index record fills Name, IndexRank, TableRank and Type and
// leaves the others empty. The five foreign-key texts are empty wherever FK is false.
// Generated holds a generated column's "GENERATED ALWAYS AS (...)" clause as written
// (empty for ordinary columns), so that a table rebuilt from the record keeps it.
//
// Records are shared (std::shared_ptr): the reader makes one and hands it over; the design
// panel and the table designer keep it as long as they need it.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TableDetails {
public:
    virtual ~TableDetails() = default;

    QList<bool> AutoIncrement;
    QStringList Check;
    QStringList Collate;
    QStringList Default;
    QList<bool> FK;
    QStringList FKColumnName;
    QStringList FKOnDeleteAction;
    QStringList FKOnUpdateAction;
    QStringList FKOptions;
    QStringList FKTableName;
    QList<qint64> IndexRank;
    QStringList Name;
    QList<bool> NotNULL;
    qint64 NumFields = 0;
    QList<bool> PrimaryKey;
    QString RawSQL;
    QString TableName;
    QList<qint64> TableRank;
    qint64 Tag = 0;
    QStringList Type;
    QList<qint64> TypeInt;
    QList<bool> Unique;
    QStringList Generated;

    // The eight constraint flags of column i as "1"/"0" joined by "|": primary key,
    // autoincrement, not null, unique, check, default, collate, foreign key. Throws
    // OutOfBoundsException for a column outside 0..NumFields-1 or on an index record.
    virtual QString GetConstraints(qint64 column) const;
};

using TableDetailsPtr = std::shared_ptr<TableDetails>;
