/*
 * Collects the names and counts of what a PDF shows differently from the screen and turns them
 * into one message. Names pass through a helper that keeps each list short and free of repeats,
 * while the counts are plain sums, so they stay exact after a list is full. Merging adds another
 * record into this one, and the message is built from the current state without changing it.
 */
#include "report/pdf/PdfLostText.h"

namespace {

// Notes are few (fonts, scripts); past this many a list stops growing.
constexpr qsizetype kLostTextNamesKept = 24;

// Order is that of first arrival; a 25th different name is dropped silently. The comparison is
// case-sensitive.
void lostTextAdd(QStringList& list, const QString& name) {
    if (name.isEmpty() || list.size() >= kLostTextNamesKept || list.contains(name)) return;
    list.append(name);
}

}  // namespace

void PdfLostText::noteScript(const QString& name) { lostTextAdd(scripts, name); }

void PdfLostText::noteLostFont(const QString& name) { lostTextAdd(lostFonts, name); }

void PdfLostText::noteReplacement(const QString& replaced, const QString& by) {
    if (replaced.isEmpty() || by.isEmpty()) return;
    // Names differing only in case count as the same family, so the text does not read as a font
    // replaced by itself.
    lostTextAdd(replacements, replaced.compare(by, Qt::CaseInsensitive) == 0
                                  ? QStringLiteral("%1 by its embeddable version").arg(replaced)
                                  : QStringLiteral("%1 by %2").arg(replaced, by));
}

void PdfLostText::merge(const PdfLostText& other) {
    boxes += other.boxes;
    unembeddable += other.unembeddable;
    for (const QString& s : other.scripts) noteScript(s);
    for (const QString& f : other.lostFonts) noteLostFont(f);
    // These entries are finished phrases already, so they bypass noteReplacement, which would wrap
    // them again.
    for (const QString& r : other.replacements) lostTextAdd(replacements, r);
}

QString PdfLostText::message() const {
    QStringList parts;
    if (!replacements.isEmpty())
        parts << QStringLiteral("Fonts that cannot be embedded were replaced in the PDF: %1.")
                     .arg(replacements.join(QStringLiteral("; ")));
    // unembeddable is a part of boxes: 5 boxes with 2 unembeddable leave 3 without any glyph.
    const qint64 withoutGlyph = boxes - unembeddable;
    const QString inScripts = scripts.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(scripts.join(QStringLiteral(", ")));
    if (withoutGlyph > 0 && unembeddable > 0) {
        // Each arg call fills the lowest marker left, so the calls must follow the numbering.
        parts << QStringLiteral("%1 character(s) have no glyph in the installed fonts%2, and %3 are only in fonts that "
                                "cannot be embedded (%4); they show as empty boxes.")
                     .arg(boxes - unembeddable)
                     .arg(inScripts)
                     .arg(unembeddable)
                     .arg(lostFonts.join(QStringLiteral(", ")));
    } else if (withoutGlyph > 0) {
        parts << QStringLiteral("%1 character(s) have no glyph in the installed fonts%2; they show as empty boxes.")
                     .arg(withoutGlyph)
                     .arg(inScripts);
    } else if (unembeddable > 0) {
        parts << QStringLiteral("%1 character(s)%2 are only in fonts that cannot be embedded (%3), and no font that can "
                                "has them; they show as empty boxes.")
                     .arg(unembeddable)
                     .arg(inScripts)
                     .arg(lostFonts.join(QStringLiteral(", ")));
    }
    return parts.join(u' ');
}
