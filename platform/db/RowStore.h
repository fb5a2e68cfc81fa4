#pragma once
// RowStore: the rows of one result, kept compactly in the order they were stepped.
//
// Layout. Every value is one header varint (unsigned LEB128) whose low three bits are the
// value's tag and whose other bits are a small payload, followed by its bytes:
//     tag 0 NULL                      payload 0
//     tag 1 integer >= 0              payload = the integer (below 2^60)
//     tag 2 integer < 0               payload = -1 - the integer (below 2^60)
//     tag 3 integer, any              8 little-endian bytes follow
//     tag 4 real                      8 bytes of the IEEE double follow
//     tag 5 text                      payload = byte length; the UTF-8 bytes follow
//     tag 6 BLOB                      payload = byte length; the bytes follow
//     tag 7 a large text or BLOB      payload = its number << 1, | 1 for text
// A text or BLOB of kLargeValue bytes or more is not copied into a chunk: it is kept apart
// as a QByteArray (numbered from the first value put), which the values read from the
// row share rather than copy, so a value of 50 MB costs 50 MB once it is stored, however
// many fields are made from it. A row is its values in column order. Rows go into chunks of memory that never move
// (4 KiB, 64 KiB, then 2 MiB each; a larger row gets a chunk of its own size), and a row
// never straddles two chunks, so a reader at the end of a chunk's used bytes goes on at the
// start of the next one. Chunks of 2 MiB are aligned so that Linux can back each with one
// huge page: one page fault per chunk instead of 512, which matters when a large result
// is stepped (faults cost more than the stepping on virtual machines). Up to eight freed
// 2 MiB chunks are kept process-wide for the next record sets.
//
// Index. Only every 64th row's position is kept (8 bytes per 64 rows); reaching row r
// skips at most 63 rows forward from the nearest kept position (their headers only, a few
// nanoseconds each). A rowid result of ten million rows takes about 4 bytes a row plus the
// index: some 41 MB.
//
// Invariants: rowCount() rows are complete; positions handed out stay valid for the
// store's life (chunks are never freed or moved before the store is destroyed), or until
// keepLastRow or clear lets rows go.

#include "platform/db/SqlValue.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

enum class ValueTag : unsigned char { Null = 0, IntPos = 1, IntNeg = 2, Int64 = 3, Real = 4, Text = 5, Blob = 6,
                                      Large = 7 };

// One decoded value; data points into the store and lives as long as the store. A large
// value reads as Text or Blob with shared set: the QByteArray that holds it, to share.
struct ValueRef {
    ValueTag tag = ValueTag::Null;
    long long integer = 0;
    double real = 0;
    const char* data = nullptr;
    std::size_t size = 0;
    const QByteArray* shared = nullptr;
};

class RowStore {
public:
    // Where a row starts: a chunk and an offset in it.
    struct Position {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
    };

    explicit RowStore(int columnCount);
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int columnCount() const { return mColumns; }
    long long rowCount() const { return mRows; }

    // ---- writing one row: exactly columnCount() puts, then endRow() ---------------------
    void putNull();
    void putInteger(long long v);
    void putReal(double v);
    void putText(const char* utf8, std::size_t size);
    void putBlob(const void* bytes, std::size_t size);
    void put(const SqlValue& v);
    void endRow();
    // Drops the values put since the last endRow() (a step that failed midway).
    void abandonRow();

    // ---- reading ------------------------------------------------------------------------
    // Position of row (0-based, below rowCount()).
    Position positionOf(long long row) const;
    // Decodes the row at pos into out (columnCount() values) and returns where the next
    // row starts.
    Position decodeRow(Position pos, std::vector<ValueRef>& out) const;

    // Bytes of memory held: chunks and index.
    std::size_t bytesHeld() const;
    // Forgets every row but the last, which becomes row 0 (moved to the first chunk).
    void keepLastRow();
    // Forgets every row; positions handed out before are no longer valid.
    void clear();
    // Gives back spare index capacity once no more rows will come.
    void finish() { mIndex.shrink_to_fit(); }

    static constexpr int kRowsPerMark = 64;
    static constexpr std::size_t kLargeValue = std::size_t(1) << 20;

private:
    struct FreeChunk {
        std::size_t size;  // no initializer: it must be default-constructible inside RowStore
        void operator()(unsigned char* p) const;
    };
    struct Chunk {
        std::unique_ptr<unsigned char[], FreeChunk> data;
        std::uint32_t size = 0;
        std::uint32_t used = 0;
    };
    void putHeader(std::uint64_t payload, ValueTag tag);
    void putLarge(QByteArray bytes, bool text);
    void putBytes(const void* p, std::size_t n);
    // Room for n more bytes of the row being written, moving it to a new chunk if needed.
    unsigned char* room(std::size_t n) {
        if (!mChunks.empty() && mChunks.back().size - mChunks.back().used - mRowBytes >= n)
            return mChunks.back().data.get() + mChunks.back().used + mRowBytes;
        return grow(n);
    }
    unsigned char* grow(std::size_t n);
    Position normalized(Position p) const;
    Position skipRow(Position p) const;
    const unsigned char* at(Position p) const { return mChunks[p.chunk].data.get() + p.offset; }

    int mColumns;
    long long mRows = 0;
    std::vector<Chunk> mChunks;
    std::vector<std::uint64_t> mIndex;   // chunk << 32 | offset of rows 0, 16, 32, ...
    std::size_t mRowBytes = 0;           // bytes of the row being written, after the chunk's used
    std::uint32_t mNextChunkSize = 4096;
    std::deque<QByteArray> mLarge;       // the large values, numbered from mLargeFirst on
    std::uint64_t mLargeFirst = 0;
    std::uint64_t mRowLarge = 0;         // number of the first large value of the row being written
    std::uint64_t mLastRowLarge = 0;     // and of the last complete row
};
