// The report layer's texts against bare measuring in the same run:
// - 10,000 one-line cells (Arial 9, 30 to 50 characters, cut to 40 mm) and 1,000 wrapped
//   paragraphs of 80 words, laid out and drawn (shapes built at 288 dpi), against a loop of
//   QFontMetricsF::horizontalAdvance over the same strings at the same size;
// - CuttingText of a 10,000-character value against the same cut done bare (the advances
//   of the characters that fit, then whole measures of the prefix; BM_CutCells shows what
//   the cut alone costs of the cells);
// - a word of 10,000 and one of 1,000,000 characters broken into the lines of a 40 mm
//   cell (as a table's cells break long words): the time per line of the long one within
//   2 x that of the short one (a long word's line costs the line, not the rest of the word;
//   a build that estimated the whole rest at every line took 80 s for the long one);
// - 1,000 RTF paragraphs (mixed fonts, sizes and colours): the styled-text element read,
//   wrapped, drawn into shapes and rendered, against the editor's own reading, composition
//   and drawing of the same RTF through FTHeadlessOwner::draw at the same width.
// - the 10,000 cells drawn as text shapes through the shape renderer against QPainter::drawText
//   of the same strings, and again with a combining mark after every word (such lines are laid
//   out and their marks placed before they are drawn).
//     build/bench/bench_report_text
// Goals: the first two and the long value's cut within 3 x their bare loop, the styled text
// within 1.5 x the editor, the renderer's cells within 1.5 x drawText (processor time) and
// the cells with marks within 4 x those without.

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "bench/support/Goals.h"
#include "bench/support/WidgetBenchMain.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/TextElementAdvance.h"
#include "report/elements/TextElementWrap.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"

namespace {

const QStringList kBenchWords = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                 "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore",
                                 "et", "dolore", "magna", "aliqua", "Tabloria", "report", "layout"};

QString benchSentence(QRandomGenerator& random, int minLength, int maxLength) {
    const int length = minLength + int(random.bounded(maxLength - minLength + 1));
    QString text;
    while (text.size() < length)
        text += kBenchWords.at(random.bounded(int(kBenchWords.size()))) + QLatin1Char(' ');
    return text.left(length).trimmed();
}

struct TextBenchFixture {
    QStringList cells;       // 10,000 of 30 to 50 characters
    QStringList paragraphs;  // 1,000 of 80 words
    QString longValue;       // 10,000 characters
    QString rtf;             // 1,000 paragraphs
    TextBenchFixture() {
        QRandomGenerator random(54);
        for (int i = 0; i < 10000; ++i)
            cells << benchSentence(random, 30, 50);
        for (int i = 0; i < 1000; ++i) {
            QStringList words;
            for (int w = 0; w < 80; ++w)
                words << kBenchWords.at(random.bounded(int(kBenchWords.size())));
            paragraphs << words.join(QLatin1Char(' '));
        }
        longValue = benchSentence(random, 10000, 10000);
        rtf = QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}{\f2 Courier New;}})"
                             R"({\colortbl;\red200\green0\blue0;\red0\green0\blue160;})");
        for (int i = 0; i < 1000; ++i) {
            const QString words = paragraphs.at(i);
            const int third = int(words.size() / 3);
            rtf += QStringLiteral(R"(\f%1\fs%2 %3{\b\cf1 %4}{\i\f2\fs18\cf2 %5}\par )")
                       .arg(i % 2)
                       .arg(18 + 2 * (i % 4))
                       .arg(words.left(third), words.mid(third, third), words.mid(2 * third));
        }
        rtf += QLatin1Char('}');
    }
};

TextBenchFixture* gTextBench = nullptr;

QFont benchFont(int pixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void bareMeasure(benchmark::State& state, const QStringList* strings, int pixelSize) {
    const QFontMetricsF metrics(benchFont(pixelSize));
    for (auto _ : state) {
        double sum = 0;
        for (const QString& s : *strings)
            sum += metrics.horizontalAdvance(s);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_BareCells(benchmark::State& state) { bareMeasure(state, &gTextBench->cells, 36); }
void BM_BareParagraphs(benchmark::State& state) { bareMeasure(state, &gTextBench->paragraphs, 36); }

void BM_TextCells(benchmark::State& state) {
    PrintGlobals::instance().reset();
    for (auto _ : state) {
        int shapes = 0;
        for (const QString& cell : gTextBench->cells) {
            TextElement text(10, 10, cell, 9, QStringLiteral("Arial"));
            text.setWidth_MM(40);
            text.Refresh(true);
            shapes += text.Count();
        }
        state.counters["shapes"] = shapes;
    }
}

void BM_CutCells(benchmark::State& state) {
    PrintGlobals::instance().reset();
    ReportFont font;
    font.FontSize = 9;
    const double width = 4 * ReportUnits::MMToPixel(40);
    for (auto _ : state)
        for (const QString& cell : gTextBench->cells)
            benchmark::DoNotOptimize(ReportUnits::CuttingText(cell, width, &font, true));
}

void BM_TextParagraphs(benchmark::State& state) {
    PrintGlobals::instance().reset();
    for (auto _ : state) {
        qint64 lines = 0;
        for (const QString& paragraph : gTextBench->paragraphs) {
            TextElement text(10, 10, paragraph, 9, QStringLiteral("Arial"));
            text.WrapLines = true;
            text.setWidth_MM(120);
            text.Refresh(true);
            lines += text.LinesCount();
        }
        state.counters["lines"] = double(lines);
    }
}

// The cut of the long value done bare, with the work any cut needs and no more: the
// characters' advances summed until they pass the width, then the prefix and "..."
// measured whole, one character shorter at a time, until it fits (a long value's cut costs
// the characters that fit, not the whole value). The font as CuttingText measures 9 points
// at the print resolution (288 dpi): 36 pixels.
QString bareCut(const QFontMetricsF& metrics, const QString& text, double width) {
    const QString dots = QStringLiteral("...");
    const double limit = width + 5 - metrics.horizontalAdvance(dots);
    double sum = 0;
    qsizetype k = 0;
    while (k < text.size() && sum + metrics.horizontalAdvance(text[k]) < limit) sum += metrics.horizontalAdvance(text[k++]);
    QString cut = text.left(k) + dots;
    while (k > 0 && metrics.horizontalAdvance(cut) >= width + 5) cut = text.left(--k) + dots;
    return cut;
}

void BM_BareCutLongValue(benchmark::State& state) {
    const QFontMetricsF metrics(benchFont(36));
    const double width = 4 * ReportUnits::MMToPixel(40);
    // Qt's advances of single characters are slow until a shaped string has warmed the
    // font's caches (350 us a cut cold, 9 us warm): warm them here so that this baseline
    // measures the same whether it runs alone or after the cells.
    benchmark::DoNotOptimize(metrics.horizontalAdvance(gTextBench->longValue));
    for (auto _ : state) benchmark::DoNotOptimize(bareCut(metrics, gTextBench->longValue, width));
}

void BM_CutLongValue(benchmark::State& state) {
    PrintGlobals::instance().reset();
    ReportFont font;
    font.FontSize = 9;
    const double width = 4 * ReportUnits::MMToPixel(40);
    // As the baseline, warm: the font's advances are learnt once for a whole report, not
    // for each long value.
    benchmark::DoNotOptimize(ReportUnits::CuttingText(gTextBench->longValue, width, &font, true));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportUnits::CuttingText(gTextBench->longValue, width, &font, true));
}

// A word of `length` characters broken into the lines of a 40 mm cell at 9 points, as a
// table's cell breaks it (counter us_per_line).
void BM_BreakLongWord(benchmark::State& state) {
    PrintGlobals::instance().reset();
    ReportFont font;
    font.FontSize = 9;
    const QString word(qsizetype(state.range(0)), u'x');
    TextWrapLimits limits;
    limits.wrapWidth = 4 * ReportUnits::MMToPixel(40);
    limits.breakLongWords = true;
    const std::shared_ptr<TextAdvanceTable> meter = TextAdvance_TableFor(font, false);
    // Warm, as the long value's cut: the font's advances are learnt once a report.
    qsizetype lines = TextElement_WrapLines(word.left(100), limits, *meter).lines.size();
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) lines = TextElement_WrapLines(word, limits, *meter).lines.size();
    state.counters["lines"] = double(lines);
    state.counters["us_per_line"] = double(clock.nsecsElapsed()) / 1e3 / double(lines * state.iterations());
}

// The 10,000 cells drawn as the report's lines are, one text shape each at 288 dpi, into a
// picture of a page: bare (QPainter::drawText), through the shape renderer (which asks of
// each text whether it holds marks, characters no face has or pictures), and through the
// renderer again with a combining acute after every word (each such line laid out, its
// marks placed from the face's own shaping and drawn run by run).
void drawCells(benchmark::State& state, bool bare, bool marks) {
    PrintGlobals::instance().reset();
    const QFont font = benchFont(36);
    QStringList texts = gTextBench->cells;
    if (marks)
        for (QString& text : texts) text.replace(QLatin1Char(' '), QString::fromUtf8("\u0301 "));
    StringShape shape;
    shape.TextFont = font.family();
    shape.TextSize = 36;
    shape.HorizontalAlignment = StringShape::Anchor::Left;
    shape.X = 20;
    QImage picture(2400, 1200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setFont(font);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const double y = 40 + double(i % 25) * 44;
            if (bare) {
                painter.drawText(QPointF(20, y), texts.at(i));
                continue;
            }
            shape.Text = texts.at(i);
            shape.Y = y;
            ShapeRenderer::draw(painter, shape);
        }
    }
}

void BM_BareDrawnCells(benchmark::State& state) { drawCells(state, true, false); }
void BM_RenderedCells(benchmark::State& state) { drawCells(state, false, false); }
void BM_RenderedMarkedCells(benchmark::State& state) { drawCells(state, false, true); }

// Both at 72 units per inch into a picture of one page: a text width of 6.5 inches.
constexpr int kBenchPageWidth = 612;
constexpr int kBenchPageHeight = 792;

void BM_EditorRtf(benchmark::State& state) {
    const QByteArray bytes = gTextBench->rtf.toLatin1();
    QImage picture(kBenchPageWidth, kBenchPageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        FTHeadlessOwner owner(0);
        owner.getDoc()->setRTF(bytes);
        owner.displaySize = picture.size();
        picture.fill(Qt::white);
        QPainter painter(&picture);
        owner.draw(painter, picture.rect());
        state.counters["lines"] = double(owner.getDoc()->getLineCount());
    }
}

void BM_ElementRtf(benchmark::State& state) {
    PrintGlobals::instance().reset();
    DpiScope dpi(72);
    QImage picture(kBenchPageWidth, kBenchPageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        StyledTextElement element(gTextBench->rtf);
        element.Left_Pixel = 72 - PrintGlobals::instance().mLeftBorder;
        element.Width_Pixel = 468;
        element.Refresh(true);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        ShapeRenderer::draw(painter, element);
        state.counters["lines"] = double(element.wrappedLines().size());
    }
}

}  // namespace

BENCHMARK(BM_BareCells)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TextCells)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CutCells)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareParagraphs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TextParagraphs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareCutLongValue)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_CutLongValue)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_BreakLongWord)->ArgNames({"chars"})->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_BreakLongWord)->ArgNames({"chars"})->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareDrawnCells)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RenderedCells)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RenderedMarkedCells)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EditorRtf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ElementRtf)->Unit(benchmark::kMillisecond)->Iterations(3);

void goals(const TextBenchFixture&) {
    Goals::ratioAtMost("text cells / bare measuring", "BM_TextCells", "BM_BareCells", 3);
    Goals::ratioAtMost("wrapped paragraphs / bare measuring", "BM_TextParagraphs", "BM_BareParagraphs", 3);
    // 1.4-1.8x after the cells' cuts (Qt's advances warm for the bare one too), 0.4-0.8x
    // alone; a build with a loop of 100 in the cut missed at 147x.
    Goals::ratioAtMost("cut of the long value / the same cut done bare", "BM_CutLongValue", "BM_BareCutLongValue", 3);
    const double shortWord = Goals::counter("BM_BreakLongWord/chars:10000", "us_per_line");
    const double longWord = Goals::counter("BM_BreakLongWord/chars:1000000", "us_per_line");
    Goals::check("a 1,000,000-character word broken into lines / a 10,000-character word, per line",
                 longWord / shortWord, Goals::Bound::AtMost, 2, "x",
                 Goals::failedOf("BM_BreakLongWord/chars:1000000", "BM_BreakLongWord/chars:10000"));
    Goals::ratioAtMost("styled-text element / the editor", "BM_ElementRtf", "BM_EditorRtf", 1.5);
    Goals::ratioAtMost("cells drawn by the renderer / drawn bare", "BM_RenderedCells", "BM_BareDrawnCells", 1.5,
                       Goals::Time::Cpu);
    Goals::ratioAtMost("cells with marks drawn by the renderer / without", "BM_RenderedMarkedCells",
                       "BM_RenderedCells", 4, Goals::Time::Cpu);
}

int main(int argc, char** argv) {
    return runWidgetBenchmarks<TextBenchFixture>(argc, argv, gTextBench, goals);
}
