#include "report/controls/ReportKeyedRows.h"

#include <QVariant>

#include "platform/Exceptions.h"
#include "platform/VisibleText.h"
#include "report/util/ReportExtensions.h"

int ReportKeyedRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(mRows.size()); }

int ReportKeyedRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ReportKeyedRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(mRows.size())) return QVariant();
    const Row& row = mRows[size_t(index.row())];
    if (role == Qt::UserRole) return QVariant::fromValue(row.key);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return QVariant();
    const QString text = index.column() == 0 ? row.caption : row.key.toText();
    // A view shows a tool tip that looks like markup as rich text: a row's text never is.
    return role == Qt::ToolTipRole ? Text::plainToolTip(text) : text;
}

qsizetype ReportKeyedRows::checked(qsizetype row) const {
    if (row < 0 || row >= count()) throwOutOfBounds(row, count());
    return row;
}

void ReportKeyedRows::insert(qsizetype position, const QString& caption, const ReportValue& key) {
    const bool append = position < 0 || position >= count();
    const qsizetype row = append ? count() : position;
    beginInsertRows(QModelIndex(), int(row), int(row));
    mRows.insert(mRows.begin() + row, Row{caption, key});
    // The lookups are up to date before the views hear of the row (they may look a key up).
    if (append) {
        if (mIndexValid) indexRow(row);
        // An appended row can only be the first match of the remembered key when it had none.
        if (mLast.valid && mLast.row < 0 && sameKey(key, mLast.key)) mLast.row = row;
    } else {
        forgetLookups();
    }
    endInsertRows();
}

void ReportKeyedRows::remove(qsizetype row) {
    checked(row);
    beginRemoveRows(QModelIndex(), int(row), int(row));
    mRows.erase(mRows.begin() + row);
    forgetLookups();
    endRemoveRows();
}

void ReportKeyedRows::clear() {
    if (mRows.empty()) return;
    beginResetModel();
    mRows.clear();
    forgetLookups();
    endResetModel();
}

void ReportKeyedRows::setKey(qsizetype row, const ReportValue& key) {
    mRows[size_t(checked(row))].key = key;
    forgetLookups();
    emit dataChanged(index(int(row), 0), index(int(row), 1));
}

void ReportKeyedRows::forgetLookups() {
    mIndexValid = false;
    mLast = LastLookup();
}

void ReportKeyedRows::setCaption(qsizetype row, const QString& caption) {
    mRows[size_t(checked(row))].caption = caption;
    emit dataChanged(index(int(row), 0), index(int(row), 0));
}

bool ReportKeyedRows::isKey(const ReportValue& key) {
    if (key.isText()) return !key.text().isEmpty();
    return !key.isEmpty() && !key.toText().isEmpty();
}

bool ReportKeyedRows::sameKey(const ReportValue& a, const ReportValue& b) {
    // Two texts match exactly, as $Compare matches them; the common case needs no copies.
    if (a.isText() && b.isText()) return !a.text().isEmpty() && a.text() == b.text();
    return isKey(a) && isKey(b) && ReportExtensions::Compare(a, b) == 0;
}

bool ReportKeyedRows::indexable(const ReportValue& key) {
    return key.isText() || key.kind() == ReportValue::Kind::Integer;
}

void ReportKeyedRows::indexRow(qsizetype row) const {
    const ReportValue& key = mRows[size_t(row)].key;
    if (!isKey(key)) return;
    if (!indexable(key)) {
        mOthers.append(row);
        return;
    }
    // Rows are indexed in order: a text already there keeps its first row.
    qsizetype& first = mFirstByText[key.isText() ? key.text() : key.toText()];
    if (first == 0) first = row + 1;
}

void ReportKeyedRows::rebuild() const {
    mFirstByText.clear();
    mFirstByText.reserve(count());
    mOthers.clear();
    for (qsizetype row = 0; row < count(); ++row) indexRow(row);
    mIndexValid = true;
}

bool ReportKeyedRows::LastLookup::answers(const ReportValue& other) const {
    if (!valid || key.kind() != other.kind()) return false;
    return key.isText() ? key.text() == other.text() : key.toText() == other.toText();
}

qsizetype ReportKeyedRows::find(const ReportValue& key) const {
    if (!isKey(key)) return -1;
    // A key looked up again (a popup settles on its chosen key after every row it is
    // given) needs neither the index nor a scan.
    if (mLast.answers(key)) return mLast.row;
    const qsizetype row = search(key);
    mLast = LastLookup{true, key, row};
    return row;
}

namespace {

QString keyText(const ReportValue& key) { return key.isText() ? key.text() : key.toText(); }

}  // namespace

qsizetype ReportKeyedRows::search(const ReportValue& key) const {
    if (!indexable(key)) {
        for (qsizetype row = 0; row < count(); ++row)
            if (sameKey(mRows[size_t(row)].key, key)) return row;
        return -1;
    }
    const QString text = keyText(key);
    // What the index answers: a row of a text or whole-number key matches when its text is
    // the same, a row of another kind of key when it compares equal.
    const auto matches = [&](const ReportValue& other) {
        return sameKey(other, key) && (!indexable(other) || keyText(other) == text);
    };
    // A short list is searched without building the index.
    if (!mIndexValid && count() <= kScanLimit) {
        for (qsizetype row = 0; row < count(); ++row)
            if (matches(mRows[size_t(row)].key)) return row;
        return -1;
    }
    if (!mIndexValid) rebuild();
    // The first row of the same text; when that one does not match (a text and a number of
    // the same text that $Compare tells apart), the rows after it compared one by one.
    qsizetype best = mFirstByText.value(text, 0) - 1;
    if (best >= 0 && !sameKey(mRows[size_t(best)].key, key)) {
        qsizetype row = best + 1;
        best = -1;
        for (; row < count(); ++row) {
            const ReportValue& other = mRows[size_t(row)].key;
            if (indexable(other) && matches(other)) {
                best = row;
                break;
            }
        }
    }
    // Rows of other kinds of key that come before it and match.
    for (qsizetype row : mOthers) {
        if (best >= 0 && row > best) break;
        if (sameKey(mRows[size_t(row)].key, key)) return row;
    }
    return best;
}
