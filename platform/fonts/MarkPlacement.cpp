#include "platform/fonts/MarkPlacement.h"

#include <QGlyphRun>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/fonts/FontSubset.h"

namespace {

// A base glyph and the marks after it, in the order the text is read, known by their glyphs;
// for each mark its place from the base's, in the face's units, y upwards.
using MarkGroups = QHash<QList<quint32>, QList<QPointF>>;

// Walks glyphs in reading order as groups of a base and its marks: done(key, indexes) for
// each group that holds a mark. A mark before any base belongs to none.
template <typename IsMark, typename Done>
void markGroupsWalk(const std::vector<quint32>& glyphs, const std::vector<size_t>& order, IsMark&& isMark,
                    Done&& done) {
    QList<quint32> key;
    std::vector<size_t> members;
    const auto flush = [&] {
        if (key.size() > 1) done(key, members);
        key.clear();
        members.clear();
    };
    for (const size_t k : order) {
        if (isMark(glyphs[k])) {
            if (key.isEmpty()) continue;
        } else {
            flush();
        }
        key.append(glyphs[k]);
        members.push_back(k);
    }
    flush();
}

// The groups of the text shaped by the face alone, at its own units.
MarkGroups markGroupsOf(const FontSubset::Face& face, const QString& text) {
    const std::vector<FontSubset::ShapedGlyph> shaped = FontSubset::shape(face, text);
    std::vector<quint32> glyphs;
    std::vector<QPointF> at;   // where each glyph is drawn, left to right as shaped
    glyphs.reserve(shaped.size());
    at.reserve(shaped.size());
    double cursor = 0;
    for (const FontSubset::ShapedGlyph& g : shaped) {
        glyphs.push_back(g.text.glyph);
        at.emplace_back(cursor + g.xOffset, g.yOffset);
        cursor += g.xAdvance;
    }
    // Reading order: a right-to-left run comes as it is seen, so it is turned about.
    std::vector<size_t> order(shaped.size());
    std::iota(order.begin(), order.end(), size_t(0));
    for (size_t i = 0; i < shaped.size();) {
        size_t j = i;
        while (j < shaped.size() && shaped[j].text.rightToLeft == shaped[i].text.rightToLeft) ++j;
        if (shaped[i].text.rightToLeft) std::reverse(order.begin() + qsizetype(i), order.begin() + qsizetype(j));
        i = j;
    }
    MarkGroups groups;
    markGroupsWalk(glyphs, order, [&](quint32 g) { return FontSubset::isMark(face, g); },
                   [&](const QList<quint32>& key, const std::vector<size_t>& members) {
                       if (groups.contains(key)) return;
                       QList<QPointF> offsets;
                       for (size_t m = 1; m < members.size(); ++m) offsets.append(at[members[m]] - at[members[0]]);
                       groups.insert(key, offsets);
                   });
    return groups;
}

}  // namespace

namespace MarkPlacement {

bool holdsMarks(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            return true;
    }
    return false;
}

void place(QList<QGlyphRun>& runs, const QString& text) {
    // Each face is shaped once for the whole text, whichever of its runs asks.
    std::vector<std::pair<std::shared_ptr<const FontSubset::Face>, MarkGroups>> shaped;
    for (QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        if (indexes.size() < 2 || FontSubset::isLastResort(raw) || raw.unitsPerEm() <= 0) continue;
        const std::shared_ptr<const FontSubset::Face> face = FontSubset::faceOf(raw);
        if (!face) continue;
        const std::vector<quint32> glyphs(indexes.cbegin(), indexes.cend());
        const auto isMark = [&](quint32 g) { return FontSubset::isMark(*face, g); };
        if (std::none_of(glyphs.begin(), glyphs.end(), isMark)) continue;
        auto known = std::find_if(shaped.begin(), shaped.end(), [&](const auto& s) { return s.first == face; });
        if (known == shaped.end()) known = shaped.insert(shaped.end(), {face, markGroupsOf(*face, text)});
        const MarkGroups& groups = known->second;
        // Qt gives a run's glyphs in reading order, right-to-left runs too.
        std::vector<size_t> order(glyphs.size());
        std::iota(order.begin(), order.end(), size_t(0));
        QList<QPointF> positions = run.positions();
        if (positions.size() != indexes.size()) continue;
        const double scale = raw.pixelSize() / raw.unitsPerEm();
        bool moved = false;
        markGroupsWalk(glyphs, order, isMark, [&](const QList<quint32>& key, const std::vector<size_t>& members) {
            const auto found = groups.constFind(key);
            if (found == groups.constEnd() || found->size() + 1 != qsizetype(members.size())) return;
            const QPointF base = positions[qsizetype(members[0])];
            for (size_t m = 1; m < members.size(); ++m) {
                const QPointF offset = found->at(qsizetype(m - 1));
                positions[qsizetype(members[m])] = base + QPointF(offset.x() * scale, -offset.y() * scale);
            }
            moved = true;
        });
        if (moved) run.setPositions(positions);
    }
}

}  // namespace MarkPlacement
