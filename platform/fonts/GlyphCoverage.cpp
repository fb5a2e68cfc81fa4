#include "platform/fonts/GlyphCoverage.h"

#include <QGlyphRun>
#include <QTextLayout>

#include "platform/fonts/FontSubset.h"

namespace {

// Distinct characters remembered before the memory starts again (a text of every character
// costs a question of Qt each time, never unbounded memory).
constexpr qsizetype kCoverageCharactersKept = 65536;
constexpr qsizetype kCoverageScriptsKept = 24;

}  // namespace

GlyphCoverage::GlyphCoverage(const QFont& font) : mFont(font), mPrimary(QRawFont::fromFont(font)) { mAscii.fill(-1); }

bool GlyphCoverage::isMissing(char32_t c) {
    if (c < 128 && mAscii[c] >= 0) return mAscii[c] == 1;
    if (c >= 128) {
        const auto known = mOthers.constFind(c);
        if (known != mOthers.constEnd()) return *known;
    }
    bool missing = false;
    // Blanks, controls and joiners draw nothing of their own.
    const QChar::Category category = QChar::category(c);
    if (c < 0x20 || category == QChar::Separator_Space || category == QChar::Other_Format ||
        category == QChar::Other_Control) {
        missing = false;
    } else if (mPrimary.isValid() && mPrimary.supportsCharacter(c)) {
        missing = false;
    } else {
        // The face Qt falls back to for the character, as it lays it out on the screen.
        QTextLayout layout(QString::fromUcs4(&c, 1), mFont);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        missing = true;
        if (line.isValid())
            for (const QGlyphRun& run : line.glyphRuns()) {
                const QList<quint32> glyphs = run.glyphIndexes();
                missing = FontSubset::isLastResort(run.rawFont()) || glyphs.isEmpty() || glyphs.first() == 0;
                break;
            }
    }
    if (c < 128) {
        mAscii[c] = missing ? 1 : 0;
    } else {
        if (mOthers.size() >= kCoverageCharactersKept) mOthers.clear();
        mOthers.insert(c, missing);
    }
    return missing;
}

void GlyphCoverage::add(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 128 && mAscii[c] == 0) continue;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!isMissing(c)) continue;
        ++mMissing;
        const QString script = FontSubset::scriptNameOf(c);
        if (!script.isEmpty() && mScripts.size() < kCoverageScriptsKept && !mScripts.contains(script)) mScripts << script;
    }
}
