/*
 * Holds the ordered pairs and finds items by name without regard to case. Lookups by name go
 * through PosOfName, which tries the one-entry cache and then searchFirst, which scans a short
 * list or consults the hash index. Methods that shift or rename items must deal with both the
 * cache and the index, while a plain append can keep them. Sorting first computes an order of
 * positions and hands it to the virtual applyOrder, so a subclass can move its own columns along.
 */
#include "report/settings/NamedValues.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportStrings.h"

namespace {

QString nameKey(const QString& name) { return name.toCaseFolded(); }

// Keeps a value on one line of IniStream's output; the constructor turns the mark back into a line
// break.
QString escapeLineEnds(const QString& text) {
    return Text::convertLineEndings(text, u"%0D%0A");
}

}  // namespace

NamedValues::NamedValues(const std::optional<QStringList>& lines) {
    if (!lines) return;
    for (const QString& line : *lines) {
        QString rest = line;
        const QString name = ReportStrings::RemoveFirstField(rest, QStringLiteral("="));
        rest.replace(QLatin1String("%0D%0A"), ReportEndOfLine(), Qt::CaseInsensitive);
        Append(name, ReportValue(rest), false);
    }
}

void NamedValues::Buffer_Clear() const {
    mBuffer_Position = -1;
    mBuffer_Name.clear();
}

qint64 NamedValues::searchFirst(const QString& name) const {
    const qsizetype n = qsizetype(mItemPairs.size());
    if (n <= kScanLimit) {
        for (qsizetype i = 0; i < n; ++i)
            if (Text::equalsIgnoreCase(mItemPairs[size_t(i)].name, name)) return i;
        return -1;
    }
    if (!mIndexValid) {
        mFirstByName.clear();
        mFirstByName.reserve(n);
        // Runs from the end so that a lower position overwrites a higher one: for a name at 3 and
        // 7, the 7 goes in first and the 3 stays.
        for (qsizetype i = n - 1; i >= 0; --i) mFirstByName.insert(nameKey(mItemPairs[size_t(i)].name), i);
        mIndexValid = true;
    }
    return mFirstByName.value(nameKey(name), -1);
}

void NamedValues::dropIndex() {
    if (!mIndexValid) return;
    mFirstByName.clear();
    mIndexValid = false;
}

void NamedValues::appendPair(const QString& name, const ReportValue& value) {
    mItemPairs.push_back(Entry{name, value});
    if (!mIndexValid) return;
    const QString key = nameKey(name);
    // The first holder of a name must win: in a list of 20, appending a repeated name keeps its
    // old position, and a new name gets 20.
    if (!mFirstByName.contains(key)) mFirstByName.insert(key, qint64(mItemPairs.size()) - 1);
}

void NamedValues::insertPair(qint64 position, const QString& name, const ReportValue& value) {
    // Outside 0..Count the item goes to the nearer end.
    const qint64 at = std::clamp<qint64>(position, 0, qint64(mItemPairs.size()));
    // An item at or after the insertion point moves up by one: with 5 cached, inserting at 5 makes
    // it 6, while inserting at 6 leaves it alone.
    if (mBuffer_Position != -1 && at <= mBuffer_Position) Buffer_Clear();
    mItemPairs.insert(mItemPairs.begin() + at, Entry{name, value});
    dropIndex();
}

void NamedValues::Append(const QString& name, const ReportValue& value, bool unique) {
    if (unique && PosOfName(name) >= 0) return;
    appendPair(name, value);
}

void NamedValues::AppendItems(const QString& text, bool clearFirst, bool unique, const QString& itemSeparator,
                               const QString& valueSeparator) {
    if (clearFirst) Clear();
    else Buffer_Clear();
    if (text.isEmpty() || itemSeparator.isEmpty()) return;
    const QString t = ReportStrings::RemoveRightChar(text, itemSeparator, true);
    for (const QString& entry : t.split(itemSeparator, Qt::KeepEmptyParts, Qt::CaseInsensitive)) {
        QString name = entry, valueText;
        if (!valueSeparator.isEmpty()) {
            const QStringList fields = entry.split(valueSeparator, Qt::KeepEmptyParts, Qt::CaseInsensitive);
            name = fields.value(0);
            valueText = fields.value(1);
        }
        // An entry without a value takes its name as value: "x=1;y" split by ";" and "=" gives x
        // with 1 and y with y. Fields after the second are dropped.
        if (valueText.isEmpty()) valueText = name;
        Append(name, ReportValue(valueText), unique);
    }
}

void NamedValues::AppendValues(const NamedValues* source, bool clearFirst, bool unique) {
    if (clearFirst) Clear();
    else Buffer_Clear();
    if (!source) return;
    const qint64 last = source->Last();
    for (qint64 i = 0; i <= last; ++i) Append(source->Name(i), source->Value(i), unique);
}

void NamedValues::Change(const QString& name, const ReportValue& value, bool appendIfMissing) {
    const qint64 p = PosOfName(name);
    if (p == -1) {
        if (appendIfMissing) Append(name, value, false);
        return;
    }
    // Only the value changes, so the cache and the index, which rest on names, stay valid.
    mItemPairs[size_t(p)].value = value;
}

void NamedValues::Clear() {
    std::vector<Entry>().swap(mItemPairs);
    dropIndex();
    Buffer_Clear();
}

void NamedValues::Delete(qint64 position) {
    if (position < 0 || position > Last()) return;
    // Deleting a later item of the same name needs no clearing, since the cached one is still the
    // first.
    if (mBuffer_Position != -1 && position <= mBuffer_Position) Buffer_Clear();
    mItemPairs.erase(mItemPairs.begin() + position);
    dropIndex();
}

void NamedValues::DeleteByName(const QString& name) { Delete(PosOfName(name)); }

QString NamedValues::IniStream() const {
    QString out;
    const qint64 last = Last();
    for (qint64 i = 0; i <= last; ++i)
        out += Name(i) + u'=' + escapeLineEnds(Value(i).toText()) + ReportEndOfLine();
    return out;
}

void NamedValues::Insert(qint64 position, const QString& name, const ReportValue& value, bool unique) {
    if (unique && PosOfName(name) >= 0) return;
    insertPair(position, name, value);
}

// An empty list gives -1, so loops up to Last() do not run and Count() is 0.
qint64 NamedValues::Last() const { return qint64(mItemPairs.size()) - 1; }

void NamedValues::Move(NamedValues* target, const QString& name) {
    if (!target) return;
    const qint64 p = PosOfName(name);
    if (p < 0) return;
    // Written to the target before it is deleted here. An item of that name in the target takes
    // the value in place; otherwise one is appended. Only the name and the value go along.
    target->Change(name, Value(p), true);
    Delete(p);
}

const NamedValues::Entry& NamedValues::entryAt(qint64 position) const {
    // The reference returned for a valid position points into the vector, so use it only until the
    // list next changes.
    static const Entry none;
    if (!TB_CHECK(position >= 0 && position < qint64(mItemPairs.size()))) return none;
    return mItemPairs[size_t(position)];
}

QString NamedValues::Name(qint64 position) const {
    // A negative position, such as PosOfName's -1, reads as empty instead of throwing.
    if (position < 0) return QString();
    if (position > Last()) throwOutOfBounds(position, Count());
    return mItemPairs[size_t(position)].name;
}

void NamedValues::SetName(qint64 position, const QString& name) {
    if (position < 0 || position > Last()) throwOutOfBounds(position, Count());
    // Renaming can create an earlier first: with "b" cached at 3, naming item 1 "b" makes 1 the
    // answer.
    Buffer_Clear();
    mItemPairs[size_t(position)].name = name;
    dropIndex();
}

qint64 NamedValues::PosOfName(const QString& name) const {
    // Only a hit is reused. A remembered -1 is searched again, which is why Append need not clear
    // the cache. The method is const yet writes the cache and perhaps the index, so lookups on one
    // list must not run in parallel.
    if (mBuffer_Position >= 0 && Text::equalsIgnoreCase(mBuffer_Name, name)) return mBuffer_Position;
    mBuffer_Name = name;
    mBuffer_Position = searchFirst(name);
    return mBuffer_Position;
}

qint64 NamedValues::PosOfValue(const ReportValue& value) const {
    // Searched from the end, so of equal values the last is found, whereas a name finds its first
    // item.
    for (qint64 i = Last(); i >= 0; --i)
        if (Value(i).equals(value)) return i;
    return -1;
}

void NamedValues::applyOrder(const QList<qint64>& order) {
    std::vector<Entry> items;
    items.reserve(size_t(order.size()));
    // Entries are moved out, so order must hold each position exactly once. Clearing the cache is
    // left to the callers.
    for (qint64 i : order) items.push_back(std::move(mItemPairs[size_t(i)]));
    mItemPairs = std::move(items);
    dropIndex();
}

void NamedValues::SortByName() {
    applyOrder(stableOrder([this](qint64 a, qint64 b) { return Text::compareIgnoreCase(mItemPairs[size_t(a)].name, mItemPairs[size_t(b)].name) < 0; }));
    Buffer_Clear();
}

void NamedValues::SortByValue(qint64 kind) {
    if (kind == 2 || kind == 8) {
        QList<qint64> keys;
        for (const Entry& e : mItemPairs) keys.append(e.value.toInteger());
        applyOrder(stableOrder([&](qint64 a, qint64 b) { return keys[a] < keys[b]; }));
    } else if (kind == 5) {
        QList<double> keys;
        for (const Entry& e : mItemPairs) keys.append(e.value.toDouble());
        // NaN keys go last, so the order stays strict.
        applyOrder(stableOrder([&](qint64 a, qint64 b) {
            // Two NaN keys count as equal and keep their order: keys NaN, 2, 1 end as 1, 2, NaN.
            if (std::isnan(keys[a]) || std::isnan(keys[b])) return !std::isnan(keys[a]) && std::isnan(keys[b]);
            return keys[a] < keys[b];
        }));
    }
    Buffer_Clear();
}

ReportValue NamedValues::Value(qint64 position) const {
    if (position < 0) return ReportValue();
    if (position > Last()) throwOutOfBounds(position, Count());
    return mItemPairs[size_t(position)].value;
}

void NamedValues::SetValue(qint64 position, const ReportValue& value) {
    if (position < 0 || position > Last()) throwOutOfBounds(position, Count());
    mItemPairs[size_t(position)].value = value;
}

ReportValue NamedValues::Value(const QString& name) const { return ValueOfName(name); }

ReportValue NamedValues::ValueOfName(const QString& name) const {
    const qint64 p = PosOfName(name);
    return p < 0 ? ReportValue() : Value(p);
}
