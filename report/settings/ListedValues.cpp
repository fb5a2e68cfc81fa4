/*
 * Keeps a tag, a text and a second value beside each name/value pair of the base list. Adding and
 * inserting write the further columns here and leave the pair to the base's appendPair and
 * insertPair, while the sorts build an order of positions and pass it to applyOrder, which moves
 * the columns alike. mTags has one entry per item; mExtras is either empty or just as long. A
 * change to one column must therefore be matched in the others before the method ends.
 */
#include "report/settings/ListedValues.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Text.h"

// While the base constructor runs, its call to Append reaches NamedValues's own version, which
// adds no tag. So the lines are parsed into a plain list first, and its items are added from here
// once mTags exists.
void ListedValues::appendLines(const std::optional<QStringList>& lines) {
    // The base constructor's reading, through this class's Append.
    NamedValues read(lines);
    for (qint64 i = 0; i <= read.Last(); ++i) Append(read.Name(i), read.Value(i), false);
}

void ListedValues::checkPosition(qint64 position) const {
    if (position < 0 || position > Last()) throwOutOfBounds(position, Count());
}

void ListedValues::needExtras() {
    if (mExtras.size() < mTags.size()) mExtras.resize(mTags.size());
}

void ListedValues::Append(const QString& name, const ReportValue& value, bool unique) {
    Append(name, value, ReportValue(), QString(), 0, unique);
}

void ListedValues::Append(const QString& name, const ReportValue& value, const ReportValue& variant, const QString& text,
                           qint64 tag, bool unique) {
    if (unique && PosOfName(name) >= 0) return;
    if (!mExtras.empty() || !isPlain(text, variant)) {
        // Pads for the items already present, so it must run before mTags grows: with three plain
        // items mExtras goes to 3, and the new entry makes 4.
        needExtras();
        mExtras.push_back(Extra{text, variant});
    }
    appendPair(name, value);
    mTags.push_back(tag);
}

void ListedValues::AppendValues(const ListedValues* source, bool clearFirst, bool unique) {
    if (clearFirst) Clear();
    if (!source) return;
    // Read once, so appending a list to itself ends after the items it had at the start.
    const qint64 last = source->Last();
    for (qint64 i = 0; i <= last; ++i)
        Append(source->Name(i), source->Value(i), source->Variant(i), source->Text(i), source->Tag(i), unique);
}

void ListedValues::Clear() {
    NamedValues::Clear();
    std::vector<qint64>().swap(mTags);
    std::vector<Extra>().swap(mExtras);
}

void ListedValues::Delete(qint64 position) {
    // Tested here as well as in the base, whose silent return would still let the erasures below
    // run out of range.
    if (position < 0 || position > Last()) return;
    NamedValues::Delete(position);
    mTags.erase(mTags.begin() + position);
    if (!mExtras.empty()) mExtras.erase(mExtras.begin() + position);
}

void ListedValues::Insert(qint64 position, const QString& name, const ReportValue& value, bool unique) {
    Insert(position, name, value, ReportValue(), QString(), 0, unique);
}

void ListedValues::Insert(qint64 position, const QString& name, const ReportValue& value, const ReportValue& variant,
                           const QString& text, qint64 tag, bool unique) {
    if (unique && PosOfName(name) >= 0) return;
    // The same clamp as in insertPair, taken before any column grows, so the insertions share one
    // index: in a list of 3, position -5 becomes 0 and 99 becomes 3.
    const qint64 at = std::clamp<qint64>(position, 0, qint64(mItemPairs.size()));
    if (!mExtras.empty() || !isPlain(text, variant)) {
        needExtras();
        mExtras.insert(mExtras.begin() + at, Extra{text, variant});
    }
    insertPair(at, name, value);
    mTags.insert(mTags.begin() + at, tag);
}

void ListedValues::applyOrder(const QList<qint64>& order) {
    std::vector<qint64> tags;
    tags.reserve(size_t(order.size()));
    // Order {2, 0, 1} turns tags 7, 8, 9 into 9, 7, 8.
    for (qint64 i : order) tags.push_back(mTags[size_t(i)]);
    if (!mExtras.empty()) {
        std::vector<Extra> extras;
        extras.reserve(size_t(order.size()));
        // Entries are moved out, so order must name each position exactly once.
        for (qint64 i : order) extras.push_back(std::move(mExtras[size_t(i)]));
        mExtras = std::move(extras);
    }
    NamedValues::applyOrder(order);
    mTags = std::move(tags);
}

void ListedValues::SortByName() { NamedValues::SortByName(); }

void ListedValues::SortByText() {
    // Without texts every item's text is empty: a stable sort keeps the order.
    if (!mExtras.empty()) {
        applyOrder(stableOrder([this](qint64 a, qint64 b) {
            return ::Text::compareIgnoreCase(mExtras[size_t(a)].text, mExtras[size_t(b)].text) < 0;
        }));
    }
    Buffer_Clear();
}

void ListedValues::SortByValue(qint64 kind) {
    // Here every sortable kind, 5 included, sorts by the integer key.
    if (kind == 2 || kind == 5 || kind == 8) {
        // Keys are converted once per item instead of at each comparison.
        QList<qint64> keys;
        for (const Entry& e : mItemPairs) keys.append(e.value.toInteger());
        applyOrder(stableOrder([&](qint64 a, qint64 b) { return keys[a] < keys[b]; }));
    }
    Buffer_Clear();
}

qint64 ListedValues::Tag(qint64 position) const {
    checkPosition(position);
    return mTags[size_t(position)];
}

void ListedValues::SetTag(qint64 position, qint64 tag) {
    checkPosition(position);
    mTags[size_t(position)] = tag;
}

QString ListedValues::Text(qint64 position) const {
    checkPosition(position);
    return mExtras.empty() ? QString() : mExtras[size_t(position)].text;
}

void ListedValues::SetText(qint64 position, const QString& text) {
    checkPosition(position);
    // Storing an empty text changes nothing while there are no extras, and returning early keeps
    // that column unallocated.
    if (mExtras.empty() && text.isEmpty()) return;
    needExtras();
    mExtras[size_t(position)].text = text;
}

ReportValue ListedValues::Variant(qint64 position) const {
    checkPosition(position);
    return mExtras.empty() ? ReportValue() : mExtras[size_t(position)].variant;
}

void ListedValues::SetVariant(qint64 position, const ReportValue& variant) {
    checkPosition(position);
    if (mExtras.empty() && variant.isEmpty()) return;
    needExtras();
    mExtras[size_t(position)].variant = variant;
}
