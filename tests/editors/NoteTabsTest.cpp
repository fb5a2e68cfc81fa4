// A note keeps the tabs of pasted rows in their runs (a row is one run, not a tab item and
// a run a cell), and shows, lays out, prints and writes them as tab items: every case is
// pasted into the note and into the same note holding tab items, and what each shows is
// compared (lines, their measures, the caret's place at every offset, the offset found
// across each line, the pixels drawn, the selection, the keys' moves and edits, XML, RTF).

#include "EditorsTestSupport.h"
#include "editors/FieldLook.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTTab.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <memory>
#include <random>
#include <typeinfo>

namespace {

// The note as it was: pasted tabs become tab items.
class TabItemsNote : public SimpleEditField {
public:
    bool keepsTabsInRuns() const override { return false; }
};

// A note as the Notes window makes and sizes it.
template <typename Field>
std::unique_ptr<CodeEditField> note(int width = 420) {
    auto field = std::make_unique<Field>();
    FieldLook look;
    look.bottomMargin = 0.06;
    look.tabStop = 0.5;
    FieldLooks::ApplyAndOpen(*field, look);
    field->resize(width, 255);
    field->show();
    return field;
}

void paste(CodeEditField& field, const QString& text) {
    QApplication::clipboard()->setText(text);
    field.editPasteAction();
    QApplication::processEvents();
}

QString kindOf(const std::shared_ptr<FTObject>& item) {
    if (!item) return QStringLiteral("-");
    return typeid(*item) == typeid(FTTab) ? QStringLiteral("T") : QStringLiteral("r");
}

// What the field shows of its text: each line's place and type, its items as shown (a tab
// with its width), its measures at two scales, the caret's place at every offset, the
// offset a click finds every few pixels across, the kind of item at each character.
QStringList shownLayout(CodeEditField& field) {
    QStringList out;
    const auto d = field.getDoc();
    for (FTInt i = 0; i < d->getParagraphCount(); ++i) {
        const auto p = d->getParagraph(i);
        out << QStringLiteral("paragraph %1: height %2").arg(i).arg(p->getHeight(true));
        for (FTInt k = 0; k < p->getLineCount(); ++k) {
            const auto l = p->getLine(k);
            QStringList caret, hits, kinds;
            for (FTInt c = 0; c <= l->getLength(); ++c) caret << QString::number(l->getCaretX(c, 1.0));
            for (int x = -2; x < int(l->getWidth(1.0)) + 12; x += 3) hits << QString::number(l->findOffset(x, 1.0));
            for (FTInt c = 0; c < l->getLength(); ++c) kinds << kindOf(l->getItemFromOffset(l->getParagraphOffset() + c));
            out << QStringLiteral("%1+%2 type %3 [%4] width %5/%6 height %7 ascent %8 %9%10 caret %11 hits %12 items %13")
                       .arg(l->getParagraphOffset())
                       .arg(l->getLength())
                       .arg(l->getLineType())
                       .arg(l->dump())
                       .arg(l->getWidth(1.0))
                       .arg(l->getWidth(2.0))
                       .arg(l->getHeight(1.0))
                       .arg(l->getAscent(1.0))
                       .arg(l->isEmpty(false) ? QStringLiteral("empty") : QStringLiteral("filled"))
                       .arg(l->hasTabs() ? QStringLiteral(" tabs") : QString())
                       .arg(caret.join(u','), hits.join(u','), kinds.join(QString()));
        }
    }
    return out;
}

// The selection bands the last drawing left on each line.
QStringList selectionBands(CodeEditField& field) {
    QStringList out;
    const auto d = field.getDoc();
    for (FTInt i = 0; i < d->getParagraphCount(); ++i)
        for (FTInt k = 0; k < d->getParagraph(i)->getLineCount(); ++k) {
            FTInt x = 0, y = 0, w = 0, h = 0;
            const bool any = d->getParagraph(i)->getLine(k)->getSelectionDimensions(x, y, w, h);
            out << (any ? QStringLiteral("%1,%2 %3x%4").arg(x).arg(y).arg(w).arg(h) : QStringLiteral("none"));
        }
    return out;
}

QImage drawn(CodeEditField& field) { return field.grab().toImage(); }

QString caretOf(CodeEditField& field) {
    const auto at = field.getDoc()->getInsertionOffset();
    return QStringLiteral("%1:%2").arg(at->paragraph).arg(at->offset);
}

// The x the caret stands at in the field as laid out now (its remembered column untouched).
double currentColumn(CodeEditField& field) {
    const auto caret = field.getDoc()->getInsertionPoint();
    const double remembered = caret->caretOffset;
    caret->calculateCaretOffset();
    const double now = caret->caretOffset;
    caret->caretOffset = remembered;
    return now;
}

// The caret's remembered column (Up and Down keep to it) is the same in both notes, but
// where the note of tab items took it from its lines as they were before an edit: the note
// takes it from the row as laid out after the edit, where the caret stands. Both then go
// on from where the caret stands, so that the keys after it move alike.
void expectColumnsAlike(CodeEditField& kept, CodeEditField& items, const QString& name) {
    const auto keptCaret = kept.getDoc()->getInsertionPoint(), itemsCaret = items.getDoc()->getInsertionPoint();
    if (keptCaret->caretOffset == itemsCaret->caretOffset) return;
    EXPECT_EQ(keptCaret->caretOffset, currentColumn(kept)) << name.toStdString();
    EXPECT_NE(itemsCaret->caretOffset, currentColumn(items)) << name.toStdString();
    keptCaret->caretOffset = itemsCaret->caretOffset = currentColumn(kept);
}

// Both notes show the same: layout, pixels (plain, with invisibles, with a selection that
// starts and ends inside rows), selection bands, XML and RTF.
void expectShownAlike(CodeEditField& kept, CodeEditField& items, const QString& name) {
    EXPECT_EQ(kept.text(), items.text()) << name.toStdString();
    EXPECT_EQ(shownLayout(kept), shownLayout(items)) << name.toStdString();
    EXPECT_TRUE(drawn(kept) == drawn(items)) << name.toStdString();
    EXPECT_EQ(kept.getDoc()->getXML(), items.getDoc()->getXML()) << name.toStdString();
    EXPECT_EQ(kept.getDoc()->getRTF(), items.getDoc()->getRTF()) << name.toStdString();
    for (CodeEditField* f : {&kept, &items}) f->ShowInvisibles = true;
    EXPECT_TRUE(drawn(kept) == drawn(items)) << name.toStdString() << " (invisibles)";
    const FTInt last = kept.getDoc()->getParagraphCount() - 1;
    for (CodeEditField* f : {&kept, &items}) f->selectSegment(0, 2, last, kept.getDoc()->getParagraph(last)->getLength() / 2);
    EXPECT_TRUE(drawn(kept) == drawn(items)) << name.toStdString() << " (selected)";
    EXPECT_EQ(selectionBands(kept), selectionBands(items)) << name.toStdString();
    for (CodeEditField* f : {&kept, &items}) {
        f->ShowInvisibles = false;
        f->deselectAll();
    }
}

struct Rows {
    const char* name;
    QString text;
};

const Rows kRows[] = {
    {"a spreadsheet's rows", QStringLiteral("1\tcustomer1\t12.50\topen\t2024-01-11\t7\tnorth\t1\titem1\tpaid\n"
                                            "2\tcustomer2\t13.25\tclosed\t2024-02-12\t14\tsouth\t2\titem2\tdue")},
    {"empty cells, tabs at both ends", QStringLiteral("\tleading\t\t\ttrailing\t\n\t\n\t\t\nx\t\ty")},
    {"a cell wider than the line", QStringLiteral("short\t") + QString(90, u'w') + QStringLiteral("\tafter\tend")},
    {"words that wrap inside cells", QStringLiteral("one two three four five six\tseven eight nine ten eleven twelve\t"
                                                     "thirteen fourteen fifteen sixteen seventeen")},
    {"spaces before and after tabs", QStringLiteral("a  \t  b \t\t  c   \t   ") + QString(60, u' ') + QStringLiteral("\td")},
    {"tabs past the line's end", QStringLiteral("abcdefghijklmnopqrstuvwxyz abcdefghij\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tz")},
    {"marks, pairs and right-to-left text", QStringLiteral("e\u0301te\u0301\t\U0001F600\U0001F601\t"
                                                           "\u0627\u0644\u0639\u0631\u0628\u064A\u0629\tend")},
    {"one row of many cells", QStringList(60, QStringLiteral("c")).join(u'\t')},
};

}  // namespace

TEST(NoteTabs, APastedRowIsOneRunWhoseTabsStayCharacters) {
    auto field = note<SimpleEditField>();
    paste(*field, QStringLiteral("1\tcustomer1\t12.50\n2\tcustomer2\t13.25"));
    const auto d = field->getDoc();
    for (FTInt i = 0; i < 2; ++i) {
        const auto p = d->getParagraph(i);
        ASSERT_EQ(p->getItemCount(), 1) << i;
        EXPECT_EQ(p->getItem(0)->getText(false), field->text().split(u'\n')[i]);
    }
    // A row too long to be laid out through its parts at every key keeps tab items.
    const QString longRow = QStringList(700, QStringLiteral("cell")).join(u'\t');
    paste(*field, QStringLiteral("\n") + longRow);
    EXPECT_EQ(d->getParagraph(2)->getItemCount(), 2 * 700 - 1);
    // A row of exactly the length that keeps its tabs in its run, and one a character longer.
    const QString row = QStringLiteral("1\tcustomer1\t12.50\t");
    const auto rowOf = [&](FTInt length) { return row + QString(length - row.size(), u'x'); };
    auto bound = note<SimpleEditField>();
    paste(*bound, rowOf(FTParagraph::kTabsInRunsUpTo) + u'\n' + rowOf(FTParagraph::kTabsInRunsUpTo + 1));
    EXPECT_EQ(bound->getDoc()->getParagraph(0)->getItemCount(), 1);
    EXPECT_EQ(bound->getDoc()->getParagraph(1)->getItemCount(), 7);
    // A row that grows past it by a paste without tabs takes its tabs out into items.
    field->setInsertionPoint(0, 3, true);
    paste(*field, QString(3000, u'x'));
    EXPECT_EQ(d->getParagraph(0)->getItemCount(), 5);
    EXPECT_EQ(d->getParagraph(1)->getItemCount(), 1);
}

TEST(NoteTabs, PastedRowsShowWhatTabItemsShow) {
    for (const Rows& rows : kRows)
        for (const int width : {420, 180}) {
            const QString name = QStringLiteral("%1 at %2").arg(QLatin1String(rows.name)).arg(width);
            auto kept = note<SimpleEditField>(width);
            auto items = note<TabItemsNote>(width);
            for (CodeEditField* f : {kept.get(), items.get()}) paste(*f, rows.text);
            expectShownAlike(*kept, *items, name);
            // After the width changes, and pasted on one line that does not wrap.
            for (CodeEditField* f : {kept.get(), items.get()}) {
                f->resize(width + 77, 255);
                QApplication::processEvents();
            }
            expectShownAlike(*kept, *items, name + QStringLiteral(", wider"));
            auto keptLine = note<SimpleEditField>(width);
            auto itemsLine = note<TabItemsNote>(width);
            for (CodeEditField* f : {keptLine.get(), itemsLine.get()}) {
                f->setSoftwrap(false, true);
                paste(*f, rows.text);
            }
            expectShownAlike(*keptLine, *itemsLine, name + QStringLiteral(", one line"));
        }
}

TEST(NoteTabs, RandomRowsShowWhatTabItemsShow) {
    const QStringList fragments{QStringLiteral("a"),      QStringLiteral("Word"), QStringLiteral(" "),
                             QStringLiteral("  "),     QStringLiteral("12.50"), QStringLiteral("\t"),
                             QStringLiteral("\t\t"),   QStringLiteral("e\u0301"), QStringLiteral("\U0001F600"),
                             QStringLiteral("wwwwww"), QStringLiteral("\n")};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        QString text;
        for (int i = 0; i < 120; ++i) text += fragments[qsizetype(random() % unsigned(fragments.size()))];
        auto kept = note<SimpleEditField>();
        auto items = note<TabItemsNote>();
        for (CodeEditField* f : {kept.get(), items.get()}) paste(*f, text);
        expectShownAlike(*kept, *items, QStringLiteral("seed %1").arg(seed));
    }
}

// Rows pasted where a note already holds rows, typed tabs or a selection, up to the length a
// row keeps its tabs in its run and one past it; then undone and done again.
TEST(NoteTabs, RowsPastedAmongRowsShowWhatTabItemsShow) {
    const QString row = QStringLiteral("1\tcustomer1\t12.50\topen");
    // A row of `length` characters in all, its last cell filled out with x.
    const auto rowOf = [&](int length) { return row + QString(length - row.size(), u'x'); };
    struct Case {
        const char* name;
        QString first;  // pasted into the empty note
        FTInt paragraph, offset, selectedTo;  // the caret then (a selection to selectedTo when above offset)
        QString second;  // pasted there
    };
    const Case cases[] = {
        {"rows into the middle of a row", kRows[0].text, 0, 5, 0, QStringLiteral("a\tb\nc\td")},
        {"a row over a selection across rows", kRows[0].text, 0, 3, 40, row},
        {"a row after a typed tab", QStringLiteral("typed"), 0, 5, 0, QStringLiteral("\t") + row},
        {"up to the length a row keeps its tabs", row, 0, FTInt(row.size()), 0, rowOf(FTParagraph::kTabsInRunsUpTo).mid(row.size())},
        {"one past it", row, 0, FTInt(row.size()), 0, rowOf(FTParagraph::kTabsInRunsUpTo + 1).mid(row.size())},
        {"a row of exactly that length", QString(), 0, 0, 0, rowOf(FTParagraph::kTabsInRunsUpTo) + u'\n' + rowOf(FTParagraph::kTabsInRunsUpTo + 1)},
    };
    for (const Case& c : cases) {
        auto kept = note<SimpleEditField>();
        auto items = note<TabItemsNote>();
        for (CodeEditField* f : {kept.get(), items.get()}) {
            if (!c.first.isEmpty()) paste(*f, c.first);
            if (c.selectedTo > c.offset) f->selectSegment(c.paragraph, c.offset, c.paragraph, c.selectedTo);
            else f->setInsertionPoint(c.paragraph, c.offset, true);
            paste(*f, c.second);
        }
        expectShownAlike(*kept, *items, QLatin1String(c.name));
        EXPECT_EQ(caretOf(*kept), caretOf(*items)) << c.name;
        for (CodeEditField* f : {kept.get(), items.get()}) f->editUndoAction();
        EXPECT_EQ(kept->text(), items->text()) << c.name;
        EXPECT_EQ(shownLayout(*kept), shownLayout(*items)) << c.name;
        for (CodeEditField* f : {kept.get(), items.get()}) f->editRedoAction();
        expectShownAlike(*kept, *items, QLatin1String(c.name) + QStringLiteral(", done again"));
    }
}

TEST(NoteTabs, KeysMoveAndEditAsAroundTabItems) {
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    const Key keys[] = {{Qt::Key_Home, Qt::ControlModifier, ""}, {Qt::Key_Right, {}, ""},
                        {Qt::Key_Right, {}, ""},                 {Qt::Key_Right, Qt::ControlModifier, ""},
                        {Qt::Key_Down, {}, ""},                  {Qt::Key_Down, {}, ""},
                        {Qt::Key_End, {}, ""},                   {Qt::Key_Left, Qt::ShiftModifier, ""},
                        {Qt::Key_Up, Qt::ShiftModifier, ""},     {Qt::Key_Backspace, {}, ""},
                        {Qt::Key_Tab, {}, "\t"},                 {Qt::Key_X, {}, "x"},
                        {Qt::Key_Left, Qt::ControlModifier, ""}, {Qt::Key_Delete, {}, ""},
                        {Qt::Key_Down, Qt::ShiftModifier, ""},   {Qt::Key_End, Qt::ShiftModifier, ""},
                        {Qt::Key_Tab, {}, "\t"},                 {Qt::Key_Z, Qt::ControlModifier, ""},
                        {Qt::Key_Z, Qt::ControlModifier, ""},    {Qt::Key_Up, {}, ""},
                        {Qt::Key_Backspace, {}, ""},             {Qt::Key_Z, Qt::ControlModifier, ""}};
    for (const Rows& rows : kRows) {
        auto kept = note<SimpleEditField>();
        auto items = note<TabItemsNote>();
        for (CodeEditField* f : {kept.get(), items.get()}) paste(*f, rows.text);
        int step = 0;
        for (const Key& k : keys) {
            for (CodeEditField* f : {kept.get(), items.get()}) {
                QTest::keyClick(f, Qt::Key(k.key), k.modifiers);
                QApplication::processEvents();
            }
            const QString name = QStringLiteral("%1, key %2").arg(QLatin1String(rows.name)).arg(++step);
            EXPECT_EQ(caretOf(*kept), caretOf(*items)) << name.toStdString();
            expectColumnsAlike(*kept, *items, name);
            EXPECT_EQ(kept->text(), items->text()) << name.toStdString();
            EXPECT_EQ(shownLayout(*kept), shownLayout(*items)) << name.toStdString();
            EXPECT_TRUE(drawn(*kept) == drawn(*items)) << name.toStdString();
        }
        // Undone step by step alike, down to nothing.
        for (int i = 0; i < 40 && !(kept->text().isEmpty() && items->text().isEmpty()); ++i) {
            for (CodeEditField* f : {kept.get(), items.get()}) f->editUndoAction();
            EXPECT_EQ(kept->text(), items->text()) << rows.name;
            EXPECT_EQ(caretOf(*kept), caretOf(*items)) << rows.name;
            expectColumnsAlike(*kept, *items, QLatin1String(rows.name));
        }
        EXPECT_TRUE(kept->text().isEmpty()) << rows.name;
    }
}

TEST(NoteTabs, PrintedRowsStandWhereTabItemsStand) {
    TestSupport::TempDir dir;
    const auto printed = [&](CodeEditField& field, const QString& name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.path() + u'/' + name);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
        EXPECT_TRUE(field.print(printer));
        QProcess words;
        words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), dir.path() + u'/' + name, QStringLiteral("-")});
        words.waitForFinished(30000);
        // The words and their boxes, without the file's own dates and names.
        QStringList boxes;
        for (const QString& line : QString::fromUtf8(words.readAllStandardOutput()).split(u'\n'))
            if (line.contains(QStringLiteral("<word"))) boxes << line.trimmed();
        return boxes;
    };
    auto kept = note<SimpleEditField>();
    auto items = note<TabItemsNote>();
    for (CodeEditField* f : {kept.get(), items.get()}) paste(*f, kRows[0].text + u'\n' + kRows[3].text + u'\n' + kRows[4].text);
    const QStringList keptWords = printed(*kept, QStringLiteral("kept.pdf"));
    EXPECT_GT(keptWords.size(), 30);
    EXPECT_EQ(keptWords, printed(*items, QStringLiteral("items.pdf")));
}

// Regression: a note read from the database was set as text with a tab item and a run for
// every cell, where the same rows pasted keep their tabs in their runs: a 50,000-row note
// reopened took 312 MB against 177 MB pasted. Set from text, a note holds every row as the
// paste holds it (a row's tabs in its one run up to the length a row keeps them so, tab
// items past it) and shows and writes it alike.
TEST(NoteTabs, ANoteSetFromTextHoldsItsRowsAsThePastedNote) {
    const QString row = QStringLiteral("1\tcustomer1\t12.50\t");
    const auto rowOf = [&](FTInt length) { return row + QString(length - row.size(), u'x'); };
    std::vector<Rows> cases(std::begin(kRows), std::end(kRows));
    const QString bound = rowOf(FTParagraph::kTabsInRunsUpTo) + u'\n' + rowOf(FTParagraph::kTabsInRunsUpTo + 1);
    cases.push_back({"rows at the length a row keeps its tabs and one past it", bound});
    const auto itemsOf = [](CodeEditField& field) {
        QStringList out;
        const auto d = field.getDoc();
        for (FTInt i = 0; i < d->getParagraphCount(); ++i) {
            QString kinds;
            const auto p = d->getParagraph(i);
            for (FTInt k = 0; k < p->getItemCount(); ++k) kinds += kindOf(p->getItem(k));
            out << kinds;
        }
        return out;
    };
    for (const Rows& rows : cases) {
        auto set = note<SimpleEditField>();
        auto pasted = note<SimpleEditField>();
        set->setText(rows.text);
        paste(*pasted, rows.text);
        // Both shown from the top (the paste scrolled to its end).
        for (CodeEditField* f : {set.get(), pasted.get()}) {
            f->setInsertionPoint(0, 0, true);
            f->vScrollTo(0);
        }
        QApplication::processEvents();
        // Each row one run up to the length a row keeps its tabs, as the paste holds it past it.
        QStringList expected = itemsOf(*pasted);
        const QStringList lines = rows.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].size() <= FTParagraph::kTabsInRunsUpTo) expected[i] = QStringLiteral("r");
        EXPECT_EQ(itemsOf(*set), expected) << rows.name;
        expectShownAlike(*set, *pasted, QLatin1String(rows.name));
    }
    // The bound's rows: the first one run, the second a run and a tab item each cell.
    auto set = note<SimpleEditField>();
    set->setText(bound);
    EXPECT_EQ(itemsOf(*set), QStringList({QStringLiteral("r"), QStringLiteral("rTrTrTr")}));
}
