#include "platform/Deflate.h"

#include <zlib.h>

#include <limits>

namespace Deflate {

QByteArray compress(const QByteArray& bytes, int level) {
    if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uLong>::max() / 2) return {};
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out;
    try {
        out.resize(qsizetype(size));
    } catch (const std::bad_alloc&) {
        return {};
    }
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()), level);
    if (rc != Z_OK) return {};
    out.resize(qsizetype(size));
    return out;
}

QByteArray uncompress(const QByteArray& bytes, qsizetype maxSize) {
    if (bytes.isEmpty() || maxSize <= 0) return {};
    QByteArray out;
    out.resize(maxSize);
    uLongf size = uLongf(maxSize);
    const int rc = ::uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()));
    if (rc != Z_OK) return {};
    out.resize(qsizetype(size));
    return out;
}

}  // namespace Deflate
