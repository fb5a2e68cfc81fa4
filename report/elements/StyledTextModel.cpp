/*
 * Takes a document apart into paragraphs of text entries with their fonts, then fills lines of a
 * given width from them. Each entry shares a plain copy of its style run, and the address of that
 * copy serves as the run's identity, both when blanks are joined to an entry and when the caller
 * picks a measuring table. The wrap works mostly on estimated widths and measures exactly only
 * where an estimate cannot decide. Lines and alignments are added together, so their indexes
 * match.
 */
#include "report/elements/StyledTextModel.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "report/elements/TextElementAdvance.h"

#include <QRegularExpression>

namespace {

std::shared_ptr<const ReportStyleRun> ReportStyleRunOf(const FTStyleRun& item) {
    auto run = std::make_shared<ReportStyleRun>();
    run->FontName = item.font();
    run->Size = double(item.fontSize());
    run->Bold = item.bold;
    run->Italic = item.italic;
    run->Underline = item.underline;
    run->TextColor = item.textColor;
    return run;
}

bool StyledTextIsBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

QByteArray StyledText_PrepareRtf(const QByteArray& rtf) {
    // The first mark may not be the tail of an escaped backslash ("\\par" is text), the
    // second must end where its word ends ("\pard" is another word).
    static const QRegularExpression twoMarks(
        QStringLiteral(R"((?<!\\)((?:\\\\)*)\\par\\par(?![A-Za-z]))"));
    // Latin-1 keeps each byte as one character, there and back. Of three marks in a row only the
    // first two are parted: \par\par\par becomes \par  \par\par. In RTF the first blank merely
    // ends the control word and the second is text, so the paragraph between the marks is no
    // longer empty.
    QString text = QString::fromLatin1(rtf);
    text.replace(twoMarks, QStringLiteral(R"(\1\par  \par)"));
    return text.toLatin1();
}

std::vector<StyledTextParagraph> StyledText_Paragraphs(const FTDocument& document) {
    std::vector<StyledTextParagraph> paragraphs;
    const FTInt count = document.getParagraphCount();
    if (count == 0)
        return paragraphs;

    // The text's last style run, which blank paragraphs are shown in.
    std::shared_ptr<const ReportStyleRun> lastRun;
    // Searches from the end, so the first run met is the text's last one, even if that run has no
    // text.
    for (FTInt p = count - 1; p >= 0 && !lastRun; --p) {
        const auto paragraph = document.getParagraph(p);
        for (FTInt i = paragraph->getItemCount() - 1; i >= 0 && !lastRun; --i)
            if (const auto* run = dynamic_cast<const FTStyleRun*>(paragraph->getItem(i).get()))
                lastRun = ReportStyleRunOf(*run);
    }
    // A document without any style run falls back to the default values of ReportStyleRun.
    if (!lastRun)
        lastRun = std::make_shared<ReportStyleRun>();

    // More than one paragraph counts as text even if all are empty: two empty paragraphs give two
    // blank lines, a single empty one gives none.
    bool anyText = count > 1;
    for (FTInt p = 0; p < count; ++p) {
        const auto paragraph = document.getParagraph(p);
        StyledTextParagraph out;
        out.alignment = int(paragraph->getAlignment());
        QString whole;
        std::shared_ptr<const ReportStyleRun> current;
        for (FTInt i = 0; i < paragraph->getItemCount(); ++i) {
            const auto item = paragraph->getItem(i);
            if (const auto* run = dynamic_cast<const FTStyleRun*>(item.get())) {
                // Set for a run without text too, so that a tab after it takes that run's font.
                current = ReportStyleRunOf(*run);
                if (!run->text.isEmpty())
                    out.entries.push_back({run->text, current});
                whole += run->text;
            } else if (item->getLength() > 0) {
                // A tab or an object: one blank, in the font of the run before it.
                if (!out.entries.empty() && out.entries.back().run == current)
                    out.entries.back().text += QLatin1Char(' ');
                else
                    out.entries.push_back({QStringLiteral(" "), current ? current : lastRun});
                whole += QLatin1Char(' ');
            }
        }
        anyText = anyText || !whole.isEmpty();
        // Drops whatever was gathered: a paragraph of three blanks or of one tab shrinks to a
        // single blank in the last run's font.
        if (StyledTextIsBlank(whole))
            out.entries = {{QStringLiteral(" "), lastRun}};
        paragraphs.push_back(std::move(out));
    }
    if (!anyText)
        paragraphs.clear();
    return paragraphs;
}

namespace {

// One line being filled, with the sum of its entries' widths.
struct StyledTextFill {
    StyledTextLines& out;
    int alignment = 0;
    std::vector<StyledTextEntry> line;
    double used = 0;

    void add(const QString& text, const std::shared_ptr<const ReportStyleRun>& run) { line.push_back({text, run}); }
    void finish() {
        // The clear() below is needed because a moved-from vector has no promised content.
        out.lines.push_back(std::move(line));
        out.alignments.push_back(alignment);
        line.clear();
        used = 0;
    }
};

}  // namespace

StyledTextLines StyledText_WrapLines(const std::vector<StyledTextParagraph>& paragraphs, double width,
                                     const StyledTextMeasure& measure) {
    StyledTextLines out;
    // Whether an estimate is too close to the room left to decide on.
    const auto close = [](double estimate, double room, double tolerance) {
        // With a room of 100 and a tolerance of 3, estimates above 97 and up to 103 are measured
        // exactly; others decide by themselves.
        return estimate > room - tolerance && estimate <= room + tolerance;
    };
    for (const StyledTextParagraph& paragraph : paragraphs) {
        StyledTextFill fill{out, paragraph.alignment};
        for (const StyledTextEntry& entry : paragraph.entries) {
            // Use this reference only until the next call of measure, which may replace the table
            // behind it.
            TextAdvanceTable& meter = measure(*entry.run);
            // The tolerance is 1 pixel plus a fiftieth of a blank per character: a blank of 5 and
            // 40 characters give 5.
            const double perCharacter = meter.blank() / 50;
            double entryWidth = meter.estimate(entry.text);
            if (close(entryWidth, width - fill.used, 1.0 + perCharacter * double(entry.text.size())))
                entryWidth = meter.exact(entry.text);
            if (width >= fill.used + entryWidth) {
                fill.add(entry.text, entry.run);
                fill.used += entryWidth;
                continue;
            }
            // Field by field: pendingWidth is exact after a whole measure, else the estimate
            // since; a candidate close to the room left is measured whole.
            const QStringList fields = entry.text.split(QLatin1Char(' '));
            QString pending;
            double pendingWidth = 0;
            qsizetype estimated = 0;
            for (qsizetype l = 0; l < fields.size(); ++l) {
                const QString addition = l == 0 ? fields.at(l) : QLatin1Char(' ') + fields.at(l);
                const QString candidate = pending + addition;
                double candidateWidth = pendingWidth + meter.estimate(addition);
                // The estimate of the addition knows nothing of the text before it, so the
                // adjustment at the seam is added here.
                if (!pending.isEmpty() && !addition.isEmpty())
                    candidateWidth += meter.pair(pending.back(), addition.front());
                const qsizetype candidateEstimated = estimated + addition.size();
                const double room = width - fill.used;
                bool exact = false;
                if (close(candidateWidth, room, 1.0 + perCharacter * double(candidateEstimated))) {
                    candidateWidth = meter.exact(candidate);
                    exact = true;
                }
                if (room >= candidateWidth) {
                    pending = candidate;
                    pendingWidth = candidateWidth;
                    // After an exact measure the doubt starts again from zero, and the tolerance
                    // grows only with characters added since.
                    estimated = exact ? 0 : candidateEstimated;
                    continue;
                }
                fill.add(pending, entry.run);
                fill.finish();
                // Taken without a test against the width. Each field is thus used up in one step,
                // and the loop ends even for a width of 0.
                pending = fields.at(l);
                pendingWidth = meter.estimate(pending);
                estimated = pending.size();
            }
            // The rest leaves the line open, so the next entry of the paragraph goes on right
            // behind it.
            if (!pending.isEmpty()) {
                fill.add(pending, entry.run);
                fill.used += pendingWidth;
            }
        }
        fill.finish();
    }
    return out;
}
