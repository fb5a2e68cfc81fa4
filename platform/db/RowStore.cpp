/*
 * Packs result rows one after another into a few large chunks and reads them back by row number.
 * The put calls append a row's values, in column order, behind the last finished row; endRow then
 * makes the row count, while abandonRow forgets it. Each value starts with a variable-length
 * header holding its type tag and a small payload, and big texts and BLOBs live outside the chunks
 * under running numbers. Reading finds a nearby index mark, steps over rows from there and decodes
 * into references that point at the stored bytes. Full-size chunks pass through a pool shared by
 * the stores of the process.
 */
#include "platform/db/RowStore.h"

#include "platform/Exceptions.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
constexpr std::uint32_t kMaxChunk = 2u << 20;

// Full-size chunks given back by finished record sets, kept for the next ones: the data grid
// runs query after query, and fresh memory costs a page fault per page.
constexpr std::size_t kPoolLimit = 8;  // 16 MiB
// Guards gPool, which stores on different threads share.
std::mutex gPoolMutex;
std::vector<void*> gPool;

// A pooled chunk still has its former contents, so callers must not expect zeroed memory. Throws
// std::bad_alloc when no memory is left.
unsigned char* allocateChunk(std::size_t size) {
    void* p = nullptr;
    if (size == kMaxChunk) {
        std::lock_guard lock(gPoolMutex);
        if (!gPool.empty()) {
            p = gPool.back();
            gPool.pop_back();
            return static_cast<unsigned char*>(p);
        }
    }
    // aligned_alloc needs a size that is a multiple of the alignment, and the alignment lets a
    // huge page back the whole chunk. Memory from either branch can go to std::free.
    if (size % kMaxChunk == 0) {
        p = std::aligned_alloc(kMaxChunk, size);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (p) madvise(p, size, MADV_HUGEPAGE);
#endif
    } else {
        p = std::malloc(size);
    }
    if (!p) throw std::bad_alloc();
    return static_cast<unsigned char*>(p);
}
// Integers below this go into the header itself. With the three tag bits a header then has at most
// 63 bits, or 9 bytes, no more than the tag byte plus 8 raw bytes used beyond the limit.
constexpr std::uint64_t kInlineLimit = std::uint64_t(1) << 60;

// Reads seven bits a byte, lowest first, until a byte without the high bit, and leaves p just
// behind it. p must stand on a header that putHeader wrote.
inline std::uint64_t readVarint(const unsigned char*& p) {
    std::uint64_t v = 0;
    int shift = 0;
    for (;;) {
        const unsigned char b = *p++;
        v |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
        shift += 7;
    }
}
}  // namespace

void RowStore::FreeChunk::operator()(unsigned char* p) const {
    if (p && size == kMaxChunk) {
        std::lock_guard lock(gPoolMutex);
        if (gPool.size() < kPoolLimit) {
            gPool.push_back(p);
            return;
        }
    }
    std::free(p);
}

RowStore::RowStore(int columnCount) : mColumns(columnCount < 0 ? 0 : columnCount) {
}

// Payloads 0 to 15 take one byte with their tag, 16 to 2047 take two. Ten bytes are reserved
// because 64 bits at seven a byte can need that many, but only those written are counted.
void RowStore::putHeader(std::uint64_t payload, ValueTag tag) {
    unsigned char* p = room(10);
    unsigned char* const start = p;
    std::uint64_t v = (payload << 3) | std::uint64_t(tag);
    while (v >= 0x80) {
        *p++ = static_cast<unsigned char>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<unsigned char>(v);
    mRowBytes += std::size_t(p - start);
}

void RowStore::putBytes(const void* p, std::size_t n) {
    if (n == 0) return;
    std::memcpy(room(n), p, n);
    mRowBytes += n;
}

// Starts a new chunk when the row being written needs n more bytes, and returns where they go. A
// row never spans two chunks, which lets readers walk it with a plain pointer; a row larger than
// the usual chunk gets one of its own size.
unsigned char* RowStore::grow(std::size_t n) {
    const std::size_t need = mRowBytes + n;
    if (need > std::numeric_limits<std::uint32_t>::max())
        throw OutOfMemoryException(QStringLiteral("A result row is larger than 4 GB"));
    Chunk c;
    c.size = std::max<std::uint32_t>(mNextChunkSize, std::uint32_t(need));
    c.data = std::unique_ptr<unsigned char[], FreeChunk>(allocateChunk(c.size), FreeChunk{c.size});
    // 4 KiB, 64 KiB, then 2 MiB: small results stay small, large ones soon reach the
    // pooled chunk size.
    mNextChunkSize = std::min<std::uint32_t>(mNextChunkSize * 16, kMaxChunk);
    // The row written so far moves along; the old chunk ends where the row began.
    if (!mChunks.empty() && mRowBytes) {
        const Chunk& old = mChunks.back();
        std::memcpy(c.data.get(), old.data.get() + old.used, mRowBytes);
    }
    mChunks.push_back(std::move(c));
    return mChunks.back().data.get() + mRowBytes;
}

void RowStore::putNull() { putHeader(0, ValueTag::Null); }

void RowStore::putInteger(long long v) {
    if (v >= 0 && std::uint64_t(v) < kInlineLimit) {
        putHeader(std::uint64_t(v), ValueTag::IntPos);
    } else if (v < 0 && std::uint64_t(-(v + 1)) < kInlineLimit) {
        // Stored as -(v + 1), so -1 becomes 0 and -5 becomes 4; decodeRow turns 4 back with -1 -
        // 4. Adding 1 before negating keeps the smallest long long from overflowing.
        putHeader(std::uint64_t(-(v + 1)), ValueTag::IntNeg);
    } else {
        putHeader(0, ValueTag::Int64);
        putBytes(&v, sizeof v);
    }
}

void RowStore::putReal(double v) {
    putHeader(0, ValueTag::Real);
    putBytes(&v, sizeof v);
}

namespace {
// A copy of a large value in memory that Linux may back with huge pages: a fresh
// allocation of 50 MB otherwise costs some 12,000 page faults as it is written, several
// times the copy itself on virtual machines.
QByteArray largeCopy(const void* bytes, std::size_t size) {
    QByteArray copy(qsizetype(size), Qt::Uninitialized);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(copy.data());
    // Only whole 2 MiB pages inside the buffer are advised: the start is rounded up and the end
    // down. For 50 MiB starting at 3 MiB that is 4 to 52 MiB. It must come before the memcpy,
    // whose writes bring the pages in.
    const std::uintptr_t first = (start + kMaxChunk - 1) & ~std::uintptr_t(kMaxChunk - 1);
    const std::uintptr_t end = (start + size) & ~std::uintptr_t(kMaxChunk - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
    std::memcpy(copy.data(), bytes, size);
    return copy;
}
}  // namespace

// The row itself holds only the value's number and a text bit: number 5 as text gives payload 11,
// which decodeRow splits into 5 and 1.
void RowStore::putLarge(QByteArray bytes, bool text) {
    const std::uint64_t number = mLargeFirst + mLarge.size();
    mLarge.push_back(std::move(bytes));
    putHeader((number << 1) | (text ? 1 : 0), ValueTag::Large);
}

void RowStore::putText(const char* utf8, std::size_t size) {
    if (size >= kLargeValue) return putLarge(largeCopy(utf8, size), true);
    putHeader(size, ValueTag::Text);
    putBytes(utf8, size);
}

void RowStore::putBlob(const void* bytes, std::size_t size) {
    if (size >= kLargeValue) return putLarge(largeCopy(bytes, size), false);
    putHeader(size, ValueTag::Blob);
    putBytes(bytes, size);
}

void RowStore::put(const SqlValue& v) {
    const bool large = std::size_t(v.bytes().size()) >= kLargeValue;
    switch (v.kind()) {
    case SqlKind::Null: putNull(); break;
    case SqlKind::Integer: putInteger(v.integer()); break;
    case SqlKind::Real: putReal(v.real()); break;
    // A large value held in memory already is shared, not copied.
    case SqlKind::Text:
        if (large) putLarge(v.bytes(), true);
        else putText(v.bytes().constData(), std::size_t(v.bytes().size()));
        break;
    case SqlKind::Blob:
        if (large) putLarge(v.bytes(), false);
        else putBlob(v.bytes().constData(), std::size_t(v.bytes().size()));
        break;
    }
}

// The chunk's used count has not moved yet, so the next row simply overwrites these bytes. Large
// values numbered from mRowLarge on belong to this row and go too.
void RowStore::abandonRow() {
    mRowBytes = 0;
    while (!mLarge.empty() && mLargeFirst + mLarge.size() > mRowLarge) mLarge.pop_back();
}

void RowStore::endRow() {
    if (mChunks.empty()) room(1);  // a row of no columns still has a place
    Chunk& c = mChunks.back();
    // The mark is taken here, not at the row's first value, because grow may have moved the row to
    // another chunk meanwhile. Chunk number in the upper 32 bits, offset in the lower.
    if (mRows % kRowsPerMark == 0)
        mIndex.push_back((std::uint64_t(mChunks.size() - 1) << 32) | c.used);
    c.used += std::uint32_t(mRowBytes);
    mRowBytes = 0;
    ++mRows;
    mLastRowLarge = mRowLarge;
    mRowLarge = mLargeFirst + mLarge.size();
}

// Call it between rows: the bytes of an unfinished row are not carried along. Positions and
// decoded references taken earlier no longer hold afterwards.
void RowStore::keepLastRow() {
    if (mRows <= 1) return;
    const Position p = positionOf(mRows - 1);
    const std::uint32_t length = mChunks[p.chunk].used - p.offset;
    // The row goes to the start of the first chunk, or of its own chunk when it is larger.
    const std::size_t target = length <= mChunks.front().size ? 0 : p.chunk;
    // memmove, since source and target may overlap within one chunk.
    std::memmove(mChunks[target].data.get(), mChunks[p.chunk].data.get() + p.offset, length);
    if (target != 0) std::swap(mChunks[0], mChunks[target]);
    mChunks.erase(mChunks.begin() + 1, mChunks.end());
    mChunks.front().used = length;
    mIndex.assign(1, 0);
    mRows = 1;
    // The large values of the rows let go go with them; numbers stay as they were.
    while (!mLarge.empty() && mLargeFirst < mLastRowLarge) {
        mLarge.pop_front();
        ++mLargeFirst;
    }
}

// Swapping with empty vectors gives the memory back, which clear() on them would not. Large values
// keep counting from where they were, so numbers are not reused.
void RowStore::clear() {
    std::vector<Chunk>().swap(mChunks);
    std::vector<std::uint64_t>().swap(mIndex);
    mRows = 0;
    mRowBytes = 0;
    mNextChunkSize = 4096;  // grows again as a new store does, so bytesHeld tracks the rows
    mLargeFirst += mLarge.size();
    mLarge.clear();
    mRowLarge = mLastRowLarge = mLargeFirst;
}

RowStore::Position RowStore::normalized(Position p) const {
    // A row that did not fit went to the next chunk; so does the reader.
    while (p.chunk + 1 < mChunks.size() && p.offset >= mChunks[p.chunk].used) {
        ++p.chunk;
        p.offset = 0;
    }
    return p;
}

// Reads just the headers: texts and BLOBs are jumped by their length, reals and full integers by 8
// bytes, and the other kinds have nothing behind the header.
RowStore::Position RowStore::skipRow(Position p) const {
    p = normalized(p);
    const unsigned char* start = at(p);
    const unsigned char* q = start;
    for (int c = 0; c < mColumns; ++c) {
        const std::uint64_t h = readVarint(q);
        switch (ValueTag(h & 7)) {
        case ValueTag::Int64:
        case ValueTag::Real: q += 8; break;
        case ValueTag::Text:
        case ValueTag::Blob: q += (h >> 3); break;
        default: break;
        }
    }
    p.offset += std::uint32_t(q - start);
    return p;
}

// With 16 rows to a mark, row 37 starts from mark 2 (row 32) and skips 5 rows. A row outside the
// store gives a default position.
RowStore::Position RowStore::positionOf(long long row) const {
    if (!TB_CHECK(row >= 0 && row < mRows)) return {};
    const std::uint64_t mark = mIndex[std::size_t(row / kRowsPerMark)];
    Position p{std::uint32_t(mark >> 32), std::uint32_t(mark & 0xffffffffu)};
    for (long long r = row % kRowsPerMark; r > 0; --r) p = skipRow(p);
    return normalized(p);
}

// Texts and BLOBs are not copied: out points into the chunks or at the large values, so it holds
// only while those rows are kept. The returned position may be the end of a chunk; the next call
// normalizes it.
RowStore::Position RowStore::decodeRow(Position pos, std::vector<ValueRef>& out) const {
    pos = normalized(pos);
    out.resize(std::size_t(mColumns));
    const unsigned char* start = at(pos);
    const unsigned char* q = start;
    for (int c = 0; c < mColumns; ++c) {
        ValueRef& v = out[std::size_t(c)];
        const std::uint64_t h = readVarint(q);
        v.tag = ValueTag(h & 7);
        v.data = nullptr;
        v.size = 0;
        v.shared = nullptr;
        switch (v.tag) {
        case ValueTag::IntPos: v.integer = static_cast<long long>(h >> 3); break;
        case ValueTag::IntNeg: v.integer = -1 - static_cast<long long>(h >> 3); break;
        // memcpy because values lie at any byte offset, not aligned for an 8-byte read.
        case ValueTag::Int64: std::memcpy(&v.integer, q, 8); q += 8; break;
        case ValueTag::Real: std::memcpy(&v.real, q, 8); q += 8; break;
        case ValueTag::Text:
        case ValueTag::Blob:
            v.size = std::size_t(h >> 3);
            v.data = reinterpret_cast<const char*>(q);
            q += v.size;
            break;
        case ValueTag::Large: {
            const std::uint64_t payload = h >> 3;
            // Numbers run on when earlier values are dropped, so the first one still held is
            // subtracted to get the index.
            const QByteArray& bytes = mLarge[std::size_t((payload >> 1) - mLargeFirst)];
            v.tag = (payload & 1) ? ValueTag::Text : ValueTag::Blob;
            v.shared = &bytes;
            v.data = bytes.constData();
            v.size = std::size_t(bytes.size());
            break;
        }
        default: break;
        }
    }
    pos.offset += std::uint32_t(q - start);
    return pos;
}

// Chunks count at their full size, not just the part used, and a shared large value counts whole.
std::size_t RowStore::bytesHeld() const {
    std::size_t n = mIndex.capacity() * sizeof(std::uint64_t) + mChunks.capacity() * sizeof(Chunk);
    for (const Chunk& c : mChunks) n += c.size;
    for (const QByteArray& b : mLarge) n += std::size_t(b.size());
    return n;
}
