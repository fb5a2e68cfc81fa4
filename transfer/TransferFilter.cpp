/*
 * Runs a regular-expression replacement over one value at a time, on a copy of the text.
 */
#include "transfer/TransferFilter.h"

TransferFilter::TransferFilter(const QString& search, const QString& replace)
    : mExpression(search, QRegularExpression::DotMatchesEverythingOption), mReplacement(replace) {}

std::optional<TransferFilter> TransferFilter::fromFields(const QString& search, const QString& replace) {
    // An empty replacement alone still makes a filter: it deletes whatever the search matches.
    if (search.isEmpty() && replace.isEmpty()) return std::nullopt;
    return TransferFilter(search, replace);
}

QString TransferFilter::apply(const QString& text) const {
    if (!mExpression.isValid()) return text;
    QString out = text;
    return out.replace(mExpression, mReplacement);
}
