/*
 * Keeps a tag, a text and a second value beside each name and value of the base list. Tags stand
 * in eaTags, one for each item; texts and second values stand in eaExtras, which stays empty until
 * an item needs it and from then on has one element for each item. Adding, deleting, clearing and
 * reordering change these columns together with the base's items, so a position means the same
 * item in all of them.
 */
#include "report/settings/CListedValues.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Text.h"

void CListedValues::appendLines(const std::optional<QStringList>& lines) {
    // The base constructor's reading, through this class's Append.
    CNamedValues read(lines);
    // Append is called on the list being built, so each item also gets its tag. For no lines
    // read.Last() is -1 and the loop does not run.
    for (qint64 i = 0; i <= read.Last(); ++i) Append(read.Name(i), read.Value(i), false);
}

void CListedValues::checkPosition(qint64 position) const {
    if (position < 0 || position > Last()) throwOutOfBounds(position, Count());
}

// Brings eaExtras up to one default element for each existing item. It takes the count from
// eaTags, so it has to run before the tag of a new item is added.
void CListedValues::needExtras() {
    if (eaExtras.size() < eaTags.size()) eaExtras.resize(eaTags.size());
}

void CListedValues::Append(const QString& name, const ReportValue& value, bool unique) {
    Append(name, value, ReportValue(), QString(), 0, unique);
}

void CListedValues::Append(const QString& name, const ReportValue& value, const ReportValue& variant, const QString& text,
                           qint64 tag, bool unique) {
    // The test comes before any column is touched, so a refused duplicate leaves them all in step.
    // Names match without regard to case, and the first item stays.
    if (unique && PosOfName(name) >= 0) return;
    if (!eaExtras.empty() || !isPlain(text, variant)) {
        // With three plain items and a fourth that has a text, this makes three default extras and
        // the next line adds the fourth.
        needExtras();
        eaExtras.push_back(Extra{text, variant});
    }
    appendPair(name, value);
    eaTags.push_back(tag);
}

void CListedValues::AppendValues(const CListedValues* source, bool clearFirst, bool unique) {
    if (clearFirst) Clear();
    if (!source) return;
    // The end is fixed before the loop, so a list appended to itself without clearing stops after
    // its original items instead of growing for ever.
    const qint64 last = source->Last();
    for (qint64 i = 0; i <= last; ++i)
        Append(source->Name(i), source->Value(i), source->Variant(i), source->Text(i), source->Tag(i), unique);
}

void CListedValues::Clear() {
    CNamedValues::Clear();
    // Swapping with an empty vector also gives the memory back, which clear() need not do.
    std::vector<qint64>().swap(eaTags);
    std::vector<Extra>().swap(eaExtras);
}

void CListedValues::Delete(qint64 position) {
    // The base ignores a position outside the list, but the erase calls below would be undefined
    // there, so the range is tested here too.
    if (position < 0 || position > Last()) return;
    CNamedValues::Delete(position);
    eaTags.erase(eaTags.begin() + position);
    if (!eaExtras.empty()) eaExtras.erase(eaExtras.begin() + position);
}

void CListedValues::Insert(qint64 position, const QString& name, const ReportValue& value, bool unique) {
    Insert(position, name, value, ReportValue(), QString(), 0, unique);
}

void CListedValues::Insert(qint64 position, const QString& name, const ReportValue& value, const ReportValue& variant,
                           const QString& text, qint64 tag, bool unique) {
    if (unique && PosOfName(name) >= 0) return;
    // The position is clamped here because eaExtras and eaTags use it directly. With three items,
    // -5 becomes 0 and 10 becomes 3, the end.
    const qint64 at = std::clamp<qint64>(position, 0, qint64(eaItems.size()));
    if (!eaExtras.empty() || !isPlain(text, variant)) {
        needExtras();
        eaExtras.insert(eaExtras.begin() + at, Extra{text, variant});
    }
    insertPair(at, name, value);
    eaTags.insert(eaTags.begin() + at, tag);
}

// order holds, for each new place, the old position of the item that goes there: {2, 0, 1} puts
// the third item first. Each position has to appear exactly once, since the items are moved out of
// their old places.
void CListedValues::applyOrder(const QList<qint64>& order) {
    std::vector<qint64> tags;
    tags.reserve(size_t(order.size()));
    for (qint64 i : order) tags.push_back(eaTags[size_t(i)]);
    if (!eaExtras.empty()) {
        std::vector<Extra> extras;
        extras.reserve(size_t(order.size()));
        for (qint64 i : order) extras.push_back(std::move(eaExtras[size_t(i)]));
        eaExtras = std::move(extras);
    }
    CNamedValues::applyOrder(order);
    eaTags = std::move(tags);
}

// The base sort calls the virtual applyOrder, so tags, texts and second values follow their names.
void CListedValues::SortByName() { CNamedValues::SortByName(); }

void CListedValues::SortByText() {
    // Without texts every item's text is empty: a stable sort keeps the order.
    if (!eaExtras.empty()) {
        // stableOrder finishes before applyOrder starts, so the comparison reads eaExtras while it
        // is still whole.
        applyOrder(stableOrder([this](qint64 a, qint64 b) {
            return ::Text::compareIgnoreCase(eaExtras[size_t(a)].text, eaExtras[size_t(b)].text) < 0;
        }));
    }
    Buffer_Clear();
}

void CListedValues::SortByValue(qint64 kind) {
    // Here every sortable kind, 5 included, sorts by the integer key.
    if (kind == 2 || kind == 5 || kind == 8) {
        // The keys are converted once for each item, not in each comparison. Items with equal keys
        // keep their order, and other kinds leave the list as it is.
        QList<qint64> keys;
        for (const Entry& e : eaItems) keys.append(e.value.toInteger());
        applyOrder(stableOrder([&](qint64 a, qint64 b) { return keys[a] < keys[b]; }));
    }
    Buffer_Clear();
}

qint64 CListedValues::Tag(qint64 position) const {
    checkPosition(position);
    return eaTags[size_t(position)];
}

void CListedValues::SetTag(qint64 position, qint64 tag) {
    checkPosition(position);
    eaTags[size_t(position)] = tag;
}

QString CListedValues::Text(qint64 position) const {
    checkPosition(position);
    return eaExtras.empty() ? QString() : eaExtras[size_t(position)].text;
}

void CListedValues::SetText(qint64 position, const QString& text) {
    checkPosition(position);
    // Setting an empty text on a list without extras changes nothing a reader could see, so the
    // second column is not created for it.
    if (eaExtras.empty() && text.isEmpty()) return;
    needExtras();
    eaExtras[size_t(position)].text = text;
}

ReportValue CListedValues::Variant(qint64 position) const {
    checkPosition(position);
    return eaExtras.empty() ? ReportValue() : eaExtras[size_t(position)].variant;
}

void CListedValues::SetVariant(qint64 position, const ReportValue& variant) {
    checkPosition(position);
    if (eaExtras.empty() && variant.isEmpty()) return;
    needExtras();
    eaExtras[size_t(position)].variant = variant;
}
