/*
 * Packs one column's constraint settings into a string of flags, checking the index against each
 * array it reads.
 */
#include "schema/TableDetails.h"

#include "platform/Exceptions.h"

namespace {
template <typename List>
const auto& at(const List& list, qint64 i) {
    if (i < 0 || i >= list.size()) throwOutOfBounds(i, list.size());
    return list[qsizetype(i)];
}
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

QString TableDetails::GetConstraints(qint64 i) const {
    // A NOT NULL column with a default and nothing else gives 0|0|1|0|0|1|0|0.
    const QStringList flags = {
        flag(at(PrimaryKey, i)),          flag(at(AutoIncrement, i)), flag(at(NotNULL, i)),
        flag(at(Unique, i)),              flag(!at(Check, i).isEmpty()), flag(!at(Default, i).isEmpty()),
        flag(!at(Collate, i).isEmpty()),  flag(at(FK, i)),
    };
    return flags.join(QLatin1Char('|'));
}
