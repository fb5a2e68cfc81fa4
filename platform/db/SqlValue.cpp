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

SqlValue SqlValue::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return SqlValue();
    switch (v.typeId()) {
    case QMetaType::Bool: return SqlValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return SqlValue(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: return SqlValue(static_cast<long long>(v.toULongLong()));
    case QMetaType::Float:
    case QMetaType::Double: return SqlValue(v.toDouble());
    case QMetaType::QByteArray: return blob(v.toByteArray());
    default: return SqlValue(v.toString());
    }
}
