// The INI file store against bare loops on the same files, in the same run:
//   load of 200,000 items in 20 sections  vs  QFile::readLine split at "="
//   save of that store                    vs  the same items saved bare (their lines turned
//                                             into bytes, one QSaveFile write), by turns;
//                                             one QSaveFile write of the file's bytes shown
//                                             beside them
//   load of one 8 MB "rtfdata" line        vs  the same bare read loop
// and the heap a load of 200,000 small sections (a 4 MB form file of tiny records) keeps:
// per section, and against what the reader counts before it reads (IniText::HeldBytes,
// which bounds what one file may make it hold).
// Goals: the store within 3x of its bare loop in each load, the save at most as long as the
// bare save by the median of the pairs' ratios; at most 1 KB of heap a small section; the
// heap held at most what the reader counted.
//
// The timed cases run on a settled heap: freed memory is kept for the next load, as in a
// program that has run a while (glibc stops giving memory back at once after it frees its
// first large block). A fresh process gives back the 50 MB a loaded store freed and pays
// the page faults of taking it again on the next load, which on this machine's virtual
// memory cost from one to six times the load itself, with the load of the machine: the
// figure then measured the machine, not the store. The heap cases trim the heap first.

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>
#include <malloc.h>

#include "bench/support/Goals.h"
#include "report/settings/IniSettingsStore.h"
#include "report/settings/IniText.h"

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

constexpr int kSmallSections = 200000;

// 200,000 element records of one page, one short item each.
QString sectionsFile() {
    static const QString path = [] {
        const QString p = folder().filePath("sections.dvf");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        QByteArray text = "[report]\r\nname=Liste\r\n";
        for (int s = 1; s <= kSmallSections; ++s) text += "[pg1." + QByteArray::number(s) + "]\r\nleft_mm=12.5\r\n";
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

std::unique_ptr<IniSettingsStore> loaded(const QString& path) {
    auto store = std::make_unique<IniSettingsStore>();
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

// The same 200,000 items held bare, as the file reads: sections of key and value texts.
struct BareSection {
    QString name;
    std::vector<std::pair<QString, QString>> items;
};

const std::vector<BareSection>& bareItems() {
    static const std::vector<BareSection> sections = [] {
        std::vector<BareSection> read;
        QFile f(itemsFile());
        f.open(QIODevice::ReadOnly);
        while (!f.atEnd()) {
            const QString line = QString::fromLatin1(f.readLine()).trimmed();
            if (line.startsWith(u'[')) read.push_back({line.mid(1, line.size() - 2), {}});
            else if (const qsizetype eq = line.indexOf(u'='); eq > 0 && !read.empty())
                read.back().items.emplace_back(line.left(eq), line.mid(eq + 1));
        }
        return read;
    }();
    return sections;
}

// The store's save done bare, with what any save of these items does: each section's
// heading and each item's line turned into Windows-1252 bytes (here Latin-1, which the
// items stay within), written through one QSaveFile.
bool bareSave(const QString& path) {
    QByteArray bytes;
    bytes.reserve(8 << 20);
    for (const BareSection& section : bareItems()) {
        if (!bytes.isEmpty()) bytes += "\r\n";
        bytes += '[' + section.name.toLatin1() + "]\r\n";
        for (const auto& [key, value] : section.items) bytes += key.toLatin1() + '=' + value.toLatin1() + "\r\n";
    }
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// The store's save and the bare one by turns, kSavePairs times: the goal takes the median of
// the pairs' ratios. Both wait for the disk alike (the commit of a file of 8 MB), a wait that
// swings with the machine's other writers and would stretch either alone.
constexpr int kSavePairs = 31;
std::vector<double> gSaveRatios;

void BM_IniSaveAgainstBareSave(benchmark::State& state) {
    auto store = loaded(itemsFile());
    store->SetFile(FolderItem::fromNative(folder().filePath("saved.ini")));
    const QString bare = folder().filePath("bare-saved.ini");
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        gSaveRatios.clear();
        for (int pair = 0; pair < kSavePairs; ++pair) {
            const auto t0 = Clock::now();
            store->IsModified = true;
            if (store->Save() < 0) state.SkipWithError("the store was not saved");
            const auto t1 = Clock::now();
            if (!bareSave(bare)) state.SkipWithError("the bare save failed");
            const auto t2 = Clock::now();
            gSaveRatios.push_back(std::chrono::duration<double>(t1 - t0).count() /
                                  std::max(1e-9, std::chrono::duration<double>(t2 - t1).count()));
        }
    }
}

using Goals::median;

double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// The heap a loaded store keeps: per section, and over what the reader counted.
void heldBy(benchmark::State& state, const QString& path, qint64 sections) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const double counted = double(IniText::HeldBytes(f.readAll()));
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double before = heapInUse();
        state.ResumeTiming();
        auto store = loaded(path);
        state.PauseTiming();
        held = heapInUse() - before;
        if (store->Section_Count() != sections) state.SkipWithError("the sections were not read");
        store.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_section"] = held / double(sections);
    state.counters["held_over_counted"] = held / counted;
}

void BM_IniHeldBySmallSections(benchmark::State& state) { heldBy(state, sectionsFile(), kSmallSections + 1); }
void BM_IniHeldBy200k(benchmark::State& state) { heldBy(state, itemsFile(), 20); }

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
BENCHMARK(BM_IniSaveAgainstBareSave)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IniHeldBySmallSections)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IniHeldBy200k)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    return Goals::runBenchmarks(argc, argv, [] {
        Goals::ratioAtMost("INI load of 200,000 items / bare read", "BM_IniLoad200k", "BM_BareRead200k", 3);
        // The store's save turns its items into bytes faster than the plain way: 0.37-0.47x
        // at load averages of 10 to 20 (the pairs' disk waits alike: a quieter disk lowers
        // it); a build that slept 0.1 s in the save missed at 1.69x.
        Goals::atMost("INI save of 200,000 items / the same items saved bare (median of " +
                          std::to_string(kSavePairs) + " pairs by turns)",
                      gSaveRatios.empty() ? Goals::kNotMeasured : median(gSaveRatios), 1, "x");
        Goals::ratioAtMost("INI load of an 8 MB line / bare read", "BM_IniLoadRtfLine8MB", "BM_BareReadRtfLine8MB", 3);
        Goals::counterAtMost("heap a small section holds", "BM_IniHeldBySmallSections", "bytes_per_section", 1024,
                             "bytes");
        Goals::counterAtMost("small sections: heap held / counted by the reader", "BM_IniHeldBySmallSections",
                             "held_over_counted", 1, "x");
        Goals::counterAtMost("200,000 items: heap held / counted by the reader", "BM_IniHeldBy200k", "held_over_counted",
                             1, "x");
    });
}
