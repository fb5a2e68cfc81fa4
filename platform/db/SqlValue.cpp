/*
 * Builds the two kinds that share mBytes, where only the kind tells text from BLOB.
 */
#include "platform/db/SqlValue.h"

SqlValue SqlValue::text(QByteArray utf8) {
    SqlValue v;
    v.mKind = SqlKind::Text;
    v.mBytes = std::move(utf8);
    return v;
}

SqlValue SqlValue::blob(QByteArray bytes) {
    SqlValue v;
    v.mKind = SqlKind::Blob;
    v.mBytes = std::move(bytes);
    return v;
}
