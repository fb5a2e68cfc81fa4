#pragma once
// The search and replace that export and import apply to values: a regular expression in
// which a dot also matches line breaks, replacing every match (\1 and so on name groups).
// A pattern that is not a valid expression leaves every value as it was, without a word:
// the user sees the values unchanged in the preview and in the output.

#include <QRegularExpression>
#include <QString>
#include <optional>

class TransferFilter {
public:
    TransferFilter(const QString& search, const QString& replace);
    // The filter of two fields, or none when both are empty.
    static std::optional<TransferFilter> fromFields(const QString& search, const QString& replace);

    QString apply(const QString& text) const;
    bool isValid() const { return mExpression.isValid(); }

private:
    QRegularExpression mExpression;
    QString mReplacement;
};
