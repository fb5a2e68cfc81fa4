#pragma once
// CListedValues: a CNamedValues whose items also carry a tag (64-bit integer), a text and a
// second value. Every operation that adds, inserts, deletes, clears or reorders items keeps
// the five columns in step; items added without the further columns get tag 0, the empty
// text and the empty value. Tag, Text and Variant throw OutOfBoundsException outside
// 0..Last, a negative position included.

#include "report/settings/CNamedValues.h"

class CListedValues : public CNamedValues {
public:
    // One item's further columns, as the list keeps them.
    struct Extra {
        qint64 tag = 0;
        QString text;
        ReportValue variant;
    };

    CListedValues() = default;
    explicit CListedValues(const std::optional<QStringList>& lines) : CNamedValues(std::nullopt) { appendLines(lines); }

    void Append(const QString& name, const ReportValue& value, bool unique) override;
    void Append(const QString& name, const ReportValue& value, const ReportValue& variant, const QString& text,
                qint64 tag, bool unique);
    using CNamedValues::AppendValues;
    void AppendValues(const CListedValues* source, bool clearFirst, bool unique);
    void Clear() override;
    void Delete(qint64 position) override;
    void Insert(qint64 position, const QString& name, const ReportValue& value, bool unique) override;
    void Insert(qint64 position, const QString& name, const ReportValue& value, const ReportValue& variant,
                const QString& text, qint64 tag, bool unique);
    void SortByName() override;
    void SortByText();
    void SortByValue(qint64 kind) override;

    // The further columns at a position in 0..Last, without copying them.
    const Extra& extraAt(qint64 position) const { return eaExtras[size_t(position)]; }
    const std::deque<Extra>& extras() const { return eaExtras; }

    qint64 Tag(qint64 position) const;
    void SetTag(qint64 position, qint64 tag);
    QString Text(qint64 position) const;
    void SetText(qint64 position, const QString& text);
    ReportValue Variant(qint64 position) const;
    void SetVariant(qint64 position, const ReportValue& variant);

protected:
    void applyOrder(const QList<qint64>& order) override;

    std::deque<Extra> eaExtras;   // tag, text and variant of each item, beside eaItems

private:
    void appendLines(const std::optional<QStringList>& lines);
    void checkPosition(qint64 position) const;
};
Q_DECLARE_TYPEINFO(CListedValues::Extra, Q_RELOCATABLE_TYPE);
