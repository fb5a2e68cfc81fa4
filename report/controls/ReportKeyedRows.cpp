#include "report/controls/ReportKeyedRows.h"

#include <QVariant>

#include "platform/Exceptions.h"
#include "report/util/modExtends.h"

int ReportKeyedRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(mRows.size()); }

int ReportKeyedRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ReportKeyedRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(mRows.size())) return QVariant();
    const Row& row = mRows[size_t(index.row())];
    if (role == Qt::UserRole) return QVariant::fromValue(row.key);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return QVariant();
    return index.column() == 0 ? row.caption : row.key.toText();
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
    endInsertRows();
    if (!append) mIndexValid = false;
    else if (mIndexValid) indexRow(row);
}

void ReportKeyedRows::remove(qsizetype row) {
    checked(row);
    beginRemoveRows(QModelIndex(), int(row), int(row));
    mRows.erase(mRows.begin() + row);
    endRemoveRows();
    mIndexValid = false;
}

void ReportKeyedRows::clear() {
    if (mRows.empty()) return;
    beginResetModel();
    mRows.clear();
    endResetModel();
    mIndexValid = false;
}

void ReportKeyedRows::setKey(qsizetype row, const ReportValue& key) {
    mRows[size_t(checked(row))].key = key;
    mIndexValid = false;
    emit dataChanged(index(int(row), 0), index(int(row), 1));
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
    return isKey(a) && isKey(b) && modExtends::Compare(a, b) == 0;
}

bool ReportKeyedRows::indexable(const ReportValue& key) {
    return key.isText() || key.kind() == ReportValue::Kind::Integer;
}

void ReportKeyedRows::indexRow(qsizetype row) const {
    const ReportValue& key = mRows[size_t(row)].key;
    if (!isKey(key)) return;
    if (indexable(key)) mByText[key.toText()].append(row);
    else mOthers.append(row);
}

void ReportKeyedRows::rebuild() const {
    mByText.clear();
    mOthers.clear();
    for (qsizetype row = 0; row < count(); ++row) indexRow(row);
    mIndexValid = true;
}

qsizetype ReportKeyedRows::find(const ReportValue& key) const {
    if (!isKey(key)) return -1;
    if (!indexable(key)) {
        for (qsizetype row = 0; row < count(); ++row)
            if (sameKey(mRows[size_t(row)].key, key)) return row;
        return -1;
    }
    if (!mIndexValid) rebuild();
    // The first match among the rows of the same text and the rows compared one by one.
    qsizetype best = -1;
    const auto bucket = mByText.constFind(key.isText() ? key.text() : key.toText());
    if (bucket != mByText.constEnd()) {
        for (qsizetype row : *bucket)
            if (sameKey(mRows[size_t(row)].key, key)) {
                best = row;
                break;
            }
    }
    for (qsizetype row : mOthers) {
        if (best >= 0 && row > best) break;
        if (sameKey(mRows[size_t(row)].key, key)) return row;
    }
    return best;
}
