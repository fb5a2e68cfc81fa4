#pragma once
// NamedValues: an ordered list of name/value pairs, addressed by position (from 0) or by
// name. Names may repeat; every operation by name acts on the first item of that name, and
// names match without regard to letter case.
//
// Lookup cache: mBuffer_Position / mBuffer_Name remember the last name searched and its
// first position (-1: no answer). Whenever the position is 0 or more, the item there is
// the first of that name; operations that may move or rename items clear it (Delete and
// Insert at or before it, the Name setter, sorts, Clear, AppendItems / AppendValues).
// Below the cache, a list of more than kScanLimit items keeps an index of first positions
// by folded name, so searches need no linear scan; appends keep it, other changes drop it
// and the next search rebuilds it. Shorter lists (a settings store's sections, most of
// them) are searched item by item and hold no index.
//
// Items are kept as one sequence of (name, value) entries, the subclass's further columns
// beside it. The sequences are vectors, which cost nothing while empty and no more than
// their items after: a store of many small sections holds little beside its texts.
// Sorts are stable. The operations reach one another only through virtual functions
// (Append, Delete, PosOfName, Last, Name, Value), so a subclass's overrides take part.
// Out-of-range reads above Last and writes outside 0..Last throw OutOfBoundsException.

#include <QHash>
#include <algorithm>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "report/util/ReportValue.h"

class NamedValues : public ReportObject {
public:
    // One item's name and value, as the list keeps them.
    struct Entry {
        QString name;
        ReportValue value;
    };

    NamedValues() = default;
    // One item per line: name before the first "=", the rest as value with "%0D%0A" read
    // back as a line break.
    explicit NamedValues(const std::optional<QStringList>& lines);
    ~NamedValues() override = default;

    virtual void Append(const QString& name, const ReportValue& value, bool unique);
    virtual void AppendItems(const QString& text, bool clearFirst, bool unique, const QString& itemSeparator,
                             const QString& valueSeparator);
    virtual void AppendValues(const NamedValues* source, bool clearFirst, bool unique);
    virtual void Change(const QString& name, const ReportValue& value, bool appendIfMissing);
    virtual void Clear();
    qint64 Count() const { return Last() + 1; }
    virtual void Delete(qint64 position);
    virtual void DeleteByName(const QString& name);
    virtual QString IniStream() const;
    virtual void Insert(qint64 position, const QString& name, const ReportValue& value, bool unique);
    virtual qint64 Last() const;
    virtual void Move(NamedValues* target, const QString& name);
    virtual QString Name(qint64 position) const;
    virtual void SetName(qint64 position, const QString& name);
    virtual qint64 PosOfName(const QString& name) const;
    virtual qint64 PosOfValue(const ReportValue& value) const;
    virtual void SortByName();
    virtual void SortByValue(qint64 kind);
    virtual ReportValue Value(qint64 position) const;
    virtual void SetValue(qint64 position, const ReportValue& value);
    virtual ReportValue Value(const QString& name) const;
    virtual ReportValue ValueOfName(const QString& name) const;

    // The cache's state, for the class's users that reason about it.
    qint64 bufferPosition() const { return mBuffer_Position; }
    // The item at a position in 0..Last, without copying it (writers walk every item); a
    // position outside is a caller's mistake, logged, and reads an empty item.
    const Entry& entryAt(qint64 position) const;
    const std::vector<Entry>& entries() const { return mItemPairs; }

    // Lists up to this many items are searched without an index.
    static constexpr qsizetype kScanLimit = 16;

protected:
    void Buffer_Clear() const;
    // Reorders every column by order (new position i takes old position order[i]).
    virtual void applyOrder(const QList<qint64>& order);
    // Base forms that the subclass's long Append and Insert call without recursion.
    void appendPair(const QString& name, const ReportValue& value);
    void insertPair(qint64 position, const QString& name, const ReportValue& value);
    // Stable order of positions by a key of each.
    template <typename Less>
    QList<qint64> stableOrder(Less less) const;

    std::vector<Entry> mItemPairs;
    mutable qint64 mBuffer_Position = -1;
    mutable QString mBuffer_Name;

private:
    qint64 searchFirst(const QString& name) const;
    void dropIndex();
    mutable QHash<QString, qint64> mFirstByName;   // built only above kScanLimit items
    mutable bool mIndexValid = false;
};
Q_DECLARE_TYPEINFO(NamedValues::Entry, Q_RELOCATABLE_TYPE);

template <typename Less>
QList<qint64> NamedValues::stableOrder(Less less) const {
    QList<qint64> order(qsizetype(mItemPairs.size()));
    for (qsizetype i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}
