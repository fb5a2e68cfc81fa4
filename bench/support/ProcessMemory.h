#pragma once
// The process's memory as /proc/self reports it, for the benchmarks' peak figures.

#include <QByteArray>
#include <QFile>

namespace ProcessMemory {

// A /proc/self/status value in MB (VmRSS, VmHWM).
inline double statusMB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Forgets the peak resident size, so VmHWM measures from here.
inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

}  // namespace ProcessMemory
