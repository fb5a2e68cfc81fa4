#include "report/settings/CListedValues.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Text.h"

void CListedValues::appendLines(const std::optional<QStringList>& lines) {
    // The base constructor's reading, through this class's Append.
    CNamedValues read(lines);
    for (qint64 i = 0; i <= read.Last(); ++i) Append(read.Name(i), read.Value(i), false);
}

void CListedValues::checkPosition(qint64 position) const {
    if (position < 0 || position > Last()) throwOutOfBounds(position, Count());
}

void CListedValues::Append(const QString& name, const ReportValue& value, bool unique) {
    Append(name, value, ReportValue(), QString(), 0, unique);
}

void CListedValues::Append(const QString& name, const ReportValue& value, const ReportValue& variant, const QString& text,
                           qint64 tag, bool unique) {
    if (unique && PosOfName(name) >= 0) return;
    appendPair(name, value);
    eaTags.append(tag);
    eaTexts.append(text);
    eaVariants.append(variant);
}

void CListedValues::AppendValues(const CListedValues* source, bool clearFirst, bool unique) {
    if (clearFirst) Clear();
    if (!source) return;
    const qint64 last = source->Last();
    for (qint64 i = 0; i <= last; ++i)
        Append(source->Name(i), source->Value(i), source->Variant(i), source->Text(i), source->Tag(i), unique);
}

void CListedValues::Clear() {
    CNamedValues::Clear();
    eaTags.clear();
    eaTexts.clear();
    eaVariants.clear();
}

void CListedValues::Delete(qint64 position) {
    if (position < 0 || position > Last()) return;
    CNamedValues::Delete(position);
    eaTags.removeAt(position);
    eaTexts.removeAt(position);
    eaVariants.removeAt(position);
}

void CListedValues::Insert(qint64 position, const QString& name, const ReportValue& value, bool unique) {
    Insert(position, name, value, ReportValue(), QString(), 0, unique);
}

void CListedValues::Insert(qint64 position, const QString& name, const ReportValue& value, const ReportValue& variant,
                           const QString& text, qint64 tag, bool unique) {
    if (unique && PosOfName(name) >= 0) return;
    const qint64 at = std::clamp<qint64>(position, 0, eaNames.size());
    insertPair(at, name, value);
    eaTags.insert(at, tag);
    eaTexts.insert(at, text);
    eaVariants.insert(at, variant);
}

void CListedValues::applyOrder(const QList<qint64>& order) {
    QList<qint64> tags;
    QStringList texts;
    QList<ReportValue> variants;
    for (qint64 i : order) {
        tags.append(eaTags[i]);
        texts.append(eaTexts[i]);
        variants.append(eaVariants[i]);
    }
    CNamedValues::applyOrder(order);
    eaTags = std::move(tags);
    eaTexts = std::move(texts);
    eaVariants = std::move(variants);
}

void CListedValues::SortByName() { CNamedValues::SortByName(); }

void CListedValues::SortByText() {
    applyOrder(stableOrder([this](qint64 a, qint64 b) { return ::Text::compareIgnoreCase(eaTexts[a], eaTexts[b]) < 0; }));
    Buffer_Clear();
}

void CListedValues::SortByValue(qint64 kind) {
    // Here every sortable kind, 5 included, sorts by the integer key.
    if (kind == 2 || kind == 5 || kind == 8) {
        QList<qint64> keys;
        for (const ReportValue& v : eaValues) keys.append(v.toInteger());
        applyOrder(stableOrder([&](qint64 a, qint64 b) { return keys[a] < keys[b]; }));
    }
    Buffer_Clear();
}

qint64 CListedValues::Tag(qint64 position) const {
    checkPosition(position);
    return eaTags[position];
}

void CListedValues::SetTag(qint64 position, qint64 tag) {
    checkPosition(position);
    eaTags[position] = tag;
}

QString CListedValues::Text(qint64 position) const {
    checkPosition(position);
    return eaTexts[position];
}

void CListedValues::SetText(qint64 position, const QString& text) {
    checkPosition(position);
    eaTexts[position] = text;
}

ReportValue CListedValues::Variant(qint64 position) const {
    checkPosition(position);
    return eaVariants[position];
}

void CListedValues::SetVariant(qint64 position, const ReportValue& variant) {
    checkPosition(position);
    eaVariants[position] = variant;
}
