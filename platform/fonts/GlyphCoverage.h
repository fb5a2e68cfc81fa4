#pragma once
// GlyphCoverage: counts the characters of texts that the screen shows as empty boxes in one
// font: those for which Qt finds no installed face (it falls back to drawing boxes) and
// those whose face has no glyph for them. Qt is asked once per character; a character met
// again costs a look-up (a table for ASCII). Characters are code points.

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QStringList>
#include <QStringView>
#include <array>

class GlyphCoverage {
public:
    explicit GlyphCoverage(const QFont& font);

    // Counts the characters of text shown as boxes.
    void add(QStringView text);
    qint64 missing() const { return mMissing; }
    // The scripts of the characters counted, by name, as met.
    const QStringList& scripts() const { return mScripts; }

private:
    bool isMissing(char32_t c);

    QFont mFont;
    QRawFont mPrimary;
    std::array<signed char, 128> mAscii;   // -1 not asked yet, 0 shown, 1 a box
    QHash<char32_t, bool> mOthers;
    qint64 mMissing = 0;
    QStringList mScripts;
};
