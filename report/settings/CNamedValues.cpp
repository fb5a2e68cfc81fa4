/*
 * Holds an ordered list of name and value pairs in which names may repeat and are compared without
 * regard to case. PosOfName finds the first match; it remembers the last hit in eiBuffer_Position
 * and esBuffer_Name, and searchFirst uses a name index once the list is long. Whatever moves or
 * renames items has to drop the index and any remembered position it could make wrong, while
 * changing a value touches neither. The list can be filled from lines or separated text and
 * written out as lines by IniStream.
 */
#include "report/settings/CNamedValues.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "report/util/ReportRun.h"
#include "report/util/modStrings.h"

namespace {

// The index looks up folded names, so that it ignores case as the plain scan in searchFirst does.
QString nameKey(const QString& name) { return name.toCaseFolded(); }

// Keeps a value with line ends on one line of IniStream; the constructor turns the marks back into
// line ends.
QString escapeLineEnds(const QString& text) {
    return Text::convertLineEndings(text, u"%0D%0A");
}

}  // namespace

CNamedValues::CNamedValues(const std::optional<QStringList>& lines) {
    if (!lines) return;
    for (const QString& line : *lines) {
        QString rest = line;
        const QString name = modStrings::RemoveFirstField(rest, QStringLiteral("="));
        rest.replace(QLatin1String("%0D%0A"), ReportEndOfLine(), Qt::CaseInsensitive);
        // Inside a constructor a virtual call reaches only this class's Append, so a derived list
        // with further columns has to read its lines itself.
        Append(name, ReportValue(rest), false);
    }
}

// Position -1 means that no hit is remembered. It is const because the const PosOfName fills the
// same fields.
void CNamedValues::Buffer_Clear() const {
    eiBuffer_Position = -1;
    esBuffer_Name.clear();
}

qint64 CNamedValues::searchFirst(const QString& name) const {
    const qsizetype n = qsizetype(eaItems.size());
    // Short lists are scanned directly; the index is built only above kScanLimit.
    if (n <= kScanLimit) {
        for (qsizetype i = 0; i < n; ++i)
            if (Text::equalsIgnoreCase(eaItems[size_t(i)].name, name)) return i;
        return -1;
    }
    if (!mIndexValid) {
        mFirstByName.clear();
        mFirstByName.reserve(n);
        // Runs backwards because insert replaces an earlier entry, so the lowest position wins.
        // For A, b, a it stores a=2, then b=1, then a=0, and a search for "a" gives 0, as the scan
        // does.
        for (qsizetype i = n - 1; i >= 0; --i) mFirstByName.insert(nameKey(eaItems[size_t(i)].name), i);
        mIndexValid = true;
    }
    return mFirstByName.value(nameKey(name), -1);
}

void CNamedValues::dropIndex() {
    if (!mIndexValid) return;
    mFirstByName.clear();
    mIndexValid = false;
}

void CNamedValues::appendPair(const QString& name, const ReportValue& value) {
    eaItems.push_back(Entry{name, value});
    if (!mIndexValid) return;
    const QString key = nameKey(name);
    // An appended item comes last, so it enters the index only if its name is new. For the same
    // reason a remembered hit stays right.
    if (!mFirstByName.contains(key)) mFirstByName.insert(key, qint64(eaItems.size()) - 1);
}

void CNamedValues::insertPair(qint64 position, const QString& name, const ReportValue& value) {
    // Outside 0..Count the item goes to the nearer end.
    const qint64 at = std::clamp<qint64>(position, 0, qint64(eaItems.size()));
    // An insert at or before the remembered item pushes it on or puts a new item ahead of it. With
    // 4 remembered, an insert at 4 clears the buffer and one at 5 does not.
    if (eiBuffer_Position != -1 && at <= eiBuffer_Position) Buffer_Clear();
    eaItems.insert(eaItems.begin() + at, Entry{name, value});
    dropIndex();
}

void CNamedValues::Append(const QString& name, const ReportValue& value, bool unique) {
    if (unique && PosOfName(name) >= 0) return;
    appendPair(name, value);
}

void CNamedValues::AppendItems(const QString& text, bool clearFirst, bool unique, const QString& itemSeparator,
                               const QString& valueSeparator) {
    if (clearFirst) Clear();
    else Buffer_Clear();
    // An empty text adds nothing, but the clearing above has already been done.
    if (text.isEmpty() || itemSeparator.isEmpty()) return;
    const QString t = modStrings::RemoveRightChar(text, itemSeparator, true);
    for (const QString& piece : t.split(itemSeparator, Qt::KeepEmptyParts, Qt::CaseInsensitive)) {
        QString name = piece, valueText;
        if (!valueSeparator.isEmpty()) {
            const QStringList fields = piece.split(valueSeparator, Qt::KeepEmptyParts, Qt::CaseInsensitive);
            name = fields.value(0);
            valueText = fields.value(1);
        }
        // A piece without a value takes its name as value. With "=" as valueSeparator, "b" gives b
        // and b, and "a=1=2" gives a and 1, as fields after the second are not used.
        if (valueText.isEmpty()) valueText = name;
        Append(name, ReportValue(valueText), unique);
    }
}

void CNamedValues::AppendValues(const CNamedValues* source, bool clearFirst, bool unique) {
    if (clearFirst) Clear();
    else Buffer_Clear();
    if (!source) return;
    const qint64 last = source->Last();
    for (qint64 i = 0; i <= last; ++i) Append(source->Name(i), source->Value(i), unique);
}

void CNamedValues::Change(const QString& name, const ReportValue& value, bool appendIfMissing) {
    const qint64 p = PosOfName(name);
    if (p == -1) {
        if (appendIfMissing) Append(name, value, false);
        return;
    }
    // Only the first item of that name changes. The name stays, so the buffer and the index remain
    // right.
    eaItems[size_t(p)].value = value;
}

void CNamedValues::Clear() {
    std::vector<Entry>().swap(eaItems);
    dropIndex();
    Buffer_Clear();
}

void CNamedValues::Delete(qint64 position) {
    // Positions outside the list are ignored, which DeleteByName relies on when PosOfName gives
    // -1.
    if (position < 0 || position > Last()) return;
    // Deleting the remembered item, or one before it, makes the position wrong; one further back
    // does not affect it.
    if (eiBuffer_Position != -1 && position <= eiBuffer_Position) Buffer_Clear();
    eaItems.erase(eaItems.begin() + position);
    dropIndex();
}

void CNamedValues::DeleteByName(const QString& name) { Delete(PosOfName(name)); }

QString CNamedValues::IniStream() const {
    QString out;
    const qint64 last = Last();
    for (qint64 i = 0; i <= last; ++i)
        out += Name(i) + u'=' + escapeLineEnds(Value(i).toText()) + ReportEndOfLine();
    return out;
}

void CNamedValues::Insert(qint64 position, const QString& name, const ReportValue& value, bool unique) {
    if (unique && PosOfName(name) >= 0) return;
    insertPair(position, name, value);
}

qint64 CNamedValues::Last() const { return qint64(eaItems.size()) - 1; }

void CNamedValues::Move(CNamedValues* target, const QString& name) {
    if (!target) return;
    const qint64 p = PosOfName(name);
    if (p < 0) return;
    // Only the name and the value go over. The target's first item of that name is overwritten, or
    // a new one is appended, before the item is deleted here.
    target->Change(name, Value(p), true);
    Delete(p);
}

const CNamedValues::Entry& CNamedValues::entryAt(qint64 position) const {
    // Outside the list the caller gets this shared empty entry, so the returned reference always
    // refers to an object. A reference to a real entry lasts only until the list changes.
    static const Entry none;
    if (!TB_CHECK(position >= 0 && position < qint64(eaItems.size()))) return none;
    return eaItems[size_t(position)];
}

QString CNamedValues::Name(qint64 position) const {
    // A negative position, such as a failed PosOfName, gives an empty name, while one past the end
    // throws. Value treats positions alike; SetName and SetValue throw on both sides.
    if (position < 0) return QString();
    if (position > Last()) throwOutOfBounds(position, Count());
    return eaItems[size_t(position)].name;
}

void CNamedValues::SetName(qint64 position, const QString& name) {
    if (position < 0 || position > Last()) throwOutOfBounds(position, Count());
    Buffer_Clear();
    eaItems[size_t(position)].name = name;
    dropIndex();
}

qint64 CNamedValues::PosOfName(const QString& name) const {
    // Only hits are reused. After a miss the position is -1 and the next call searches again, so a
    // name appended since then is found.
    if (eiBuffer_Position >= 0 && Text::equalsIgnoreCase(esBuffer_Name, name)) return eiBuffer_Position;
    esBuffer_Name = name;
    eiBuffer_Position = searchFirst(name);
    return eiBuffer_Position;
}

qint64 CNamedValues::PosOfValue(const ReportValue& value) const {
    // Searches from the end, so among equal values the last position is returned, whereas
    // PosOfName returns the first.
    for (qint64 i = Last(); i >= 0; --i)
        if (Value(i).equals(value)) return i;
    return -1;
}

// The items are moved out of their old places, so order has to name each position exactly once.
// The remembered position is not cleared here; the sorts do that after the call.
void CNamedValues::applyOrder(const QList<qint64>& order) {
    std::vector<Entry> items;
    items.reserve(size_t(order.size()));
    for (qint64 i : order) items.push_back(std::move(eaItems[size_t(i)]));
    eaItems = std::move(items);
    dropIndex();
}

void CNamedValues::SortByName() {
    applyOrder(stableOrder([this](qint64 a, qint64 b) { return Text::compareIgnoreCase(eaItems[size_t(a)].name, eaItems[size_t(b)].name) < 0; }));
    Buffer_Clear();
}

void CNamedValues::SortByValue(qint64 kind) {
    if (kind == 2 || kind == 8) {
        QList<qint64> keys;
        for (const Entry& e : eaItems) keys.append(e.value.toInteger());
        applyOrder(stableOrder([&](qint64 a, qint64 b) { return keys[a] < keys[b]; }));
    } else if (kind == 5) {
        QList<double> keys;
        for (const Entry& e : eaItems) keys.append(e.value.toDouble());
        // NaN keys go last, so the order stays strict.
        applyOrder(stableOrder([&](qint64 a, qint64 b) {
            // The keys 3, NaN, 1 come out as 1, 3, NaN. Two NaN keys count as equal and keep their
            // order.
            if (std::isnan(keys[a]) || std::isnan(keys[b])) return !std::isnan(keys[a]) && std::isnan(keys[b]);
            return keys[a] < keys[b];
        }));
    }
    Buffer_Clear();
}

ReportValue CNamedValues::Value(qint64 position) const {
    if (position < 0) return ReportValue();
    if (position > Last()) throwOutOfBounds(position, Count());
    return eaItems[size_t(position)].value;
}

void CNamedValues::SetValue(qint64 position, const ReportValue& value) {
    if (position < 0 || position > Last()) throwOutOfBounds(position, Count());
    eaItems[size_t(position)].value = value;
}

ReportValue CNamedValues::Value(const QString& name) const { return ValueOfName(name); }

ReportValue CNamedValues::ValueOfName(const QString& name) const {
    const qint64 p = PosOfName(name);
    // A missing name and a stored empty value look the same here; PosOfName tells them apart.
    return p < 0 ? ReportValue() : Value(p);
}
