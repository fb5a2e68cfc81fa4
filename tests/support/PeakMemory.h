#pragma once
// The process's resident memory as /proc/self reports it, for tests that hold a read or a
// load within a memory bound: forget the peak, do the work, read how far the peak rose
// above the resident size before it.

#include <QByteArray>
#include <QFile>

namespace PeakMemory {

// A /proc/self/status value in KiB (VmRSS, VmHWM); -1 when it cannot be read.
inline qint64 statusKiB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key)) + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Forgets the peak resident size, so VmHWM measures from here.
inline bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// How many bytes the peak rose above the resident size when work began, work run between.
template <typename Work>
qint64 peakGrowth(Work&& work) {
    if (!resetPeak()) return -1;
    const qint64 before = statusKiB("VmRSS:");
    work();
    return (statusKiB("VmHWM:") - before) * 1024;
}

}  // namespace PeakMemory
