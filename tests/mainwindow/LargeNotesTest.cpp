// Notes, saved queries and statements of a file someone sent, past the editor's paste
// limits: none goes into a document or a note window, wherever the window would show it,
// and a message says which was not opened and why. A startup note too large is not opened
// when the file opens; the log and the status line say so. Files made with the sqlite3 tool.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <cstdio>

#include "controls/chrome/FooterCanvas.h"
#include "records/WSticky.h"
#include "tests/mainwindow/DesignTestSupport.h"
#include "tests/support/PeakMemory.h"

namespace {

// A text of that many lines, each "note line .", as the tool's SQL makes it.
QString linesSql(int lines) { return QStringLiteral("replace(hex(zeroblob(%1)), '00', 'note line .' || char(10))").arg(lines); }

// The lines of a statement's comment, as the tool keeps them in the schema.
QString commentLines(int lines) { return QStringLiteral("-- a comment line\n").repeated(lines); }

const QString kManyLines = QStringLiteral("It holds more than 100,000 lines.");

}  // namespace

// Regression: a startup note of 2,000,000 lines (24 MB) opened with the file in a note
// window and took 1.2 GB, with no step of the user's; one of 40 MB on one line was read
// whole and laid out too. Past the limits the note is not opened (the one past the byte
// limit not even read), the log and the status line say which and why, and the peak
// resident size stays far below what a note window of it costs.
void expectStartupNoteRefused(const QString& value, const QString& why, qint64 bound) {
    MainWindowFixture f;
    const QString path = f.file(QStringLiteral("sent.db"));
    SqliteTool::run(path, QStringLiteral("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
                                         "INSERT INTO tabloria_extras VALUES ('Read me', %1, 'StartupNote');")
                              .arg(value));
    int notes = 0;
    // The note window as the program shows it: its text on ruled paper.
    MainWindowHooks::instance().ShowStickyNote = [&](WDatabase& w, const QString& title, const QString& text,
                                                     const QString& rowid) {
        ++notes;
        (new WSticky(title, text, rowid, &w))->show();
        QCoreApplication::processEvents();
    };
    WDatabase* w = nullptr;
    const qint64 grown = PeakMemory::peakGrowth([&] {
        w = f.showFile(path);
        QCoreApplication::processEvents();  // the startup note has its turn once the window shows
    });
    ASSERT_TRUE(w);
    EXPECT_EQ(notes, 0);
    const QString said = QStringLiteral("The note \u201CRead me\u201D was not opened. ") + why;
    EXPECT_TRUE(MainWindowFixture::logText(w).contains(said)) << MainWindowFixture::logText(w).toStdString();
    EXPECT_EQ(w->FooterField()->mMessage, said);
    ASSERT_GE(grown, 0);
    EXPECT_LT(grown, bound) << "the peak rose by " << (grown >> 20) << " MB";
    std::printf("peak rose by %lld MB\n", static_cast<long long>(grown >> 20));
}

TEST(LargeNotes, AStartupNoteOfTwoMillionLinesIsNotOpenedWithinAMemoryBound) {
    expectStartupNoteRefused(linesSql(2000000), QStringLiteral("It holds more than 16,777,216 characters."),
                             qint64(400) << 20);
}

TEST(LargeNotes, AStartupNoteOfOneMillionLinesIsNotOpenedWithinAMemoryBound) {
    expectStartupNoteRefused(linesSql(1000000), kManyLines, qint64(300) << 20);
}

TEST(LargeNotes, AStartupNoteOf40MegabytesIsNotReadAtAll) {
    expectStartupNoteRefused(QStringLiteral("replace(hex(zeroblob(20000000)), '00', 'ab')"),
                             QStringLiteral("It is larger than 32 MiB."), qint64(120) << 20);
}

// Regression: a start-up note of 99,000 lines (15.6 MB), within the limits, took 658 MB at
// open, with no step of the user's: its note window's label laid out every line to size and
// paint itself. The window holds the start of the note that its paper can show on the
// largest screen, no more.
TEST(LargeNotes, AStartupNoteWithinTheLimitsShowsTheStartItsPaperCanHold) {
    MainWindowFixture f;
    const QString path = f.file(QStringLiteral("sent.db"));
    SqliteTool::run(path, QStringLiteral("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
                                         "INSERT INTO tabloria_extras VALUES ('Read me', %1, 'StartupNote');")
                              .arg(linesSql(99000)));
    QPointer<WSticky> note;
    MainWindowHooks::instance().ShowStickyNote = [&](WDatabase& w, const QString& title, const QString& text,
                                                     const QString& rowid) {
        note = new WSticky(title, text, rowid, &w);
        note->show();
    };
    WDatabase* w = f.showFile(path);
    QCoreApplication::processEvents();  // the startup note has its turn once the window shows
    ASSERT_TRUE(w);
    ASSERT_TRUE(note);
    const QString held = note->DescField->text();
    const qsizetype heldLines = held.count(u'\n') + 1;
    const int lineHeight = QFontMetrics(note->DescField->font()).lineSpacing();
    EXPECT_EQ(held, QStringLiteral("note line .\n").repeated(heldLines - 1) + QStringLiteral("note line ."));
    // As many lines as the tallest screen holds, which is more than the paper shows now.
    int tallest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) tallest = std::max(tallest, screen->size().height());
    EXPECT_EQ(heldLines, tallest / lineHeight + 1);
    EXPECT_GT(heldLines, note->DescField->height() / lineHeight);
}

// Regression: the same held for a note or saved query chosen in the Design tree or in the
// SQL page's history, and for an object's statement: each was read whole into a document.
TEST(LargeNotes, NotesQueriesAndStatementsPastTheLimitsAreRefusedWhereverTheyAreShown) {
    DesignFixture d;
    const QString path = d.f.file(QStringLiteral("design.db"));
    SqliteTool::run(path, QStringLiteral("CREATE TABLE t(a);"
                                         "CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
                                         "INSERT INTO tabloria_extras VALUES ('big note', %1, 'Note'),"
                                         " ('big query', %1, 'SQL'), ('small query', 'SELECT 1;', 'SQL');")
                              .arg(linesSql(150000)));
    {
        // Statements of many lines through the engine: the tool reads its input line by line
        // and takes the square of a statement's lines to find its end.
        SQLite3Database engine(path);
        ASSERT_TRUE(engine.Connect());
        engine.SQLExecute(QStringLiteral("CREATE TABLE big(a %1);"
                                         "CREATE TRIGGER big_trigger AFTER INSERT ON t BEGIN SELECT 1; %1END;")
                              .arg(commentLines(150000)));
        ASSERT_FALSE(engine.Error()) << engine.ErrorMessage().toStdString();
    }
    d.open(QString());
    d.w->DoPanelDesign();
    int notes = 0;
    MainWindowHooks::instance().ShowStickyNote = [&](WDatabase&, const QString&, const QString&, const QString&) {
        ++notes;
    };
    const struct {
        const char* section;
        const char* name;
        QString what;
    } cases[] = {
        {"EXTRAS", "big note", QStringLiteral("The note \u201Cbig note\u201D")},
        {"EXTRAS", "big query", QStringLiteral("The saved query \u201Cbig query\u201D")},
        {"TRIGGERS", "big_trigger", QStringLiteral("The statement of \u201Cbig_trigger\u201D")},
        {"TABLES", "big", QStringLiteral("The statement of \u201Cbig\u201D")},
    };
    for (const auto& c : cases) {
        d.f.ui.asked.clear();
        d.select("TABLES", "t");
        d.select(QString::fromLatin1(c.section), QString::fromLatin1(c.name));
        const auto said = d.f.ui.askedOf(QStringLiteral("message"));
        ASSERT_EQ(said.size(), 1u) << c.name;
        EXPECT_EQ(said[0].text, c.what + QStringLiteral(" was not opened.")) << c.name;
        EXPECT_EQ(said[0].detail, kManyLines) << c.name;
        EXPECT_EQ(d.statement(), QString()) << c.name;
    }
    EXPECT_EQ(notes, 0);

    // The SQL page's history offers the saved queries by name; the one past the limits is
    // refused when chosen, the other still goes into the editor.
    d.w->SQLField()->setText(QStringLiteral("kept"));
    d.f.ui.asked.clear();
    d.f.ui.popupAnswers.push_back(QStringLiteral("big query"));
    d.w->SQLHistoryButton()->click();
    EXPECT_EQ(d.w->SQLField()->text(), QStringLiteral("kept"));
    const auto said = d.f.ui.askedOf(QStringLiteral("message"));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].text, QStringLiteral("The saved query \u201Cbig query\u201D was not opened."));
    EXPECT_EQ(said[0].detail, kManyLines);
    d.f.ui.popupAnswers.push_back(QStringLiteral("small query"));
    d.w->SQLHistoryButton()->click();
    EXPECT_EQ(d.w->SQLField()->text(), QStringLiteral("SELECT 1;"));
}
