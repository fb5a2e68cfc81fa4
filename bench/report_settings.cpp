// The INI file store against bare loops on the same files, in the same run:
//   load of 200,000 items in 20 sections  vs  QFile::readLine split at "="
//   save of that store                    vs  one QSaveFile write of the file's bytes
//   load of one 8 MB "rtfdata" line        vs  the same bare read loop
// The store should stay within 3x of its bare loop.

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "report/settings/CSettingsIni.h"

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

QString itemsFile() {
    static const QString path = [] {
        const QString p = folder().filePath("items.ini");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        QByteArray text;
        for (int s = 0; s < 20; ++s) {
            text += "[section " + QByteArray::number(s) + "]\r\n";
            for (int i = 0; i < 10000; ++i)
                text += "key" + QByteArray::number(i) + "=value " + QByteArray::number(i * 7) + " caf\xe9\r\n";
            text += "\r\n";
        }
        f.write(text);
        return p;
    }();
    return path;
}

QString rtfFile() {
    static const QString path = [] {
        const QString p = folder().filePath("form.dvf");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("[report]\r\nname=Liste\r\nrtfdata={\\rtf1 " + QByteArray(8 * 1024 * 1024, 'a') + "}\r\n");
        return p;
    }();
    return path;
}

std::unique_ptr<CSettingsIni> loaded(const QString& path) {
    auto store = std::make_unique<CSettingsIni>();
    store->WindowsANSI = true;
    store->SetFile(FolderItem::fromNative(path));
    store->Section_Count();
    return store;
}

// The bare loop: every line read and split at its first "=".
void bareRead(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        qint64 keys = 0;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            const qsizetype eq = line.indexOf('=');
            QByteArray key = eq < 0 ? line : line.left(eq);
            QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1);
            keys += key.size() + value.size();
        }
        benchmark::DoNotOptimize(keys);
    }
}

void BM_IniLoad200k(benchmark::State& state) {
    const QString path = itemsFile();
    for (auto _ : state) benchmark::DoNotOptimize(loaded(path)->Section_Count());
}
void BM_BareRead200k(benchmark::State& state) { bareRead(state, itemsFile()); }

void BM_IniSave200k(benchmark::State& state) {
    auto store = loaded(itemsFile());
    store->SetFile(FolderItem::fromNative(folder().filePath("saved.ini")));
    for (auto _ : state) {
        store->IsModified = true;
        benchmark::DoNotOptimize(store->Save());
    }
}

void BM_BareWrite200k(benchmark::State& state) {
    QFile in(itemsFile());
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state) {
        QSaveFile out(folder().filePath("bare.ini"));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        benchmark::DoNotOptimize(out.commit());
    }
}

void BM_IniLoadRtfLine8MB(benchmark::State& state) {
    const QString path = rtfFile();
    for (auto _ : state) benchmark::DoNotOptimize(loaded(path)->AsString("report=rtfdata").size());
}
void BM_BareReadRtfLine8MB(benchmark::State& state) { bareRead(state, rtfFile()); }

}  // namespace

// The single-line case first: after the many small blocks of the 200,000 items the C
// library serves its 16 MB text from a heap top that it gives back after each run, and
// the figures would then measure page faults. Each pair also runs alone with
// --benchmark_filter=Rtf or --benchmark_filter=200k.
BENCHMARK(BM_IniLoadRtfLine8MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadRtfLine8MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniLoad200k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRead200k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniSave200k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWrite200k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
