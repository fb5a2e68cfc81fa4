#pragma once
// Where Qt draws the characters of one stretch of text in one font: the caret's x at every
// character boundary, the boundary nearest to an x, and the boundary one step to the
// left or right on screen. Style runs are drawn one by one, each with QPainter::drawText
// in a left-to-right paragraph, so a run holding right-to-left text (Arabic, Hebrew) is
// reordered by Qt within the run; this layout is built the same way, so the caret and
// hit tests agree with the drawing. Text holding no right-to-left character needs none
// of this: its characters stand in reading order and the prefix widths place them.
//
// Offsets are code points (0..length), as everywhere in the editor; steps and hit tests
// answer grapheme-cluster boundaries only (Qt's cursor positions).

#include "formattedtext/FTForward.h"

#include <QFont>
#include <QString>
#include <memory>
#include <vector>

class QTextLayout;

class FTRunLayout {
public:
    FTRunLayout(const QString& text, const QFont& font);
    ~FTRunLayout();
    FTRunLayout(const FTRunLayout&) = delete;
    FTRunLayout& operator=(const FTRunLayout&) = delete;

    // Whether the text holds a right-to-left character (or a right-to-left embedding).
    static bool hasRightToLeft(QStringView text);

    // The caret's x for the offset, from the text's left edge.
    double caretX(FTInt offset) const;
    // Where characters first..last (1-based) are drawn: the bands (left, right) they
    // cover, left to right, touching bands joined. Reordered text gives several bands.
    std::vector<std::pair<double, double>> bands(FTInt first, FTInt last) const;
    // The grapheme boundary nearest to x (from the text's left edge).
    FTInt offsetAt(double x) const;
    // The boundary one step right (left) on screen; the offset itself at that edge.
    FTInt moveRight(FTInt offset) const;
    FTInt moveLeft(FTInt offset) const;
    double width() const;

private:
    int toUtf16(FTInt offset) const;
    FTInt fromUtf16(int index) const;

    QString mText;
    std::unique_ptr<QTextLayout> mLayout;
    std::vector<int> mStarts;  // QChar index of each code point, then the text's size
};
