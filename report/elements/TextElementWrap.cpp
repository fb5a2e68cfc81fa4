#include "report/elements/TextElementWrap.h"

#include "report/elements/TextElementAdvance.h"
#include "report/util/ReportRun.h"

#include <QRegularExpression>

// Measuring: the wrap keeps the width of the current line ("current width"), exact after a
// whole measure, else an estimate: the last exact width plus the estimates of the pieces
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

// Wraps one paragraph; false when the height limit stopped it, with `restStart` the
// position in the paragraph where the text that found no room begins.
bool TextWrapParagraph(TextWrapState& st, const QString& paragraph, qsizetype& restStart) {
    QStringList fields;
    std::vector<qsizetype> starts;
    TextWrapFields(paragraph, fields, starts);
    const qsizetype m = fields.size();
    const double W = st.limits.wrapWidth;

    QString current;
    qsizetype currentStart = 0;
    double currentWidth = 0;   // exact after a whole measure, else an estimate
    qsizetype estimated = 0;   // characters estimated since the last whole measure

    auto heightExceeded = [&] {
        if (!st.limits.limitHeight)
            return false;
        return double(st.result.lines.size()) * st.limits.lineHeight + st.limits.ascent >
               st.limits.heightLimit;
    };

    for (qsizetype j = 0; j <= m; ++j) {
        const QString field = j < m ? fields.at(j) : QString();
        const QString piece = j > 0 ? QLatin1Char(' ') + field : field;
        const QString candidate = current + piece;
        double candidateWidth = currentWidth + st.meter.estimate(piece);
        if (!current.isEmpty() && !piece.isEmpty())
            candidateWidth += st.meter.pair(current.back(), piece.front());
        const qsizetype candidateEstimated = estimated + piece.size();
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
                    restStart = currentStart;
                    return false;
                }
            } else {
                // The paragraph's first word alone is wider than W: it stays pending
                // and goes out as a line of its own with the next break.
                current = candidate;
                currentWidth = candidateWidth;
                estimated = exact ? 0 : candidateEstimated;
            }
            continue;
        }
        current = candidate;
        currentWidth = candidateWidth;
        estimated = exact ? 0 : candidateEstimated;
        if (j == m) {
            st.result.lines.append(TextWrapTrimRight(current));
            current.clear();
            currentStart = paragraph.size();
            if (heightExceeded()) {
                restStart = currentStart;
                return false;
            }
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
        qsizetype restStart = 0;
        if (TextWrapParagraph(st, paragraphs.at(p), restStart))
            continue;
        // What found no room: the rest of this paragraph, then every paragraph after it.
        st.result.fitted = false;
        QStringList missing;
        const QString rest = paragraphs.at(p).mid(restStart);
        if (!rest.isEmpty())
            missing.append(rest);
        for (qsizetype q = p + 1; q < paragraphs.size(); ++q)
            missing.append(paragraphs.at(q));
        st.result.missingText = missing.join(ReportEndOfLine());
        break;
    }
    return st.result;
}
