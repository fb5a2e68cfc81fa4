/*
 * Lays one text out once, in the constructor, as a single unwrapped line, and answers all later
 * position questions from that layout. Callers speak in code points and Qt in QChar indexes, so
 * offsets pass through toUtf16 on the way in and fromUtf16 on the way out, both reading the table
 * mStarts. Without a valid line, positions and widths are 0 and the bands are empty.
 */
#include "formattedtext/FTRunLayout.h"

#include <QTextLayout>
#include <algorithm>

FTRunLayout::FTRunLayout(const QString& t, const QFont& font) : mText(t) {
    for (int i = 0; i < mText.size();) {
        // For a, a surrogate pair and b the table becomes 0, 1, 3, 4; a lone surrogate counts as
        // one code point.
        mStarts.push_back(i);
        i += (mText.at(i).isHighSurrogate() && i + 1 < mText.size() && mText.at(i + 1).isLowSurrogate()) ? 2 : 1;
    }
    mStarts.push_back(int(mText.size()));
    mLayout = std::make_unique<QTextLayout>(mText, font);
    // As QPainter::drawText lays a run out: one line, left-to-right paragraph direction.
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    mLayout->setTextOption(option);
    mLayout->setCacheEnabled(true);
    mLayout->beginLayout();
    QTextLine line = mLayout->createLine();
    // One column more than the text has QChars, so the line takes in the whole text.
    if (line.isValid()) line.setNumColumns(int(mText.size()) + 1);
    mLayout->endLayout();
}

FTRunLayout::~FTRunLayout() = default;

bool FTRunLayout::hasRightToLeft(QStringView text) {
    for (char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI: return true;
        default: break;
        }
    }
    return false;
}

int FTRunLayout::toUtf16(FTInt offset) const {
    // Offsets outside the text go to its nearest end; an empty text has the single entry 0.
    const FTInt k = std::clamp<FTInt>(offset, 0, FTInt(mStarts.size()) - 1);
    return mStarts[size_t(k)];
}

FTInt FTRunLayout::fromUtf16(int index) const {
    // The code point starting at or before index (a pair's second half maps to the pair).
    const auto it = std::upper_bound(mStarts.begin(), mStarts.end(), index);
    // With starts 0, 1, 3, 4, index 2 finds the entry 3 at place 2 and answers 1, the pair's own
    // offset.
    return std::max<FTInt>(FTInt(it - mStarts.begin()) - 1, 0);
}

double FTRunLayout::caretX(FTInt offset) const {
    const QTextLine line = mLayout->lineAt(0);
    if (!line.isValid()) return 0.0;
    return line.cursorToX(toUtf16(offset));
}

std::vector<std::pair<double, double>> FTRunLayout::bands(FTInt first, FTInt last) const {
    std::vector<std::pair<double, double>> spans;
    const QTextLine line = mLayout->lineAt(0);
    if (!line.isValid()) return spans;
    const FTInt count = FTInt(mStarts.size()) - 1;
    first = std::max<FTInt>(first, 1);
    last = std::min(last, count);
    for (FTInt k = first; k <= last; ++k) {
        // A character's two edges: where it begins and ends in its own direction.
        int at = toUtf16(k - 1);
        const double leading = line.cursorToX(&at, QTextLine::Leading);
        // Set again because cursorToX may move the position it is given.
        at = toUtf16(k - 1);
        const double trailing = line.cursorToX(&at, QTextLine::Trailing);
        spans.emplace_back(std::min(leading, trailing), std::max(leading, trailing));
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<double, double>> joined;
    for (const auto& s : spans) {
        // Gaps up to 0.5 count as touching: (0, 5), (5.3, 9), (12, 15) become (0, 9), (12, 15).
        if (!joined.empty() && s.first <= joined.back().second + 0.5) joined.back().second = std::max(joined.back().second, s.second);
        else joined.push_back(s);
    }
    return joined;
}

FTInt FTRunLayout::offsetAt(double x) const {
    const QTextLine line = mLayout->lineAt(0);
    if (!line.isValid()) return 0;
    return fromUtf16(line.xToCursor(x, QTextLine::CursorBetweenCharacters));
}

FTInt FTRunLayout::moveRight(FTInt offset) const {
    return fromUtf16(mLayout->rightCursorPosition(toUtf16(offset)));
}

FTInt FTRunLayout::moveLeft(FTInt offset) const {
    return fromUtf16(mLayout->leftCursorPosition(toUtf16(offset)));
}

double FTRunLayout::width() const {
    const QTextLine line = mLayout->lineAt(0);
    return line.isValid() ? line.naturalTextWidth() : 0.0;
}
