#pragma once
// The report layer's print state, one struct for the whole process: the print resolution
// that every element scales its shapes by (mPrintDpi / 72), the page size and
// borders in element pixels (1/72 inch), the cancel flag of a report build, the switches and
// caches of the text measuring, and the random generator of RandomColor.
//
// State: everything lives on the event-loop thread without locks. Operations that need
// another resolution (an export, a printed page, a form being built) change it through a
// DpiScope, which puts the old value back on every path, failures included; scopes nest.
// Tests call reset() in their fixtures, so no case sees another's page or caches.

#include <QHash>
#include <QString>
#include <deque>
#include <optional>
#include <random>

// Key of one measure: the parts the value depends on, kept apart (never joined into one
// text, so a font name holding ";" cannot meet another key).
struct MeasureKey {
    QString fontName;
    QString text;
    int effectiveSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool printing = false;
    bool operator==(const MeasureKey&) const = default;
};
size_t qHash(const MeasureKey& key, size_t seed = 0);

// A measuring cache: at most `capacity` entries; a store into a full cache first drops the
// oldest entry. Created on first use (exists() is false before) and never cleared in a run.
class MeasureCache {
public:
    static constexpr int capacity = 1000;
    bool exists() const { return mCreated; }
    void create() { mCreated = true; }
    std::optional<double> find(const MeasureKey& key) const;
    void store(const MeasureKey& key, double value);
    int size() const { return int(mValues.size()); }
    bool contains(const MeasureKey& key) const { return mValues.contains(key); }
    // Keys in the order they were stored (oldest first).
    const std::deque<MeasureKey>& keys() const { return mOrder; }

private:
    bool mCreated = false;
    QHash<MeasureKey, double> mValues;
    std::deque<MeasureKey> mOrder;
};

struct PrintGlobals {
    qint64 mPrintDpi = 288;       // device pixels per inch of the drawing in force
    qint64 mPageWidth = 842;      // the page, A4 landscape, in element pixels
    qint64 mPageHeight = 595;
    double mLeftBorder = 42.52;   // the page's borders in element pixels: 15 mm to two decimals
    double mTopBorder = 42.52;
    double mRightBorder = 42.52;
    double mBottomBorder = 42.52;
    bool mCancelBuild = false;    // set to stop the report build under way

    // Measuring: heights and ascents are stored, widths are not (lookups happen either way).
    bool mCacheStringHeights = true;
    bool mCacheStringWidths = false;
    MeasureCache mStringHeight;
    MeasureCache mStringWidth;
    MeasureCache mTextAscent;

    // RandomColor's generator; seeded from the clock, tests seed it with seedRandom.
    std::mt19937_64 mRandom{std::random_device{}()};
    void seedRandom(quint64 seed) { mRandom.seed(seed); }
    // Uniform in [0, 1).
    double nextRandom();

    // Back to the values at start, caches emptied (the shared pictures' too).
    void reset();

    static PrintGlobals& instance();
};

// Sets mPrintDpi for its lifetime and puts the previous value back.
class DpiScope {
public:
    explicit DpiScope(qint64 dpi) : mSaved(PrintGlobals::instance().mPrintDpi) {
        PrintGlobals::instance().mPrintDpi = dpi;
    }
    ~DpiScope() { PrintGlobals::instance().mPrintDpi = mSaved; }
    DpiScope(const DpiScope&) = delete;
    DpiScope& operator=(const DpiScope&) = delete;

private:
    qint64 mSaved;
};

// Sets a variable for its lifetime and puts the previous value back (the elements' export
// flag and filter).
template <typename T>
class RestoreScope {
public:
    RestoreScope(T& variable, T value) : mVariable(variable), mSaved(variable) { variable = value; }
    ~RestoreScope() { mVariable = mSaved; }
    RestoreScope(const RestoreScope&) = delete;
    RestoreScope& operator=(const RestoreScope&) = delete;

private:
    T& mVariable;
    T mSaved;
};

// The drawing scale: device pixels per element pixel at the resolution in force.
inline double printScale() { return double(PrintGlobals::instance().mPrintDpi) / 72.0; }
