#pragma once
// An insertion-ordered dictionary of text keys to byte values: the RTF writer's font and
// colour lists. Keys keep the position of their first entry, so the numbers the writer
// gives fonts and colours follow the order in which the document first uses them and
// the output is the same for the same calls.

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

class RTFKeyList {
public:
    // ignoreCase: keys that differ only in letter case are one key (font names).
    explicit RTFKeyList(bool ignoreCase = false) : mIgnoreCase(ignoreCase) {}

    void clear() {
        mKeys.clear();
        mValues.clear();
        mIndex.clear();
    }
    // Sets the value of key; a new key goes to the end, a present one keeps its place.
    void set(const QString& key, const QByteArray& value) {
        const QString k = normalized(key);
        const auto it = mIndex.constFind(k);
        if (it != mIndex.constEnd()) {
            mValues[*it] = value;
            return;
        }
        mIndex.insert(k, int(mKeys.size()));
        mKeys.append(key);
        mValues.append(value);
    }
    bool contains(const QString& key) const { return mIndex.contains(normalized(key)); }
    // The value of key; KeyNotFoundException when absent.
    QByteArray value(const QString& key) const {
        const auto it = mIndex.constFind(normalized(key));
        if (it == mIndex.constEnd()) throw KeyNotFoundException(key);
        return mValues.at(*it);
    }
    void remove(const QString& key) {
        const auto it = mIndex.constFind(normalized(key));
        if (it == mIndex.constEnd()) return;
        const int at = *it;
        mKeys.removeAt(at);
        mValues.removeAt(at);
        mIndex.clear();
        for (int i = 0; i < mKeys.size(); ++i) mIndex.insert(normalized(mKeys.at(i)), i);
    }
    int count() const { return int(mKeys.size()); }
    // The keys in the order of their first entry, spelled as first entered.
    const QStringList& keys() const { return mKeys; }

private:
    QString normalized(const QString& key) const { return mIgnoreCase ? key.toCaseFolded() : key; }

    bool mIgnoreCase;
    QStringList mKeys;
    QList<QByteArray> mValues;
    QHash<QString, int> mIndex;
};
