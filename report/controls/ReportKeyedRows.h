#pragma once
// The rows of the keyed list box and the keyed popup: a caption and a row key each, as a
// two-column model (column 0 the caption, column 1 the key's text; the key itself under
// Qt::UserRole of both columns).
//
// Row keys match as $Compare matches values ("12" equals 12, letter case counts), the same
// in every row operation; a key whose text is empty is no key and never matches. Lookups
// go through an index of the first row of each key text that appends keep up to date and
// any other change throws away (rebuilt on the next lookup), so filling a list and finding
// each row's key stays linear; the key looked up last keeps its answer the same way. Keys of other kinds than text and whole number (Booleans,
// doubles, dates, objects) are always compared one by one.
//
// The rows are held in blocks of the heap's small sizes rather than one array that doubles:
// a list of ten thousand rows filled anew costs no fresh pages of memory each time (a
// growing array is mapped anew past a few hundred kilobytes, and its first touch of every
// page cost more than the fill itself).

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <deque>

#include "report/util/ReportValue.h"

class ReportKeyedRows : public QAbstractTableModel {
public:
    struct Row {
        QString caption;
        ReportValue key;
    };

    explicit ReportKeyedRows(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    qsizetype count() const { return qsizetype(mRows.size()); }
    // A position below 0 or at the end appends.
    void insert(qsizetype position, const QString& caption, const ReportValue& key);
    void remove(qsizetype row);
    void clear();
    const QString& caption(qsizetype row) const { return mRows.at(size_t(checked(row))).caption; }
    const ReportValue& key(qsizetype row) const { return mRows.at(size_t(checked(row))).key; }
    void setKey(qsizetype row, const ReportValue& key);
    // Renames the row in place: a view's selection stays on it.
    void setCaption(qsizetype row, const QString& caption);

    // The first row whose key matches; -1 for none or for no key.
    qsizetype find(const ReportValue& key) const;
    static bool isKey(const ReportValue& key);
    static bool sameKey(const ReportValue& a, const ReportValue& b);

    // Lists of up to this many rows are searched without building the index.
    static constexpr qsizetype kScanLimit = 16;

private:
    qsizetype checked(qsizetype row) const;   // raises OutOfBoundsException outside the rows
    static bool indexable(const ReportValue& key);
    void rebuild() const;
    void indexRow(qsizetype row) const;
    qsizetype search(const ReportValue& key) const;
    // After any change but an append: the index and the last answer go.
    void forgetLookups();

    // The last key looked up and its answer, kept while rows are only appended.
    struct LastLookup {
        bool valid = false;
        ReportValue key;
        qsizetype row = -1;
        // Whether other is the same lookup: the same kind and text.
        bool answers(const ReportValue& other) const;
    };

    std::deque<Row> mRows;
    mutable bool mIndexValid = false;
    mutable QHash<QString, qsizetype> mFirstByText;   // 1 + the first row of each text of a text or whole-number key
    mutable QList<qsizetype> mOthers;                  // rows of other keys
    mutable LastLookup mLast;
};
