// The styled text of a report RTF element: the RTF as handed to the editor's document, the
// entries of its paragraphs, and the wrap of entries into lines.

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "report/elements/StyledTextModel.h"
#include "report/elements/TextElementAdvance.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The RTF passes through StyledText_PrepareRtf first, so the paragraphs already show the blanks
// put between adjacent marks. The document ends with this call; the result has to stand without
// it.
std::vector<StyledTextParagraph> styledParagraphsOf(const QByteArray& rtf) {
    FTHeadlessOwner owner(0);
    owner.getDoc()->setRTF(StyledText_PrepareRtf(rtf));
    return StyledText_Paragraphs(*owner.getDoc());
}

QStringList styledTextsOf(const std::vector<StyledTextEntry>& entries) {
    QStringList texts;
    for (const auto& e : entries)
        texts.append(e.text);
    return texts;
}

std::shared_ptr<const ReportStyleRun> styledRun(const char* font, double size, bool bold = false) {
    auto run = std::make_shared<ReportStyleRun>();
    run->FontName = QString::fromLatin1(font);
    run->Size = size;
    run->Bold = bold;
    return run;
}

// Ten element pixels a character, whatever the font: the cases read as counts.
TextAdvanceTable& styledTenPerCharacter(const ReportStyleRun&) {
    // Static because a reference to it is returned. One table can serve all styles only because
    // the width depends on the length alone.
    static TextAdvanceTable table([](const QString& text) { return 10.0 * text.size(); });
    return table;
}

}  // namespace

TEST(StyledTextModel, TwoBlanksGoBetweenTwoWholeParagraphMarks) {
    // A pair uses up both its marks: of three, the third stays alone; of four, nothing goes
    // between the second and the third. \pard is another control word and forms no pair, while
    // \par1 is still \par with a number. An odd number of backslashes before "par" leaves a mark.
    const struct {
        const char* rtf;
        const char* prepared;
    } cases[] = {
        {R"(a\par\par b)", R"(a\par  \par b)"},
        // Left to right, occurrences that do not overlap.
        {R"(\par\par\par)", R"(\par  \par\par)"},
        {R"(\par\par\par\par)", R"(\par  \par\par  \par)"},
        {R"(a\par\pard b)", R"(a\par\pard b)"},
        {R"(a\par\pard\par\par)", R"(a\par\pard\par  \par)"},
        // An escaped backslash followed by "par" is text, not a mark.
        {R"(a\\par\par b)", R"(a\\par\par b)"},
        {R"(a\\\par\par b)", R"(a\\\par  \par b)"},
        {R"(a\par\par1)", R"(a\par  \par1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StyledText_PrepareRtf(c.rtf), QByteArray(c.prepared)) << c.rtf;
}

TEST(StyledTextModel, ParagraphsAreTheirStyleRunsInOrder) {
    const auto paragraphs = styledParagraphsOf(
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}{\colortbl;\red255\green0\blue0;})"
        R"(\f0\fs20 plain {\b bold} plain\par\qc centred {\i\cf1 red}\par\par\ql\f1\fs28 big\par   \par})");
    // Five marks split the text into six paragraphs. The test stops on another count because the
    // lines below index up to 5.
    ASSERT_EQ(paragraphs.size(), 6u);

    EXPECT_EQ(styledTextsOf(paragraphs[0].entries), QStringList({"plain ", "bold", " plain"}));
    EXPECT_FALSE(paragraphs[0].entries[0].run->Bold);
    EXPECT_TRUE(paragraphs[0].entries[1].run->Bold);
    EXPECT_EQ(paragraphs[0].entries[0].run->FontName, "Arial");
    // \fs counts half points: 20 is size 10, the later 28 is size 14.
    EXPECT_EQ(paragraphs[0].entries[0].run->Size, 10.0);
    EXPECT_EQ(paragraphs[1].alignment, 2);
    EXPECT_EQ(styledTextsOf(paragraphs[1].entries), QStringList({"centred ", "red"}));
    EXPECT_TRUE(paragraphs[1].entries[1].run->Italic);
    EXPECT_EQ(paragraphs[1].entries[1].run->TextColor, Color(255, 0, 0));

    // Blank paragraphs (the empty one between two marks, one of blanks, the last one after
    // the closing mark) are one blank in the font of the text's last run.
    for (size_t blank : {2u, 4u, 5u}) {
        ASSERT_EQ(paragraphs[blank].entries.size(), 1u) << blank;
        EXPECT_EQ(paragraphs[blank].entries[0].text, " ") << blank;
        // Paragraph 2 stands before the switch to \f1\fs28, where Arial 10 is in force, and still
        // gets Times New Roman 14: the font comes from the end of the whole text, not from a
        // neighbour.
        EXPECT_EQ(paragraphs[blank].entries[0].run->FontName, "Times New Roman") << blank;
        EXPECT_EQ(paragraphs[blank].entries[0].run->Size, 14.0) << blank;
    }
    EXPECT_EQ(styledTextsOf(paragraphs[3].entries), QStringList({"big"}));
}

TEST(StyledTextModel, AnEmptyTextHasNoParagraph) {
    EXPECT_TRUE(styledParagraphsOf(R"({\rtf1\ansi })").empty());
    // One mark has an empty paragraph on either side, but no text and no mark give none rather
    // than one blank.
    EXPECT_EQ(styledParagraphsOf(R"({\rtf1\ansi \par})").size(), 2u);
}

TEST(StyledTextModel, WrapFillsLinesEntryByEntry) {
    const auto plain = styledRun("Arial", 10);
    const auto bold = styledRun("Arial", 10, true);
    struct Expected {
        QStringList texts;
        int alignment;
    };
    // Text that fills the width exactly fits: "ab cd" is 50 of 50. With two entries, "abcd" uses
    // 40 of 60 and "efg" would reach 70, so "" ends the line and "efg hi" fills the next with 60.
    // Two blanks in a row give the fields "ab", "" and "cd": "ab " reaches 30 of 30, and just the
    // blank at the break is lost.
    const struct {
        const char* name;
        std::vector<StyledTextParagraph> paragraphs;
        double width;
        std::vector<Expected> lines;
    } cases[] = {
        {"entries share a line while they fit",
         {{{{"ab ", plain}, {"cd", bold}, {" ef", plain}}, 0}},
         100,
         {{{"ab ", "cd", " ef"}, 0}}},
        {"an entry breaks at its blanks",
         {{{{"ab cd ef", plain}}, 3}},
         50,
         {{{"ab cd"}, 3}, {{"ef"}, 3}}},
        // The first word does not fit behind the line: an empty entry in its style ends it.
        {"a first word that does not fit",
         {{{{"abcd", plain}, {"efg hi", bold}}, 1}},
         60,
         {{{"abcd", ""}, 1}, {{"efg hi"}, 1}}},
        {"a field wider than the width stands alone",
         {{{{"ab abcdefgh cd", plain}}, 0}},
         50,
         {{{"ab"}, 0}, {{"abcdefgh"}, 0}, {{"cd"}, 0}}},
        // As the first word of the paragraph, an empty line precedes it.
        {"a first field wider than the width",
         {{{{"abcdefgh cd", plain}}, 0}},
         50,
         {{{""}, 0}, {{"abcdefgh"}, 0}, {{"cd"}, 0}}},
        // The break falls on the empty field after the trailing blank: nothing pending.
        {"a trailing blank at the break",
         {{{{"abcd ", plain}}, 0}},
         45,
         {{{"abcd"}, 0}, {{}, 0}}},
        {"two blanks in a row keep an empty field",
         {{{{"ab  cd", plain}}, 0}},
         30,
         {{{"ab "}, 0}, {{"cd"}, 0}}},
        {"each paragraph on a new line with its alignment",
         {{{{"ab", plain}}, 2}, {{{" ", plain}}, 0}, {{{"cd", bold}}, 3}},
         100,
         {{{"ab"}, 2}, {{" "}, 0}, {{"cd"}, 3}}},
    };
    for (const auto& c : cases) {
        const StyledTextLines wrapped = StyledText_WrapLines(c.paragraphs, c.width, styledTenPerCharacter);
        ASSERT_EQ(wrapped.lines.size(), c.lines.size()) << c.name;
        ASSERT_EQ(wrapped.alignments.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(styledTextsOf(wrapped.lines[i]), c.lines[i].texts) << c.name << " line " << i;
            EXPECT_EQ(wrapped.alignments[i], c.lines[i].alignment) << c.name << " line " << i;
        }
    }
    // The entries keep their runs: the empty entry that ends a line is in the bold run.
    const StyledTextLines wrapped =
        StyledText_WrapLines({{{{"abcd", plain}, {"efg hi", bold}}, 1}}, 60, styledTenPerCharacter);
    // Compares the pointers, not the styles: the wrapped entry must refer to the very run object
    // it was given.
    EXPECT_EQ(wrapped.lines[0][1].run, bold);
}

// With real fonts (kerning on), the estimates break where measuring every candidate does.
TEST(StyledTextModel, EstimatesBreakWhereWholeMeasuresDo) {
    const auto metricsOf = [](const char* family, int size, bool bold) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(size);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        return QFontMetricsF(font);
    };
    const QFontMetricsF sans = metricsOf("Liberation Sans", 10, false);
    const QFontMetricsF serif = metricsOf("Liberation Serif", 14, true);
    // The lambdas hold the metrics by reference, so sans and serif must outlive the tables. Both
    // tables stay in use over all rounds.
    TextAdvanceTable sansTable([&](const QString& t) { return sans.horizontalAdvance(t); });
    TextAdvanceTable serifTable([&](const QString& t) { return serif.horizontalAdvance(t); });
    const auto plain = styledRun("Liberation Sans", 10);
    const auto bold = styledRun("Liberation Serif", 14, true);
    // Bold alone picks the font, here and in the reference's w; a third style would need both
    // changed.
    const StyledTextMeasure tables = [&](const ReportStyleRun& run) -> TextAdvanceTable& {
        return run.Bold ? serifTable : sansTable;
    };
    // Every candidate measured whole (the same rules, no estimates).
    const auto reference = [&](const std::vector<StyledTextParagraph>& paragraphs, double width) {
        std::vector<QStringList> lines;
        for (const auto& paragraph : paragraphs) {
            QStringList line;
            double used = 0;
            for (const auto& entry : paragraph.entries) {
                const auto w = [&](const QString& t) { return (entry.run->Bold ? serif : sans).horizontalAdvance(t); };
                // An entry that fits whole is taken without looking at its blanks. The width used
                // carries over from entry to entry and starts at 0 with each paragraph and after
                // each break.
                if (width >= used + w(entry.text)) {
                    line << entry.text;
                    used += w(entry.text);
                    continue;
                }
                const QStringList fields = entry.text.split(QLatin1Char(' '));
                QString q;
                for (qsizetype l = 0; l < fields.size(); ++l) {
                    // The test is on l, not on an empty q: for " ef" the first field is empty, and
                    // the blank before "ef" must still be put back.
                    const QString candidate = l == 0 ? q + fields.at(l) : q + QLatin1Char(' ') + fields.at(l);
                    // Measures the joined text, since kerning can make it differ from the sum of
                    // its fields.
                    if (width >= used + w(candidate)) {
                        q = candidate;
                        continue;
                    }
                    // q goes in even when empty, which gives the "" at the end of a line whose
                    // next word did not fit.
                    line << q;
                    lines.push_back(line);
                    line.clear();
                    // The field that did not fit opens the next line without a test of its own, so
                    // one wider than the width stands alone there.
                    q = fields.at(l);
                    used = 0;
                }
                // After a break at a trailing blank q is empty and adds no entry; the paragraph
                // still closes its line below.
                if (!q.isEmpty()) {
                    line << q;
                    used += w(q);
                }
            }
            lines.push_back(line);
        }
        return lines;
    };
    const QStringList words = {"AVA", "To", "Yo,", "LT", "W.", "offi", "fi", "a", "Tabloria", "y'", "P."};
    // The fixed seed gives the same texts and widths on each run, so a reported round can be
    // repeated.
    QRandomGenerator random(54);
    for (int round = 0; round < 200; ++round) {
        std::vector<StyledTextParagraph> paragraphs(1);
        for (int e = 0; e < 4; ++e) {
            QStringList picked;
            for (int i = 0, n = 1 + int(random.bounded(12)); i < n; ++i)
                picked << words.at(random.bounded(int(words.size())));
            // Each entry ends in a blank, so its last field is empty and breaks can fall there.
            // Even entries are plain, odd ones bold.
            paragraphs[0].entries.push_back({picked.join(QLatin1Char(' ')) + QLatin1Char(' '), e % 2 ? bold : plain});
        }
        const double width = 40 + random.bounded(200);
        const StyledTextLines wrapped = StyledText_WrapLines(paragraphs, width, tables);
        std::vector<QStringList> got;
        for (const auto& line : wrapped.lines)
            got.push_back(styledTextsOf(line));
        EXPECT_EQ(got, reference(paragraphs, width)) << round << " at " << width;
    }
}
