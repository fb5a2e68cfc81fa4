// Wrapped cell text: the lines break where they always did, whether worked out anew or
// kept from an earlier paint; each character is measured once and a text seen before is
// not broken again.

#include "controls/grid/GridText.h"
#include "controls/grid/GridWrap.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// The wrapping as the grid first drew it, every character and every rest of a paragraph
// measured on its own: the pictures of today's wrapping must stay those of this one.
namespace Reference {
qsizetype codePointLength(QStringView s, qsizetype i) {
    return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

int drawParagraph(QPainter& p, const QFontMetricsF& fm, QStringView para, double x, double baseline,
                  double lineHeight, double wrapWidth, int maxLines) {
    int lines = 0;
    qsizetype pos = 0;
    if (para.isEmpty()) return 1;
    while (pos < para.size() && lines < maxLines) {
        QStringView rest = para.mid(pos);
        qsizetype end = para.size();
        qsizetype next = end;
        if (fm.horizontalAdvance(rest.toString()) > wrapWidth) {
            double w = 0;
            qsizetype lastBlank = -1;
            qsizetype i = pos;
            while (i < para.size()) {
                const qsizetype len = codePointLength(para, i);
                w += fm.horizontalAdvance(para.mid(i, len).toString());
                if (w > wrapWidth) break;
                if (para[i] == u' ') lastBlank = i;
                i += len;
            }
            if (lastBlank > pos) {
                end = lastBlank;
                next = lastBlank;
            } else {
                end = (i == pos) ? pos + codePointLength(para, pos) : i;
                next = end;
            }
            while (next < para.size() && para[next] == u' ') ++next;
        }
        p.drawText(QPointF(x, baseline + lines * lineHeight), para.mid(pos, end - pos).toString());
        ++lines;
        pos = next;
    }
    return std::max(lines, 1);
}

void drawWrapped(QPainter& p, const QString& text, double x, double baseline, double wrapWidth, double stopY) {
    if (wrapWidth <= 0 || text.isEmpty()) return;
    const QFontMetricsF fm(p.font());
    const double lineHeight = std::max(1.0, fm.lineSpacing());
    const double firstTop = baseline - fm.ascent();
    if (!(firstTop < stopY)) return;
    const int maxLines = int(std::min(1000.0, std::ceil((stopY - firstTop) / lineHeight)));
    const qsizetype cap = qsizetype(maxLines) * (qsizetype(wrapWidth) + 1) * 2 + 256;
    QStringView t(text);
    if (t.size() > cap) t = t.left(cap);
    int drawn = 0;
    qsizetype pos = 0;
    while (pos <= t.size() && drawn < maxLines) {
        qsizetype brk = pos;
        while (brk < t.size() && t[brk] != u'\n' && t[brk] != u'\r') ++brk;
        drawn += drawParagraph(p, fm, t.mid(pos, brk - pos), x, baseline + drawn * lineHeight, lineHeight, wrapWidth,
                               maxLines - drawn);
        if (brk >= t.size()) break;
        pos = brk + ((t[brk] == u'\r' && brk + 1 < t.size() && t[brk + 1] == u'\n') ? 2 : 1);
    }
}
}  // namespace Reference

QImage canvas() {
    QImage img(260, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

TEST(GridWrap, LinesBreakWhereTheyAlwaysDid) {
    struct Case {
        const char* text;
        double width;
        double stopY = 200;
    };
    const Case cases[] = {
        {"aaaa bbbb cccc dddd eeee", 52},
        {"aaaa bbbb cccc dddd eeee", 22},
        {"A longer note that wraps onto further lines in a taller row", 42},
        {"A longer note that wraps onto further lines in a taller row", 180},
        {"AVATAR To Yo Ta WAVE LT P. Ty", 30},       // kerning pairs at the breaks
        {"AVATAR To Yo Ta WAVE LT P. Ty", 61},
        {"abcdefghijklmnopqrstuvwxyz0123456789", 25},  // one word broken inside
        {"ab cd     ef   ", 30},                      // runs of blanks, trailing blanks
        {"ab cd ", 26},
        {"   leading blanks", 40},
        {"one\ntwo lines\r\nthree\rfour", 34},
        {"\xf0\x9d\x84\x9e\xf0\x9d\x84\x9e abc \xf0\x9f\x98\x80\xf0\x9f\x98\x80", 20},  // surrogate pairs
        {"a\tb\tc", 40},
        {"Stra\xc3\x9f" "e \xc3\xa9t\xc3\xa9 na\xc3\xafve", 33},
        {"12345.67", 22},
        {"NULL", 6},
        {"x", 1},
        {"a note of some length for row 12345", 42, 36},  // the grid's 20-pixel rows: two lines
        {"a note of some length for row 12345", 42, 20},  // one line: the same text kept apart
        {"wide text that fits on one line", 240},
        {"\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe6\x9c\xac\xe6\xb2\xa1\xe6\x9c\x89\xe7\xa9\xba\xe6\xa0\xbc", 30},  // Chinese, no blanks
        {"\xd9\x86\xd8\xb5 \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a \xd9\x8a\xd9\x84\xd8\xaa\xd9\x81 \xd9\x81\xd9\x8a \xd8\xb9\xd9\x85\xd9\x88\xd8\xaf", 40},  // Arabic
        {"Ta\xcc\x81" "b e\xcc\x81\xcc\x81\xcc\x81 combining", 26},  // combining marks
        {"Supercalifragilisticexpialidocious is wider than the cell", 42},
        {"\n\nblank lines\n\n", 60},
        {"fi fl ffi office", 20},  // ligatures
        {"1234567", 60},           // no blank: one line however it is measured
        {" 1234567", 60},
        {"ffifflAVAVAVAVTo", 80},
        {"ffifflAVAVAVAVTo", 40},
    };
    const auto check = [](const QFont& font, GridText::WrapCache& cache, const QString& text, double width,
                          double stopY, const std::string& what) {
        QImage expected = canvas(), actual = canvas();
        {
            QPainter p(&expected);
            p.setFont(font);
            p.setPen(Qt::black);
            Reference::drawWrapped(p, text, 4, 16, width, stopY);
        }
        {
            QPainter p(&actual);
            p.setFont(font);
            p.setPen(Qt::black);
            GridText::drawWrapped(p, cache, text, 4, 16, width, stopY);
        }
        EXPECT_TRUE(actual == expected) << what;
    };
    for (bool bold : {false, true}) {
        const QFont font = GridText::controlFont(QStringLiteral("SmallSystem"), 0, bold);
        GridText::WrapCache cache(font);
        // Twice over: the second round draws the breaks kept from the first.
        for (const char* round : {" (worked out)", " (kept)"}) {
            for (const Case& c : cases)
                check(font, cache, QString::fromUtf8(c.text), c.width, c.stopY,
                      c.text + std::string(" in ") + std::to_string(c.width) + (bold ? " bold" : "") + round);
            // A NUL inside a text, and a text longer than any cell shows.
            QString withNul = QStringLiteral("before after and more");
            withNul[6] = QChar(0);
            check(font, cache, withNul, 30, 200, std::string("NUL") + round);
            check(font, cache, QStringLiteral("word ").repeated(2000), 42, 36, std::string("10,000 characters") + round);
        }
    }
}

TEST(GridWrap, ATextSeenBeforeIsNotBrokenAgain) {
    const QFont font = GridText::controlFont(QStringLiteral("SmallSystem"), 0, false);
    GridText::WrapCache cache(font);
    QImage img = canvas();
    QPainter p(&img);
    p.setFont(font);
    const QString text = QStringLiteral("a note of some length for row 7");
    struct Step {
        double width, stopY;
        qsizetype broken;  // texts broken so far
    };
    const Step steps[] = {
        {42, 36, 1},
        {42, 36, 1},   // a repaint
        {43, 36, 2},   // another width
        {42, 200, 3},  // more lines shown
        {42, 36, 3},
    };
    for (const Step& s : steps) {
        GridText::drawWrapped(p, cache, QString(text.data(), text.size()), 4, 16, s.width, s.stopY);  // a copy, as a fetch gives
        EXPECT_EQ(cache.broken(), s.broken) << s.width << " " << s.stopY;
    }
    cache.forgetLines();
    GridText::drawWrapped(p, cache, text, 4, 16, 42, 36);
    EXPECT_EQ(cache.broken(), 4) << "forgotten";
}

TEST(GridWrap, KeptBreaksStayBounded) {
    const QFont font = GridText::controlFont(QStringLiteral("SmallSystem"), 0, false);
    GridText::WrapCache cache(font);
    QImage img = canvas();
    QPainter p(&img);
    p.setFont(font);
    const qsizetype texts = GridText::WrapCache::kKeptEntries * 2 + 10;
    for (qsizetype i = 0; i < texts; ++i)
        GridText::drawWrapped(p, cache, QStringLiteral("row %1").arg(i), 4, 16, 42, 36);
    EXPECT_EQ(cache.broken(), texts);
    // The newest are kept, the first ones were dropped.
    GridText::drawWrapped(p, cache, QStringLiteral("row %1").arg(texts - 1), 4, 16, 42, 36);
    EXPECT_EQ(cache.broken(), texts);
    GridText::drawWrapped(p, cache, QStringLiteral("row 0"), 4, 16, 42, 36);
    EXPECT_EQ(cache.broken(), texts + 1);
}

TEST(GridWrap, EachCharacterIsMeasuredOnce) {
    const QFont font = GridText::controlFont(QStringLiteral("SmallSystem"), 0, false);
    GridText::WrapCache widths(font);
    QImage img = canvas();
    QPainter p(&img);
    p.setFont(font);
    // Forty texts of the same characters: each is broken, no character is measured twice.
    QStringList words{QStringLiteral("abba"), QStringLiteral("cab"), QStringLiteral("dad"),
                      QString::fromUtf8("\xf0\x9f\x98\x80")};
    for (int cell = 0; cell < 40; ++cell) {
        words.move(0, cell % 4);
        GridText::drawWrapped(p, widths, words.join(QString(1 + cell / 4, u' ')), 4, 16 + cell % 10 * 18, 20, 200);
    }
    EXPECT_EQ(widths.broken(), 40);
    EXPECT_EQ(widths.measured(), 6) << "a, b, c, d, the blank and the emoji";
}

TEST(GridWrap, NothingForNoRoom) {
    const QFont font = GridText::controlFont(QStringLiteral("SmallSystem"), 0, false);
    GridText::WrapCache widths(font);
    QImage img = canvas();
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    GridText::drawWrapped(p, widths, QStringLiteral("text"), 4, 16, 0, 200);
    GridText::drawWrapped(p, widths, QStringLiteral("text"), 4, 16, -5, 200);
    GridText::drawWrapped(p, widths, QStringLiteral("text"), 4, 16, 50, 4);  // its top is below the stop
    p.end();
    EXPECT_TRUE(img == canvas());
    EXPECT_EQ(widths.measured(), 0);
}

}  // namespace
