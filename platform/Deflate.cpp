/*
 * Packs and unpacks zlib streams in memory. compress reuses one stream state per thread, while
 * uncompress is a single call into a buffer of the caller's maximum size. Both answer an empty
 * array on failure.
 */
#include "platform/Deflate.h"

#include <zlib.h>

#include <limits>

namespace Deflate {

namespace {

// One deflate state per thread, reset for each call: making a new one per call allocates
// and clears some 256 KB, which a writer of many small streams (a PDF's pages) pays for
// every stream.
class DeflateState {
public:
    ~DeflateState() {
        if (mReady) deflateEnd(&mStream);
    }
    z_stream* take(int level) {
        // deflateReset keeps the level set at deflateInit, so a new level needs a new state:
        // levels 6, 6, 9 make one, reset it, then replace it.
        if (mReady && level != mLevel) {
            deflateEnd(&mStream);
            mReady = false;
        }
        if (!mReady) {
            mStream = z_stream();
            // On failure mReady stays false, so the next call tries again and the destructor ends
            // nothing.
            if (deflateInit(&mStream, level) != Z_OK) return nullptr;
            mReady = true;
            mLevel = level;
        } else if (deflateReset(&mStream) != Z_OK) {
            return nullptr;
        }
        return &mStream;
    }

private:
    z_stream mStream{};
    bool mReady = false;
    int mLevel = 0;
};

}  // namespace

QByteArray compress(const QByteArray& bytes, int level) {
    // zlib counts in uInt; the half leaves room for a bound somewhat above the input size.
    if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uInt>::max() / 2) return {};
    thread_local DeflateState state;
    z_stream* stream = state.take(level);
    if (!stream) return {};
    const uLong bound = deflateBound(stream, uLong(bytes.size()));
    QByteArray out;
    try {
        out.resize(qsizetype(bound));
    } catch (const std::bad_alloc&) {
        return {};
    }
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream->avail_in = uInt(bytes.size());
    stream->next_out = reinterpret_cast<Bytef*>(out.data());
    stream->avail_out = uInt(bound);
    // With deflateBound's room one call finishes the stream. After a failure, the next take resets
    // the state.
    if (deflate(stream, Z_FINISH) != Z_STREAM_END) return {};
    out.resize(qsizetype(stream->total_out));
    return out;
}

QByteArray uncompress(const QByteArray& bytes, qsizetype maxSize) {
    if (bytes.isEmpty() || maxSize <= 0) return {};
    QByteArray out;
    out.resize(maxSize);
    // Room on the way in, bytes written on the way out; data that needs more than maxSize fails as
    // a whole.
    uLongf size = uLongf(maxSize);
    const int rc = ::uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()));
    if (rc != Z_OK) return {};
    out.resize(qsizetype(size));
    return out;
}

}  // namespace Deflate
