#pragma once
// Lines of text laid out for the PDF writer as Qt lays them out in the preview: the font Qt
// picks for each character (its fallback fonts included), shaped, in the order the line is
// seen. Two ways to the same glyphs:
//
// - word by word: the line is cut at its blanks; each word is shaped once per document and
//   font (HarfBuzz on the faces Qt picked, the character-to-face choice asked of Qt once per
//   character) and kept; the words are then set in the order the bidirectional algorithm
//   gives for a left-to-right line (right-to-left words, numbers after Arabic letters, the
//   blanks between them), so a long report lays out each of its words once;
// - the whole line through QTextLayout, for what the first way does not follow: explicit
//   direction marks, a word that mixes directions or faces in a right-to-left run, tabs and
//   other control characters, mirrored brackets inside a right-to-left run.
//
// Positions are in pixels of the layout size from the line's left end on its baseline, y
// upwards. The characters behind each glyph go to its font as the glyph is first met; a
// glyph also names the characters of its cluster, so the writer can tell where the glyphs'
// own characters do not give the text back (a vowel sign drawn before its consonant, a glyph
// first met for other characters) and write the cluster's text beside them. The whole-line
// layout knows no clusters: a line it sets whose glyphs do not give it back in order is one
// cluster.

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <unordered_map>
#include <vector>

#include "report/pdf/PdfLostText.h"

class PdfGlyphFont;
class PdfResources;

struct PdfPlacedGlyph {
    PdfGlyphFont* font = nullptr;
    quint32 glyph = 0;
    double x = 0, y = 0;
    float width = 0;   // in the font, thousandths of the size
    // Drawn narrowed to this share of its width: a box of another face than the one that set
    // its place, fitted to that place (the .notdef of the URW faces is narrower and empty).
    float scale = 1;
    // The characters of the glyph's cluster, line.mid(textFrom, textLength), shared by every
    // glyph of it; textFrom -1: the glyph's own characters in its font serve.
    qsizetype textFrom = -1;
    qsizetype textLength = 0;
    bool rightToLeft = false;   // shaped in a right-to-left run
};

// Where the glyphs of a laid-out line do not give its text back: for each glyph the index of
// its span in texts, -1 for none; texts holds each span's characters. A span is a cluster
// whose glyphs' characters, in the order written, are not the cluster's (neighbouring
// left-to-right clusters share one span).
void pdfActualTexts(const QString& line, const std::vector<PdfPlacedGlyph>& glyphs, std::vector<int>& spanOf,
                    std::vector<QString>& texts);

class PdfLineLayout {
public:
    // The glyphs of the line in the font (a pixel size), and its width in pixels. A face Qt
    // picks that cannot be embedded is replaced, character by character, by the nearest
    // installed face that can (PdfResources::replacementFont); what no face can give is drawn
    // as a box that shows (a .notdef that draws, boxFont) and counted in missing (lost() says
    // which scripts and fonts); such a box takes the place the layout gave the glyph it stands
    // for, narrowed to it where it is wider. A combining mark the face of its base lacks is
    // looked up as any other character.
    void layOut(const QString& line, const QFont& font, PdfResources& resources,
                std::vector<PdfPlacedGlyph>& out, double& width, qint64& missing);

    // The two ways on their own (for their tests): word by word (false when the line asks
    // for the whole-line layout), and the whole line through QTextLayout.
    bool layOutByWords(const QString& line, const QFont& font, PdfResources& resources,
                       std::vector<PdfPlacedGlyph>& out, double& width, qint64& missing);
    void layOutWithQt(const QString& line, const QFont& font, PdfResources& resources,
                      std::vector<PdfPlacedGlyph>& out, double& width, qint64& missing);

    // What the lines laid out so far lost to boxes, beside their count: how many only for a
    // font that cannot be embedded, the scripts and those fonts.
    const PdfLostText& lost() const { return mLost; }

private:
    enum class Direction { L, R, Number, Neutral };
    // Why a character has no font to embed: Qt has no font for it (its last resort draws a
    // box), or Qt's font for it cannot be embedded and no installed face that can has it.
    enum class Lost { None, NoFont, Unembeddable };
    struct CharFont {
        PdfGlyphFont* font = nullptr;   // null: drawn as a box
        Lost why = Lost::None;
    };
    struct Word {
        std::vector<PdfPlacedGlyph> glyphs;   // from the word's left end
        double advance = 0;
        Direction direction = Direction::Neutral;
        bool arabic = false;      // a right-to-left word of Arabic letters
        bool mirrored = false;    // holds a character that mirrors in a right-to-left run
        bool wholeLine = false;   // the word asks for the whole-line layout
        qint64 missing = 0;
    };
    // Words are looked up by a view of the line, without a copy.
    struct WordHash {
        using is_transparent = void;
        size_t operator()(QStringView text) const noexcept { return qHash(text); }
    };
    struct WordEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    // What is kept per font: Qt's face for each character met, and the words shaped.
    struct FontCache {
        QRawFont primary;
        QHash<char32_t, QRawFont> faces;
        // The embedded font each character met is drawn with.
        QHash<char32_t, CharFont> fonts;
        // Node-based: a line holds on to its words while further words are added.
        std::unordered_map<QString, Word, WordHash, WordEqual> words;
        qsizetype characters = 0;   // of the words kept
        bool boxAsked = false;
        PdfGlyphFont* box = nullptr;   // boxFont's answer
    };
    const Word& word(FontCache& cache, QStringView text, const QFont& font, PdfResources& resources);
    // The face Qt draws a character with in the font.
    QRawFont faceFor(FontCache& cache, char32_t c, const QFont& font);
    // The embedded font a character is drawn with: that of Qt's face, else the face that
    // stands in for it.
    CharFont fontFor(FontCache& cache, char32_t c, const QFont& font, PdfResources& resources);
    // The font whose glyph 0 draws a visible box: the line's own font when its .notdef draws
    // one, else the nearest face whose .notdef does (PdfResources::boxFont).
    PdfGlyphFont* boxFont(FontCache& cache, PdfResources& resources);
    // The font whose glyph 0 stands for a character font lacks: font itself when its .notdef
    // draws, else boxFont.
    PdfGlyphFont* visibleBoxFont(PdfGlyphFont* font, FontCache& cache, PdfResources& resources);
    // Notes the scripts of characters drawn as boxes.
    void noteLostScripts(QStringView characters);
    // Places the glyphs of a Qt run whose face holds data that cannot be embedded: each drawn
    // with the face standing in for its character at Qt's place, or as a box.
    void placeReplacedRun(const QString& line, const QRawFont& face, const QList<quint32>& glyphs,
                          const QList<QPointF>& positions, double ascent, FontCache& cache, const QFont& font,
                          PdfResources& resources, std::vector<PdfPlacedGlyph>& out, qint64& missing);
    FontCache& cacheOf(const QFont& font);
    // Makes the glyphs laid out from `first` on one cluster of the whole line when their
    // characters, read in the order they are written, are not the line.
    static void clusterWholeLine(const QString& line, std::vector<PdfPlacedGlyph>& out, size_t first,
                                 bool withoutFont);
    // The characters of the line whose face Qt picks has no font to embed (Qt draws boxes).
    qint64 charactersWithoutFont(const QString& line, const QFont& font, PdfResources& resources);

    QHash<QString, FontCache> mFonts;
    PdfLostText mLost;
    std::vector<const Word*> mLineWords;
    std::vector<qsizetype> mLineWordStarts;   // where each word starts in the line
};
