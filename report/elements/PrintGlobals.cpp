/*
 * Keeps the process-wide print state: measured values in a bounded cache, random numbers and the
 * reset. The cache pairs a hash for lookup with a queue for age, and store changes both together.
 */
#include "report/elements/PrintGlobals.h"

#include "report/elements/ReportPicture.h"

#include <QHashFunctions>
#include <cmath>

size_t qHash(const MeasureKey& key, size_t seed) {
    const int flags = (key.bold ? 1 : 0) | (key.italic ? 2 : 0) | (key.underline ? 4 : 0) | (key.printing ? 8 : 0);
    return qHashMulti(seed, key.fontName, key.text, key.effectiveSize, flags);
}

std::optional<double> MeasureCache::find(const MeasureKey& key) const {
    const auto it = mValues.constFind(key);
    if (it == mValues.constEnd()) return std::nullopt;
    return *it;
}

void MeasureCache::store(const MeasureKey& key, double value) {
    mCreated = true;
    // A known key keeps its place in the queue; queued twice, its older entry would later evict
    // the live value.
    if (mValues.contains(key)) {
        mValues.insert(key, value);
        return;
    }
    if (mValues.size() >= capacity && !mOrder.empty()) {
        mValues.remove(mOrder.front());
        mOrder.pop_front();
    }
    mValues.insert(key, value);
    mOrder.push_back(key);
}

double PrintGlobals::nextRandom() {
    const double r = std::generate_canonical<double, 53>(mRandom);
    return r < 1.0 ? r : std::nextafter(1.0, 0.0);   // some libraries can round up to 1
}

// The fresh object brings a newly seeded generator, so a seedRandom meant to last must follow
// reset.
void PrintGlobals::reset() {
    *this = PrintGlobals();
    ReportPictures::clearShared();
}

PrintGlobals& PrintGlobals::instance() {
    static PrintGlobals globals;
    return globals;
}
