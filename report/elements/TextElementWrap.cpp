#include "report/elements/TextElementWrap.h"

#include "report/elements/TextElementAdvance.h"
#include "report/util/ReportRun.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

// Measuring: the wrap keeps the width of the current line ("current width"), exact after a
// whole measure, else an estimate: the last exact width plus the estimates of the additions
// appended since and the pair adjustments where they join. It measures the whole candidate
// line only when the estimate lies within a tolerance of W that grows with the characters
// estimated since the last whole measure, so every decision near the limit is made on a
// whole measure, as if every candidate had been measured.

namespace {

struct TextWrapState {
    const TextWrapLimits& limits;
    TextAdvanceTable& meter;
    double tolerancePerCharacter = 0;
    TextWrapResult result;
};

// The paragraph's fields at single blanks, with where each starts in it.
void TextWrapFields(const QString& paragraph, QStringList& fields, std::vector<qsizetype>& starts) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype blank = paragraph.indexOf(QLatin1Char(' '), start);
        starts.push_back(start);
        if (blank < 0) {
            fields.append(paragraph.mid(start));
            break;
        }
        fields.append(paragraph.mid(start, blank - start));
        start = blank + 1;
    }
}

QString TextWrapTrimRight(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

// The length of the longest front of `word` that fits W, ending at a grapheme boundary;
// at least the first grapheme. The estimate from the advances finds the neighbourhood, exact
// measures of short fronts settle it, so a word of any length costs a few measures a line.
qsizetype TextWrapFittingFront(TextWrapState& st, QStringView word) {
    const double W = st.limits.wrapWidth;
    double sum = 0;
    qsizetype guess = 0;
    QChar previous;
    while (guess < word.size()) {
        const QChar c = word.at(guess);
        // A character outside the Basic Multilingual Plane counts two blanks: a guess only.
        sum += c.isSurrogate() ? st.meter.blank() : st.meter.advance(c) + st.meter.pair(previous, c);
        if (sum > W)
            break;
        previous = c.isSurrogate() ? QChar() : c;
        ++guess;
    }
    // The boundaries up to a little past the guess; more when the guess was far too short.
    qsizetype reach = std::min(word.size(), 2 * guess + 16);
    for (;;) {
        std::vector<qsizetype> bounds;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word.left(reach).toString());
        for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary())
            bounds.push_back(b);
        // Where the front was cut off is no boundary of the word (it may split a pair).
        if (reach < word.size() && !bounds.empty())
            bounds.pop_back();
        if (bounds.empty()) {
            if (reach >= word.size())
                return word.size();
            reach = std::min(word.size(), 2 * reach);
            continue;
        }
        // The largest bound whose front fits; the first one always counts.
        size_t lo = 0;
        size_t hi = bounds.size();
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            if (st.meter.exact(word.left(bounds[mid]).toString()) <= W)
                lo = mid;
            else
                hi = mid;
        }
        if (hi < bounds.size() || reach >= word.size() || st.meter.exact(word.left(bounds[lo]).toString()) > W)
            return bounds[lo];
        reach = std::min(word.size(), 2 * reach);
    }
}

// Cuts `word` into runs that fit W while it is wider than W: each run but the last is a
// line of its own; the last stays in `word`, its width in `width` (an estimate when
// `estimatedCharacters` is not 0). False when the height limit stopped it, with `word` the
// part that found no room. A long rest is judged by its estimate, never shaped whole again,
// and by its front alone once that is surely past the line (a line of a word of megabytes
// costs the line, not the rest); the rest is cut from the word once, at the end.
bool TextWrapBreakWord(TextWrapState& st, QString& word, double& width, qsizetype& estimatedCharacters) {
    const double W = st.limits.wrapWidth;
    qsizetype from = 0;   // where the rest starts
    const auto done = [&](bool fitted) {
        if (from > 0)
            word = word.mid(from);
        return fitted;
    };
    for (;;) {
        const QStringView rest = QStringView(word).mid(from);
        const double tolerance = 1.0 + st.tolerancePerCharacter * double(rest.size());
        // A front already past W by more than its own tolerance: the rest is surely wider
        // than W (an estimate of the whole would be too; kerning takes back no line).
        const std::optional<double> estimate = st.meter.estimateWithin(rest, W, 1.0 + W, st.tolerancePerCharacter);
        width = estimate ? *estimate : W + tolerance + 1;
        estimatedCharacters = rest.size();
        if (width <= W - tolerance)
            return done(true);
        if (width <= W + tolerance) {
            width = st.meter.exact(rest.toString());
            estimatedCharacters = 0;
            if (width <= W)
                return done(true);
        }
        const qsizetype front = TextWrapFittingFront(st, rest);
        if (front >= rest.size())
            return done(true);
        st.result.lines.append(rest.left(front).toString());
        from += front;
        if (st.limits.limitHeight &&
            double(st.result.lines.size()) * st.limits.lineHeight + st.limits.ascent > st.limits.heightLimit)
            return done(false);
    }
}

// Wraps one paragraph; false when the height limit stopped it, with `rest` the text of the
// paragraph that found no room.
bool TextWrapParagraph(TextWrapState& st, const QString& paragraph, QString& rest) {
    QStringList fields;
    std::vector<qsizetype> starts;
    TextWrapFields(paragraph, fields, starts);
    const qsizetype m = fields.size();
    const double W = st.limits.wrapWidth;

    QString current;
    qsizetype currentStart = 0;
    double currentWidth = 0;   // exact after a whole measure, else an estimate
    qsizetype estimated = 0;   // characters estimated since the last whole measure
    const bool breaking = st.limits.breakLongWords && W > 0;

    // Breaks the word that opens the current line when it is wider than W; false when the
    // height limit stopped it (the rest is set).
    auto breakCurrent = [&](qsizetype j) {
        if (!breaking || current.isEmpty())
            return true;
        // Far enough inside W by its estimate: nothing to break.
        if (currentWidth <= W - (1.0 + st.tolerancePerCharacter * double(current.size())))
            return true;
        if (!TextWrapBreakWord(st, current, currentWidth, estimated)) {
            rest = current + (j + 1 < m ? paragraph.mid(starts[size_t(j + 1)] - 1) : QString());
            return false;
        }
        return true;
    };

    auto heightExceeded = [&] {
        if (!st.limits.limitHeight)
            return false;
        return double(st.result.lines.size()) * st.limits.lineHeight + st.limits.ascent >
               st.limits.heightLimit;
    };

    for (qsizetype j = 0; j <= m; ++j) {
        const QString field = j < m ? fields.at(j) : QString();
        const QString addition = j > 0 ? QLatin1Char(' ') + field : field;
        const QString candidate = current + addition;
        double candidateWidth = currentWidth + st.meter.estimate(addition);
        if (!current.isEmpty() && !addition.isEmpty())
            candidateWidth += st.meter.pair(current.back(), addition.front());
        const qsizetype candidateEstimated = estimated + addition.size();
        const double tolerance = 1.0 + st.tolerancePerCharacter * double(candidateEstimated);
        bool exact = false;
        if (candidateWidth > W - tolerance && candidateWidth <= W + tolerance) {
            candidateWidth = st.meter.exact(candidate);
            exact = true;
        }
        if (candidateWidth > W) {
            if (j > 0) {
                // The line before this field is finished; the field opens the next one.
                st.result.lines.append(TextWrapTrimRight(current));
                current = field;
                current.remove(QLatin1Char('^'));
                currentStart = j < m ? starts[size_t(j)] : paragraph.size();
                currentWidth = st.meter.estimate(current);
                estimated = current.size();
                if (heightExceeded()) {
                    rest = paragraph.mid(currentStart);
                    return false;
                }
                if (j < m && !breakCurrent(j))
                    return false;
            } else {
                // The paragraph's first word alone is wider than W: it stays pending
                // and goes out as a line of its own with the next break (or is broken).
                current = candidate;
                currentWidth = candidateWidth;
                estimated = exact ? 0 : candidateEstimated;
                if (!breakCurrent(j))
                    return false;
            }
            continue;
        }
        current = candidate;
        currentWidth = candidateWidth;
        estimated = exact ? 0 : candidateEstimated;
        if (j == m) {
            st.result.lines.append(TextWrapTrimRight(current));
            current.clear();
            if (heightExceeded())
                return false;
        }
    }
    return true;
}

}  // namespace

TextWrapResult TextElement_WrapLines(const QString& text, const TextWrapLimits& limits, TextAdvanceTable& meter) {
    TextWrapState st{limits, meter};
    if (text.isEmpty())
        return st.result;
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(lineEnds);
    // A fiftieth of a blank a character: far more than the shaping that pairs miss.
    st.tolerancePerCharacter = meter.blank() / 50;

    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QString rest;
        if (TextWrapParagraph(st, paragraphs.at(p), rest))
            continue;
        // What found no room: the rest of this paragraph, then every paragraph after it.
        st.result.fitted = false;
        QStringList missing;
        if (!rest.isEmpty())
            missing.append(rest);
        for (qsizetype q = p + 1; q < paragraphs.size(); ++q)
            missing.append(paragraphs.at(q));
        st.result.missingText = missing.join(ReportEndOfLine());
        break;
    }
    return st.result;
}
