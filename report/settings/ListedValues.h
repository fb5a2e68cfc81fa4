#pragma once
// ListedValues: a NamedValues whose items also carry a tag (64-bit integer), a text and a
// second value. Every operation that adds, inserts, deletes, clears or reorders items keeps
// the five columns in step; items added without the further columns get tag 0, the empty
// text and the empty value. Tag, Text and Variant throw OutOfBoundsException outside
// 0..Last, a negative position included.
//
// The tags are kept beside the items; texts and second values only once an item has one
// that is not empty (a settings store's sections never do), so until then an item costs its
// name, its value and its tag.

#include "report/settings/NamedValues.h"

class ListedValues : public NamedValues {
public:
    // One item's text and second value, as the list keeps them once any item has one.
    struct Extra {
        QString text;
        ReportValue variant;
    };

    ListedValues() = default;
    explicit ListedValues(const std::optional<QStringList>& lines) : NamedValues(std::nullopt) { appendLines(lines); }

    void Append(const QString& name, const ReportValue& value, bool unique) override;
    void Append(const QString& name, const ReportValue& value, const ReportValue& variant, const QString& text,
                qint64 tag, bool unique);
    using NamedValues::AppendValues;
    void AppendValues(const ListedValues* source, bool clearFirst, bool unique);
    void Clear() override;
    void Delete(qint64 position) override;
    void Insert(qint64 position, const QString& name, const ReportValue& value, bool unique) override;
    void Insert(qint64 position, const QString& name, const ReportValue& value, const ReportValue& variant,
                const QString& text, qint64 tag, bool unique);
    void SortByName() override;
    void SortByText();
    void SortByValue(qint64 kind) override;

    // The tags of every item, by position, without copying them (writers walk every item).
    const std::vector<qint64>& tags() const { return mTags; }

    qint64 Tag(qint64 position) const;
    void SetTag(qint64 position, qint64 tag);
    QString Text(qint64 position) const;
    void SetText(qint64 position, const QString& text);
    ReportValue Variant(qint64 position) const;
    void SetVariant(qint64 position, const ReportValue& variant);

protected:
    void applyOrder(const QList<qint64>& order) override;

    std::vector<qint64> mTags;   // the tag of each item, beside mItemPairs
    // The text and second value of each item, beside mItemPairs; empty while every item has
    // the empty text and the empty value.
    std::vector<Extra> mExtras;

private:
    void appendLines(const std::optional<QStringList>& lines);
    void checkPosition(qint64 position) const;
    // Gives every item its place in mExtras, so one can take a text or second value.
    void needExtras();
    static bool isPlain(const QString& text, const ReportValue& variant) { return text.isEmpty() && variant.isEmpty(); }
};
Q_DECLARE_TYPEINFO(ListedValues::Extra, Q_RELOCATABLE_TYPE);
