#include "report/pdf/PDFShapedText.h"

#include <QGlyphRun>
#include <QSet>
#include <QTextLayout>
#include <algorithm>

#include "platform/fonts/FontSubset.h"
#include "platform/fonts/MarkPlacement.h"
#include "platform/fonts/PaintedLine.h"
#include "report/pdf/PDFObjects.h"

namespace {

// Words kept per font, and their characters; past either the font's words start again (a
// report of endless distinct or huge words costs one shaping per word, never unbounded
// memory).
constexpr qsizetype kShapedWordsKept = 50000;
constexpr qsizetype kShapedCharactersKept = 2 * 1024 * 1024;

// The characters of a right-to-left glyph in the order readers of the file put right: they
// turn a right-to-left run's characters about, a ligature's (lam-alef) with them.
QString shapedGlyphText(const QString& text, const FontSubset::GlyphText& g) {
    QString chars = text.mid(g.from, g.length);
    if (g.rightToLeft && chars.size() > 1) {
        const QList<uint> codes = chars.toUcs4();
        const QList<uint> reversed(codes.crbegin(), codes.crend());
        chars = QString::fromUcs4(reinterpret_cast<const char32_t*>(reversed.constData()), reversed.size());
    }
    return chars;
}

// The character at i, and in n how many UTF-16 units it takes.
char32_t shapedCodePointAt(const QString& text, qsizetype i, qsizetype& n) {
    n = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        n = 2;
        return QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
    }
    return text.at(i).unicode();
}

// Finds the characters behind the glyphs the font does not know yet: first through its
// character map (one character, one glyph), then by shaping the text with that font alone,
// which names the characters behind contextual forms and ligatures. A glyph neither way
// explains stands for no character.
void shapedLearnTexts(PdfGlyphFont& font, const QString& text, const std::vector<quint32>& glyphs) {
    QSet<quint32> wanted;
    for (quint32 g : glyphs)
        if (!font.knowsText(g)) wanted.insert(g);
    if (wanted.isEmpty()) return;
    const FontSubset::Face& face = font.face();
    for (qsizetype i = 0; i < text.size() && !wanted.isEmpty(); ++i) {
        qsizetype n = 1;
        const char32_t c = shapedCodePointAt(text, i, n);
        const quint32 g = FontSubset::glyphOf(face, c);
        if (g != 0 && wanted.remove(g)) font.setText(g, text.mid(i, n));
        i += n - 1;
    }
    if (!wanted.isEmpty())
        for (const FontSubset::GlyphText& t : FontSubset::glyphTexts(face, text))
            if (wanted.remove(t.glyph)) font.setText(t.glyph, shapedGlyphText(text, t));
    for (quint32 g : std::as_const(wanted)) font.setText(g, QString());
}

// How a font that cannot be embedded is named in the save's message (never Qt's last resort,
// which has no name to ask).
QString shapedLostFontName(const QRawFont& face) {
    return FontSubset::isPictureOnly(face) ? QStringLiteral("%1, pictures only").arg(face.familyName()) : face.familyName();
}

bool shapedIsMark(QChar::Direction d) { return d == QChar::DirNSM || d == QChar::DirBN; }

// The one character a base and a mark compose to (e and U+0307 to U+0117) when the face has
// it, which shaping then draws for the two; else 0. The base may itself be composed (a with
// U+0308, then U+0304): shaping composes a mark onto what the marks before it made.
char32_t shapedComposed(const FontSubset::Face& face, char32_t base, char32_t mark) {
    if (base == 0) return 0;
    const char32_t pair[2] = {base, mark};
    const QList<uint> composed = QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C).toUcs4();
    return composed.size() == 1 && FontSubset::glyphOf(face, composed.first()) != 0 ? char32_t(composed.first()) : 0;
}

// A box drawn from another face than the one whose glyph set its place is narrowed to that
// place (pixels of the layout size) where it is wider: the URW faces' empty .notdef is about
// half as wide as the box that stands for it, which would cover the next letter. A place of
// nothing (a mark set on its base) leaves the box as it is.
void shapedFitBox(PdfPlacedGlyph& g, double place, int pixels) {
    const double drawn = double(g.width) * pixels / 1000.0;
    if (place > 0 && drawn > place) g.scale = float(place / drawn);
}

// The advance of a glyph in a face Qt laid out with, in pixels of its size.
double shapedAdvanceOf(const QRawFont& face, quint32 glyph) {
    const QList<QPointF> advances = face.advancesForGlyphIndexes(QList<quint32>{glyph});
    return advances.isEmpty() ? 0.0 : advances.first().x();
}

}  // namespace

PdfLineLayout::FontCache& PdfLineLayout::cacheOf(const QFont& font) {
    const QString key = font.key();
    auto it = mFonts.find(key);
    if (it == mFonts.end()) {
        it = mFonts.insert(key, FontCache());
        it->primary = QRawFont::fromFont(font);
    }
    return *it;
}

QRawFont PdfLineLayout::faceFor(FontCache& cache, char32_t c, const QFont& font) {
    if (cache.primary.isValid() && cache.primary.supportsCharacter(c)) return cache.primary;
    const auto known = cache.faces.constFind(c);
    if (known != cache.faces.constEnd()) return *known;
    // Asked of Qt once: the face its fallback picks for the character in this font.
    QRawFont face = cache.primary;
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        const QList<QGlyphRun> runs = line.glyphRuns();
        if (!runs.isEmpty()) face = runs.first().rawFont();
    }
    cache.faces.insert(c, face);
    return face;
}

PdfLineLayout::CharFont PdfLineLayout::fontFor(FontCache& cache, char32_t c, const QFont& font,
                                               PdfResources& resources) {
    const auto known = cache.fonts.constFind(c);
    if (known != cache.fonts.constEnd()) return *known;
    const QRawFont face = faceFor(cache, c, font);
    CharFont answer;
    answer.font = resources.glyphFont(face);
    if (!answer.font && FontSubset::isLastResort(face)) {
        answer.why = Lost::NoFont;
    } else if (!answer.font) {
        answer.font = resources.replacementFont(face, c);
        if (!answer.font) {
            answer.why = Lost::Unembeddable;
            mLost.noteLostFont(shapedLostFontName(face));
        }
    }
    cache.fonts.insert(c, answer);
    return answer;
}

PdfGlyphFont* PdfLineLayout::visibleBoxFont(PdfGlyphFont* font, FontCache& cache, PdfResources& resources) {
    if (font && FontSubset::drawsGlyph(font->face(), 0)) return font;
    return boxFont(cache, resources);
}

PdfGlyphFont* PdfLineLayout::boxFont(FontCache& cache, PdfResources& resources) {
    if (!cache.boxAsked) {
        cache.box = resources.boxFont(cache.primary);
        cache.boxAsked = true;
    }
    return cache.box;
}

void PdfLineLayout::noteLostScripts(QStringView characters) {
    for (qsizetype i = 0; i < characters.size(); ++i) {
        char32_t c = characters[i].unicode();
        if (characters[i].isHighSurrogate() && i + 1 < characters.size() && characters[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(characters[i], characters[i + 1]);
            ++i;
        }
        mLost.noteScript(FontSubset::scriptNameOf(c));
    }
}

const PdfLineLayout::Word& PdfLineLayout::word(FontCache& cache, QStringView view, const QFont& font,
                                               PdfResources& resources) {
    const auto known = cache.words.find(view);
    if (known != cache.words.end()) return known->second;
    const QString text = view.toString();
    Word w;
    // Its direction, and whether the word-by-word layout follows it.
    bool hasL = false, hasR = false, hasNumber = false, onlyRight = true, onlyNumber = true;
    struct FaceRun {
        PdfGlyphFont* font;
        qsizetype from, length;
    };
    std::vector<FaceRun> faceRuns;
    qsizetype baseAt = -1;        // the last character that is no mark, where it starts
    char32_t baseCharacter = 0;
    // What shaping makes of the base and its marks before composedTo in the face of their run,
    // where it composes each onto it; 0 when not known (a mark it did not compose, or the run's
    // face changed under them). Marks are folded in only when a mark the face lacks asks, each
    // once.
    char32_t composedBase = 0;
    qsizetype composedTo = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        const char32_t c = shapedCodePointAt(text, i, n);
        const QChar::Direction d = QChar::direction(c);
        switch (d) {
        case QChar::DirL: hasL = true; break;
        case QChar::DirAL: w.arabic = true; [[fallthrough]];
        case QChar::DirR: hasR = true; break;
        case QChar::DirEN: hasNumber = true; break;
        case QChar::DirES: case QChar::DirET: case QChar::DirCS: break;
        case QChar::DirNSM: case QChar::DirBN: break;
        case QChar::DirWS: case QChar::DirON: break;
        default: w.wholeLine = true; break;   // embeddings, isolates, tabs, Arabic digits
        }
        if (c < 0x20 || c == 0x7F) w.wholeLine = true;
        if (QChar::hasMirrored(c)) w.mirrored = true;
        if (d != QChar::DirR && d != QChar::DirAL && !shapedIsMark(d)) onlyRight = false;
        if (d != QChar::DirEN && d != QChar::DirES && d != QChar::DirET && d != QChar::DirCS) onlyNumber = false;
        // Marks and joiners stay with the face of the character before them when it has them,
        // or when shaping composes the mark with its base and the marks before it into one
        // character the face has ("a", U+0308 and U+0304 only where it has U+01DF). A mark it
        // lacks otherwise is looked up as any character is; the face found takes the character
        // before it too when it has that one, so a base and its marks are shaped in one face.
        PdfGlyphFont* markFont = nullptr;
        const bool mark = shapedIsMark(d) && !faceRuns.empty();
        if (mark && d == QChar::DirNSM && faceRuns.back().font &&
            FontSubset::glyphOf(faceRuns.back().font->face(), c) == 0) {
            const FontSubset::Face& face = faceRuns.back().font->face();
            if (baseAt < faceRuns.back().from) composedBase = 0;
            for (qsizetype k = composedTo; k < i && composedBase != 0;) {
                qsizetype m = 1;
                composedBase = shapedComposed(face, composedBase, shapedCodePointAt(text, k, m));
                k += m;
            }
            composedBase = shapedComposed(face, composedBase, c);
            composedTo = i + n;
            if (composedBase == 0) markFont = fontFor(cache, c, font, resources).font;
        }
        if (mark && !markFont) {
            faceRuns.back().length += n;
        } else if (mark) {
            composedBase = 0;
            composedTo = i + n;
            FaceRun& run = faceRuns.back();
            const bool takesBase = baseAt >= run.from && FontSubset::glyphOf(markFont->face(), baseCharacter) != 0;
            if (run.font == markFont) {
                run.length += n;
            } else if (takesBase) {
                run.length = baseAt - run.from;
                if (run.length == 0) faceRuns.pop_back();
                if (!faceRuns.empty() && faceRuns.back().font == markFont) faceRuns.back().length += i + n - baseAt;
                else faceRuns.push_back({markFont, baseAt, i + n - baseAt});
            } else {
                faceRuns.push_back({markFont, i, n});
            }
        } else {
            baseAt = i;
            baseCharacter = c;
            composedBase = c;
            composedTo = i + n;
            // A character without a font to embed is drawn as Qt draws it, on the whole line.
            PdfGlyphFont* glyphFont = fontFor(cache, c, font, resources).font;
            if (!glyphFont) w.wholeLine = true;
            if (!faceRuns.empty() && faceRuns.back().font == glyphFont) faceRuns.back().length += n;
            else faceRuns.push_back({glyphFont, i, n});
        }
        i += n - 1;
    }
    if (hasR) {
        w.direction = Direction::R;
        // A right-to-left word is set as one run of one face.
        if (hasL || !onlyRight || faceRuns.size() > 1) w.wholeLine = true;
    } else if (hasL) {
        w.direction = Direction::L;
    } else if (hasNumber) {
        w.direction = Direction::Number;
        if (!onlyNumber) w.wholeLine = true;
    } else {
        w.direction = Direction::Neutral;
    }
    if (!w.wholeLine) {
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : 1;
        double cursor = 0;
        for (const FaceRun& faceRun : faceRuns) {
            PdfGlyphFont* glyphFont = faceRun.font;
            const QString part = text.mid(faceRun.from, faceRun.length);
            const double scale = pixels / glyphFont->unitsPerEm();
            const std::vector<FontSubset::ShapedGlyph> shaped = FontSubset::shape(glyphFont->face(), part);
            // The first glyph of a cluster names its length; the others share it.
            QHash<qsizetype, qsizetype> clusterLengths;
            for (const FontSubset::ShapedGlyph& g : shaped)
                if (g.text.length > 0) clusterLengths.insert(g.text.from, g.text.length);
            for (const FontSubset::ShapedGlyph& g : shaped) {
                PdfPlacedGlyph placed;
                placed.font = glyphFont;
                placed.glyph = g.text.glyph;
                placed.textFrom = faceRun.from + g.text.from;
                placed.textLength = clusterLengths.value(g.text.from);
                placed.rightToLeft = g.text.rightToLeft;
                placed.x = cursor + g.xOffset * scale;
                placed.y = g.yOffset * scale;
                cursor += g.xAdvance * scale;
                if (placed.glyph == 0) placed.font = visibleBoxFont(glyphFont, cache, resources);
                placed.width = placed.font ? placed.font->use(placed.glyph) : 0;
                if (placed.glyph == 0) {
                    ++w.missing;
                    noteLostScripts(QStringView(part).mid(g.text.from, g.text.length));
                    if (!placed.font) continue;
                    if (placed.font != glyphFont) shapedFitBox(placed, g.xAdvance * scale, int(pixels));
                } else if (!glyphFont->knowsText(placed.glyph)) glyphFont->setText(placed.glyph, shapedGlyphText(part, g.text));
                w.glyphs.push_back(placed);
            }
        }
        w.advance = cursor;
    }
    cache.characters += text.size();
    return cache.words.emplace(text, std::move(w)).first->second;
}

bool PdfLineLayout::layOutByWords(const QString& line, const QFont& font, PdfResources& resources,
                                  std::vector<PdfPlacedGlyph>& out, double& width, qint64& missing) {
    FontCache& cache = cacheOf(font);
    if (qsizetype(cache.words.size()) >= kShapedWordsKept || cache.characters >= kShapedCharactersKept) {
        cache.words.clear();
        cache.characters = 0;
    }
    // The words and each blank, in logical order.
    std::vector<const Word*>& words = mLineWords;
    std::vector<qsizetype>& starts = mLineWordStarts;
    words.clear();
    starts.clear();
    const Word* blank = &word(cache, u" ", font, resources);
    const QStringView text(line);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u' ') continue;
        if (i > start) {
            words.push_back(&word(cache, text.mid(start, i - start), font, resources));
            starts.push_back(start);
        }
        if (i < text.size()) {
            words.push_back(blank);
            starts.push_back(i);
        }
        if (!words.empty() && words.back()->wholeLine) return false;
        start = i + 1;
    }
    for (const Word* w : words)
        if (w->wholeLine) return false;
    const size_t n = words.size();
    // The bidirectional algorithm for a left-to-right line, word by word. Numbers take the
    // type of the last strong word before them: after Arabic letters Arabic numbers, after
    // left-to-right text left-to-right, after other right-to-left letters European numbers.
    enum Type { L, R, AN, EN, N };
    std::vector<Type> type(n);
    Type lastStrong = L;
    bool lastArabic = false;
    for (size_t i = 0; i < n; ++i) {
        switch (words[i]->direction) {
        case Direction::L: type[i] = lastStrong = L; break;
        case Direction::R:
            type[i] = lastStrong = R;
            lastArabic = words[i]->arabic;
            break;
        case Direction::Number: type[i] = lastStrong == L ? L : (lastArabic ? AN : EN); break;
        case Direction::Neutral: type[i] = N; break;
        }
    }
    // Neutrals between two of one direction take it (numbers count as right-to-left), others
    // the line's; blanks at the end stay left-to-right.
    for (size_t i = 0; i < n; ++i) {
        if (type[i] != N) continue;
        size_t j = i;
        while (j < n && type[j] == N) ++j;
        const Type before = i == 0 ? L : (type[i - 1] == L ? L : R);
        const Type after = j == n ? L : (type[j] == L ? L : R);
        const Type resolved = before == after ? before : L;
        for (size_t k = i; k < j; ++k) type[k] = resolved;
        i = j - 1;
    }
    std::vector<int> level(n);
    int highest = 0;
    for (size_t i = 0; i < n; ++i) {
        level[i] = type[i] == R ? 1 : (type[i] == AN || type[i] == EN) ? 2 : 0;
        if (words[i]->direction == Direction::Neutral && level[i] % 2 == 1 && words[i]->mirrored) return false;
        highest = std::max(highest, level[i]);
    }
    for (size_t i = n; i > 0 && words[i - 1]->direction == Direction::Neutral; --i) level[i - 1] = 0;
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    for (int at = highest; at >= 1; --at) {
        size_t i = 0;
        while (i < n) {
            if (level[order[i]] < at) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < n && level[order[j]] >= at) ++j;
            std::reverse(order.begin() + qsizetype(i), order.begin() + qsizetype(j));
            i = j;
        }
    }
    double cursor = 0;
    for (size_t i : order) {
        const Word& w = *words[i];
        for (PdfPlacedGlyph g : w.glyphs) {
            g.x += cursor;
            if (g.textFrom >= 0) g.textFrom += starts[i];
            out.push_back(g);
        }
        missing += w.missing;
        cursor += w.advance;
    }
    width = cursor;
    return true;
}

void PdfLineLayout::layOutWithQt(const QString& line, const QFont& font, PdfResources& resources,
                                 std::vector<PdfPlacedGlyph>& out, double& width, qint64& missing) {
    QTextLayout layout(line, font);
    const QTextLine textLine = PaintedLine::layOut(layout);
    if (!textLine.isValid()) {
        width = 0;
        return;
    }
    const double ascent = textLine.ascent();
    const size_t first = out.size();
    bool withoutFont = false;
    QList<QGlyphRun> runs = textLine.glyphRuns();
    if (MarkPlacement::holdsMarks(line)) MarkPlacement::place(runs, line);
    for (const QGlyphRun& glyphRun : std::as_const(runs)) {
        QList<quint32> glyphs = glyphRun.glyphIndexes();
        QList<QPointF> positions = glyphRun.positions();
        if (glyphs.isEmpty()) continue;
        // A right-to-left run comes in logical order, right to left; it is written as it is
        // seen, left to right, the order readers of the file expect to turn about.
        if (glyphRun.isRightToLeft()) {
            std::reverse(glyphs.begin(), glyphs.end());
            std::reverse(positions.begin(), positions.end());
        }
        const QRawFont face = glyphRun.rawFont();
        PdfGlyphFont* glyphFont = resources.glyphFont(face);
        if (!glyphFont && !FontSubset::isLastResort(face)) {
            // A font with data that cannot be embedded (Type 1, colour pictures): each glyph
            // goes in from the face standing in for its character.
            placeReplacedRun(line, face, glyphs, positions, ascent, cacheOf(font), font, resources, out, missing);
            continue;
        }
        // Qt's boxes for a script no font covers: its glyphs are counted and drawn as the
        // line's own font draws a character it lacks, an empty box.
        const bool boxes = !glyphFont;
        if (boxes) {
            // Counted by character below: such a run also holds the blanks around them.
            withoutFont = true;
            glyphFont = boxFont(cacheOf(font), resources);
            if (!glyphFont) continue;
        }
        std::vector<quint32> used;
        used.reserve(size_t(glyphs.size()));
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            PdfPlacedGlyph g;
            g.font = glyphFont;
            g.glyph = boxes ? 0 : glyphs[i];
            g.x = positions[i].x();
            g.y = -(positions[i].y() - ascent);
            if (g.glyph == 0 && !boxes) {
                ++missing;
                g.font = visibleBoxFont(glyphFont, cacheOf(font), resources);
                if (!g.font) continue;
            }
            g.width = g.font->use(g.glyph);
            if (g.glyph == 0 && g.font != glyphFont) shapedFitBox(g, shapedAdvanceOf(face, 0), font.pixelSize());
            used.push_back(g.glyph);
            out.push_back(g);
        }
        shapedLearnTexts(*glyphFont, line, used);
    }
    width = textLine.naturalTextWidth();
    if (withoutFont) missing += charactersWithoutFont(line, font, resources);
    clusterWholeLine(line, out, first, withoutFont);
}

void PdfLineLayout::clusterWholeLine(const QString& line, std::vector<PdfPlacedGlyph>& out, size_t first,
                                     bool withoutFont) {
    // A left-to-right line gives itself back when its glyphs' characters, in the order
    // written, are the line. A reader turns right-to-left runs about by its own rules, so a
    // line holding one is taken as one cluster only when it holds a mark or a box: those
    // the turning does not give back.
    bool rightToLeft = false, marks = withoutFont;
    QString written;
    for (size_t i = first; i < out.size(); ++i) {
        if (out[i].glyph == 0) marks = true;
        written += out[i].font->textOf(out[i].glyph);
    }
    for (const QChar c : line) {
        const QChar::Direction d = c.direction();
        rightToLeft = rightToLeft || d == QChar::DirR || d == QChar::DirAL;
        marks = marks || c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining;
    }
    const bool givesLineBack = rightToLeft ? !marks : written == line;
    if (givesLineBack) return;
    for (size_t i = first; i < out.size(); ++i) {
        out[i].textFrom = 0;
        out[i].textLength = line.size();
        out[i].rightToLeft = false;
    }
}

qint64 PdfLineLayout::charactersWithoutFont(const QString& line, const QFont& font, PdfResources& resources) {
    FontCache& cache = cacheOf(font);
    qint64 count = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        qsizetype n = 1;
        if (fontFor(cache, shapedCodePointAt(line, i, n), font, resources).why == Lost::NoFont) {
            ++count;
            noteLostScripts(QStringView(line).mid(i, n));
        }
        i += n - 1;
    }
    return count;
}

void PdfLineLayout::placeReplacedRun(const QString& line, const QRawFont& face, const QList<quint32>& glyphs,
                                     const QList<QPointF>& positions, double ascent, FontCache& cache,
                                     const QFont& font, PdfResources& resources, std::vector<PdfPlacedGlyph>& out,
                                     qint64& missing) {
    // Such faces map one character to one glyph (a Type 1 font has no ligatures); the
    // character behind a glyph is found through the face's own character map. A glyph that
    // stands for several characters (a colour picture of an emoji sequence) has none.
    QHash<quint32, char32_t> characterOf;
    QString withoutGlyph;   // characters the face itself has no glyph for (boxes on the screen too)
    for (qsizetype i = 0; i < line.size(); ++i) {
        qsizetype n = 1;
        const char32_t c = shapedCodePointAt(line, i, n);
        const QList<quint32> own = face.glyphIndexesForString(line.mid(i, n));
        if (!own.isEmpty() && own.first() != 0 && !characterOf.contains(own.first())) characterOf.insert(own.first(), c);
        if (!own.isEmpty() && own.first() == 0) withoutGlyph += line.mid(i, n);
        i += n - 1;
    }
    PdfGlyphFont* box = nullptr;
    bool withoutGlyphNoted = false;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        PdfPlacedGlyph g;
        g.x = positions[i].x();
        g.y = -(positions[i].y() - ascent);
        if (glyphs[i] == 0) {
            // A box on the screen as well: no font has the character, whatever the face.
            ++missing;
            if (!withoutGlyphNoted) noteLostScripts(withoutGlyph);
            withoutGlyphNoted = true;
            if (!box) box = boxFont(cache, resources);
            if (!box) continue;
            g.font = box;
            g.width = box->use(0);
            shapedFitBox(g, shapedAdvanceOf(face, 0), font.pixelSize());
            out.push_back(g);
            continue;
        }
        const auto found = characterOf.constFind(glyphs[i]);
        const char32_t c = found == characterOf.constEnd() ? 0 : *found;
        const CharFont stand = c != 0 ? fontFor(cache, c, font, resources) : CharFont{nullptr, Lost::Unembeddable};
        if (stand.font) {
            g.font = stand.font;
            g.glyph = FontSubset::glyphOf(stand.font->face(), c);
            g.width = stand.font->use(g.glyph);
            if (g.glyph != 0 && !stand.font->knowsText(g.glyph)) stand.font->setText(g.glyph, QString::fromUcs4(&c, 1));
            out.push_back(g);
            continue;
        }
        ++missing;
        ++mLost.unembeddable;
        if (c != 0) noteLostScripts(QString::fromUcs4(&c, 1));
        else mLost.noteLostFont(shapedLostFontName(face));
        if (!box) box = boxFont(cache, resources);
        if (!box) continue;
        g.font = box;
        g.glyph = 0;
        g.width = box->use(0);
        shapedFitBox(g, shapedAdvanceOf(face, glyphs[i]), font.pixelSize());
        out.push_back(g);
    }
}

void PdfLineLayout::layOut(const QString& line, const QFont& font, PdfResources& resources,
                           std::vector<PdfPlacedGlyph>& out, double& width, qint64& missing) {
    out.clear();
    width = 0;
    qint64 lost = 0;
    if (layOutByWords(line, font, resources, out, width, lost)) {
        missing += lost;
        return;
    }
    out.clear();
    width = 0;
    layOutWithQt(line, font, resources, out, width, missing);
}

void pdfActualTexts(const QString& line, const std::vector<PdfPlacedGlyph>& glyphs, std::vector<int>& spanOf,
                    std::vector<QString>& texts) {
    spanOf.assign(glyphs.size(), -1);
    texts.clear();
    qsizetype spanEnd = -1;   // where the last span's characters end, while it may grow
    size_t i = 0;
    while (i < glyphs.size()) {
        const PdfPlacedGlyph& head = glyphs[i];
        size_t j = i + 1;
        while (j < glyphs.size() && glyphs[j].textFrom == head.textFrom && glyphs[j].textLength == head.textLength) ++j;
        if (head.textFrom < 0 || head.textFrom + head.textLength > line.size()) {
            spanEnd = -1;
            i = j;
            continue;
        }
        QString written;
        for (size_t k = i; k < j; ++k) written += glyphs[k].font->textOf(glyphs[k].glyph);
        FontSubset::GlyphText cluster;
        cluster.from = head.textFrom;
        cluster.length = head.textLength;
        cluster.rightToLeft = head.rightToLeft;
        if (written == shapedGlyphText(line, cluster)) {
            spanEnd = -1;
        } else {
            const QString text = line.mid(head.textFrom, head.textLength);
            if (spanEnd == head.textFrom && !head.rightToLeft) {
                texts.back() += text;
            } else {
                texts.push_back(text);
            }
            spanEnd = head.rightToLeft ? -1 : head.textFrom + head.textLength;
            for (size_t k = i; k < j; ++k) spanOf[k] = int(texts.size()) - 1;
        }
        i = j;
    }
}
