#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "formattedtext/FormattedText.h"
#include "editors/SimpleEditField.h"
#include "tests/support/TestUiService.h"
#include "controls/popover/HexView.h"
#include "records/WBLOBPreview.h"
#include "records/RecordModel.h"
#include "records/WRecordEditor.h"
#include "records/WSticky.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/Splitter.h"
#include "tests/records/RecordFixture.h"
#include "tests/support/SqliteTool.h"

namespace {
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
}  // namespace

TEST(WRecordEditor, StepsThroughRowsAndSavesAnEdit) {
    RecordFile f("CREATE TABLE t(a TEXT, b INTEGER); INSERT INTO t VALUES ('one', 1), ('two', 2), ('three', 3);");
    TestUiService ui;
    WRecordEditor w(*f.db, "t", "-1", TextEncoding::utf8());
    int beeps = 0;
    w.SystemBeep = [&] { ++beeps; };
    ASSERT_EQ(w.RowListbox->rowCount(), 2);
    EXPECT_EQ(w.mCurrentRow, 0) << "the first field is selected";
    EXPECT_EQ(w.DataField->text(), "one");
    EXPECT_EQ(w.RowListbox->item(1, 1)->text(), "1");

    w.RecordActionBar_CustomButtonPressed("N");
    EXPECT_EQ(w.model().rowID(), 2);
    EXPECT_EQ(w.mCurrentRow, -1) << "moving clears the selection";
    EXPECT_EQ(w.RowListbox->item(0, 1)->text(), "two");
    w.RecordActionBar_CustomButtonPressed("L");
    w.RecordActionBar_CustomButtonPressed("N");
    EXPECT_EQ(beeps, 1) << "past the last row";
    EXPECT_EQ(w.model().rowID(), 3);
    w.RecordActionBar_CustomButtonPressed("F");
    EXPECT_EQ(w.model().rowID(), 1);

    // An edit, then a move: the question comes first; Yes saves.
    w.RowListbox->selectRow(0);
    QTest::keyClicks(w.DataField, "X");
    EXPECT_EQ(w.model().field(0).text, "Xone");
    EXPECT_EQ(w.RowListbox->item(0, 1)->text(), "Xone");
    ui.buttonAnswers.push_back(0);
    w.RecordActionBar_CustomButtonPressed("P");
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].text, "Record with rowid 1 has been modified.\nDo you want to save changes ?");
    EXPECT_EQ(f.rows("SELECT a FROM t WHERE rowid=1;"), QStringList{"Xone"});

    // A new row, then Next: added once.
    w.RecordActionBar_AddButtonPressed();
    EXPECT_TRUE(w.model().isNew());
    w.RowListbox->selectRow(1);
    QTest::keyClick(w.DataField, Qt::Key_4);
    ui.buttonAnswers.push_back(0);
    w.RecordActionBar_CustomButtonPressed("N");
    EXPECT_EQ(f.rows("SELECT count(*), max(rowid), typeof(b) FROM t WHERE b=4;"), QStringList{"1|4|integer"});
    w.SaveButton_Action();
    EXPECT_TRUE(w.reloadData);
    EXPECT_EQ(f.rows("SELECT count(*) FROM t;"), QStringList{"4"});
}

// A new row stored on the way to another row counts as a save (the grid reloads) and shows
// what the table made of it, its key and defaults, when there is no further row to go to.
TEST(WRecordEditor, ANewRowStoredWhileMovingShowsItsKeyAndReloadsTheGrid) {
    RecordFile f("CREATE TABLE p(id INTEGER PRIMARY KEY, name TEXT, kind TEXT DEFAULT 'plain');");
    TestUiService ui;
    WRecordEditor w(*f.db, "p", "0", TextEncoding::utf8());
    int beeps = 0;
    w.SystemBeep = [&] { ++beeps; };
    ASSERT_TRUE(w.model().isNew());
    w.RowListbox->selectRow(1);
    QTest::keyClicks(w.DataField, "Zoe");
    ui.buttonAnswers.push_back(0);
    w.RecordActionBar_CustomButtonPressed("N");
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(f.rows("SELECT id, name, kind FROM p;"), QStringList{"1|Zoe|plain"});
    EXPECT_TRUE(w.reloadData);
    EXPECT_FALSE(w.model().isNew());
    EXPECT_EQ(w.model().field(0).text, "1");
    EXPECT_EQ(w.model().field(2).text, "plain");
    EXPECT_EQ(w.RowListbox->item(0, 1)->text(), "1");
}

TEST(WRecordEditor, AValueWithTabsAndLineEndsChangesOnlyWhereTyped) {
    const QString value = "\tfirst\n  second\tx\nthird";
    RecordFile f("CREATE TABLE t(a TEXT);");
    f.db->SQLExecute("INSERT INTO t VALUES (?1);", {SqlValue(value)});
    TestUiService ui;
    WRecordEditor w(*f.db, "t", "1", TextEncoding::utf8());
    EXPECT_EQ(w.DataField->text(), value) << "shown verbatim";
    QTest::keyClicks(w.DataField, "Y");
    w.SaveButton_Action();
    EXPECT_EQ(f.rows("SELECT a FROM t;").join(u'\n'), "Y" + value);
}

TEST(WRecordEditor, ContextActionsAndARefusedTable) {
    RecordFile f("CREATE TABLE t(a TEXT, b BLOB); INSERT INTO t VALUES ('x', x'00FF');"
                 "CREATE TABLE k(id PRIMARY KEY) WITHOUT ROWID;");
    TestUiService ui;
    {
        WRecordEditor w(*f.db, "t", "-1", TextEncoding::utf8());
        w.DoAction(1, 0);
        EXPECT_TRUE(w.model().field(0).isNull);
        const QString out = f.dir.file("blob.bin");
        ui.fileAnswers.push_back(out);
        w.DoAction(3, 1);
        EXPECT_EQ(fileBytes(out), QByteArray("\x00\xFF", 2));
        const QString in = f.dir.file("picture.png");
        {
            QFile file(in);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(png(30, 20));
        }
        ui.fileAnswers.push_back(in);
        w.DoAction(2, 1);
        w.SaveButton_Action();
        EXPECT_EQ(f.rows("SELECT a IS NULL, length(b) FROM t;"), QStringList{QStringLiteral("1|%1").arg(png(30, 20).size())});
    }
    {
        WRecordEditor w(*f.db, "k", "-1", TextEncoding::utf8());
        w.show();
        EXPECT_FALSE(w.SaveButton->isEnabled());
        ASSERT_EQ(ui.askedOf("message").size(), 1u);
        EXPECT_TRUE(ui.askedOf("message")[0].text.contains("no rowid"));
    }
}

// A value is shown and edited by its own storage class: a BLOB in an ANY or untyped column
// is a read-only BLOB field whose typing changes nothing, text in a BLOB column is text.
TEST(WRecordEditor, AValuesOwnStorageClassDecidesHowItIsShownAndEdited) {
    RecordFile f("CREATE TABLE t(a ANY, b, c TEXT, d BLOB, e INTEGER);"
                 "INSERT INTO t VALUES (x'0001FF', x'89', 'text', 'text in a blob column', 7);");
    TestUiService ui;
    WRecordEditor w(*f.db, "t", "-1", TextEncoding::utf8());
    const struct {
        int field;
        int kind;
        bool readOnly;
        const char* cell;  // the value column's text
    } cases[] = {
        {0, RecordModel::Blob, true, ""},
        {1, RecordModel::Blob, true, ""},
        {2, RecordModel::Text, false, "text"},
        {3, RecordModel::Text, false, "text in a blob column"},
        {4, RecordModel::Integer, false, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(w.model().field(c.field).kind, c.kind);
        EXPECT_EQ(w.RowListbox->item(c.field, 1)->text(), c.cell);
        w.RowListbox->selectRow(c.field);
        EXPECT_EQ(w.mCurrentRow, c.field);
        EXPECT_EQ(w.DataField->ReadOnly, c.readOnly);
        QTest::keyClicks(w.DataField, "Q");
    }
    w.SaveButton_Action();
    EXPECT_EQ(f.rows("SELECT typeof(a), hex(a), typeof(b), hex(b), c, typeof(d), d, e FROM t;"),
              QStringList{"blob|0001FF|blob|89|Qtext|text|Qtext in a blob column|Q7"});
    // Set to NULL takes the declared kind back: the ANY column then takes typed text.
    WRecordEditor again(*f.db, "t", "-1", TextEncoding::utf8());
    again.DoAction(1, 0);
    EXPECT_EQ(again.model().field(0).kind, RecordModel::Text);
}

TEST(WBLOBPreview, PictureOrHexDumpAndFileRoundTrips) {
    RecordFile f("CREATE TABLE t(b BLOB); INSERT INTO t VALUES (x'00');");
    TestUiService ui;
    WBLOBPreview& v = WBLOBPreview::instance();
    v.resize(602, 423);
    QWidget owner;
    v.ShowRecord(f.db.get(), &owner, "t", "b", "1", QByteArray(20, 'A'));
    EXPECT_FALSE(v.HexCanvas->isHidden());
    EXPECT_TRUE(v.PreviewCanvas->isHidden());
    EXPECT_EQ(v.label(), "Size (bytes): 20");
    EXPECT_EQ(v.HexCanvas->lineCount(), 2);
    EXPECT_EQ(v.HexCanvas->lineText(1), "000010: 41 41 41 41                                      AAAA");
    EXPECT_EQ(v.windowTitle(), "Table: t - Column: b");

    v.ShowRecord(f.db.get(), &owner, "t", "b", "1", png(100, 50));
    EXPECT_FALSE(v.PreviewCanvas->isHidden());
    EXPECT_EQ(v.label(), "Width (px): 100/100 - Height (px): 50/50");
    v.ShowRecord(f.db.get(), &owner, "t", "b", "1", QByteArray());
    EXPECT_EQ(v.label(), "Size (bytes): 0") << "an empty value clears the view";
    EXPECT_EQ(v.HexCanvas->lineCount(), 0);

    const QString in = f.dir.file("in.bin");
    const QByteArray bytes("\x01\x02\x00\xFE", 4);
    {
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ui.fileAnswers.push_back(in);
    v.LoadFromFile();
    EXPECT_EQ(f.rows("SELECT hex(b) FROM t;"), QStringList{"010200FE"});
    EXPECT_EQ(v.label(), "Size (bytes): 4");
    const QString out = f.dir.file("out.bin");
    ui.fileAnswers.push_back(out);
    v.SaveToFile();
    EXPECT_EQ(fileBytes(out), bytes);
    EXPECT_EQ(&WBLOBPreview::instance(), &v) << "one shared viewer";
    v.close();
}

TEST(WSticky, RuledPaperAndTheEditAction) {
    EXPECT_EQ(WSticky::ruledLines(260).size(), 14);
    EXPECT_EQ(WSticky::ruledLines(324).size(), 18);
    EXPECT_EQ(WSticky::ruledLines(70).last(), 70) << "a line at the height is drawn";
    TestUiService ui;
    auto* note = new WSticky("Title", "Text", "3");
    EXPECT_EQ(note->TitleField->text(), "Title");
    // The title bar names the note; one without a name is still a note, never blank.
    const struct {
        const char* title;
        const char* shown;
    } kTitles[] = {{"Title", "Title"}, {"", "Note"}, {"  ", "Note"}, {"two\nlines", "two\\nlines"}};
    for (const auto& t : kTitles) {
        WSticky titled(QString::fromUtf8(t.title), "Text", "3");
        EXPECT_EQ(titled.windowTitle(), QString::fromUtf8(t.shown)) << t.title;
    }
    note->DoEdit();
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].text, "The note editor is not available.");
    QString edited;
    note->EditNote = [&](const QString& id) { edited = id; };
    note->show();
    note->DoEdit();
    EXPECT_EQ(edited, "3");
}

TEST(WRecordEditor, TheSplitterSharesTheHeightAndCarriesTheBar) {
    RecordFile f("CREATE TABLE t(a);");
    TestUiService ui;
    WRecordEditor w(*f.db, "t", "-1", TextEncoding::utf8());
    w.show();
    const int listHeight = w.RowListbox->height();
    const int fieldTop = w.DataField->y();
    w.DataSplitter->Reposition(w.DataSplitter->Position() - 40);
    EXPECT_EQ(w.RowListbox->height(), listHeight - 40);
    EXPECT_EQ(w.DataField->y(), fieldTop - 40);
    EXPECT_EQ(w.RecordActionBar->y(), w.DataSplitter->y() - 20);
    w.DataSplitter->Reposition(0);
    EXPECT_EQ(w.DataSplitter->y(), 200) << "kept 200 below the top";
}

// A column's name comes from the file: the save dialog never starts on a path it chose.
TEST(WBLOBPreview, SaveToFileSuggestsAPlainFileNameInTheUsersFolder) {
    RecordFile f("CREATE TABLE t(b BLOB); INSERT INTO t VALUES (x'00');");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QDir(documents).exists() ? QDir(documents).absolutePath() : QDir::homePath();
    struct Case {
        const char* column;
        const char* name;
    };
    const Case cases[] = {
        {"photo.png", "photo.png"},
        {"../../.bashrc", "__-..-.bashrc"},
        {".profile", "_profile"},
        {"/home/someone/.config/autostart/x.desktop", "-home-someone-.config-autostart-x.desktop"},
        {"a\nb", "a_b"},
        {"", "_"},
    };
    for (const Case& c : cases) {
        TestUiService ui;
        WBLOBPreview& v = WBLOBPreview::instance();
        QWidget owner;
        v.ShowRecord(f.db.get(), &owner, "t", QString::fromUtf8(c.column), "1", QByteArray("abc"));
        v.SaveToFile();  // cancelled: nothing is written
        const auto asked = ui.askedOf("save");
        ASSERT_EQ(asked.size(), 1u) << c.column;
        const QFileInfo suggested(asked[0].detail);
        EXPECT_EQ(suggested.absolutePath(), folder) << c.column;
        EXPECT_EQ(suggested.fileName(), QString::fromUtf8(c.name)) << c.column;
        v.close();
    }
}

// A BLOB that is no picture shows its hex dump where the value editor stands, as the cell
// editor does; a picture shows as one, and other fields give the editor back. The view
// follows the splitter with the editor.
TEST(WRecordEditor, ABlobThatIsNoPictureShowsItsHexDump) {
    const QByteArray picture = png(4, 3);
    const QByteArray bytes = QByteArray("AB\n\0\xFF", 5) + QByteArray(40, '\0');
    RecordFile f(QStringLiteral("CREATE TABLE t(b BLOB, p BLOB, s TEXT);"
                                "INSERT INTO t VALUES (x'%1', x'%2', 'text');")
                     .arg(QString::fromLatin1(bytes.toHex()), QString::fromLatin1(picture.toHex())));
    TestUiService ui;
    WRecordEditor w(*f.db, "t", "-1", TextEncoding::utf8());
    w.show();
    // By name: HexView has no meta-object of its own, so findChild would take any scroll area.
    auto* hex = static_cast<HexView*>(w.findChild<QAbstractScrollArea*>(QStringLiteral("HexField")));
    ASSERT_NE(hex, nullptr) << "the record editor has a hex view";
    const struct {
        int field;
        bool hexShown;
    } cases[] = {{0, true}, {1, false}, {2, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        w.RowListbox->selectRow(c.field);
        EXPECT_EQ(hex->isVisible(), c.hexShown);
        EXPECT_EQ(w.DataField->isVisible(), !c.hexShown);
        if (!c.hexShown) continue;
        EXPECT_EQ(hex->bytes(), w.model().field(0).bytes);
        EXPECT_EQ(hex->bytes().constData(), w.model().field(0).bytes.constData()) << "shared, not copied";
        EXPECT_EQ(hex->lineText(0), QStringLiteral("000000: 41 42 0A 00 FF 00 00 00  AB......"));
        EXPECT_EQ(hex->lineCount(), 6);
        EXPECT_EQ(hex->geometry(), w.DataField->geometry());
    }
    w.DataSplitter->Reposition(w.DataSplitter->Position() - 40);
    EXPECT_EQ(hex->geometry(), w.DataField->geometry()) << "it follows the splitter";
}

// The record editor writes text back in the encoding it read it in (the window's choice
// under Database > Encoding): "X" typed before a value keeps every byte of the value as it
// was; a character the encoding lacks is refused with a message and nothing is written. The
// sqlite3 tool reads back hex(c).
TEST(WRecordEditor, TextIsWrittenBackInTheEncodingItWasReadIn) {
    const struct {
        const char* name;
        int encoding;
        const char* stored;
        const char* typed;
        const char* written;  // the stored bytes when refused
        bool refused;
    } cases[] = {
        {"Latin-1", TextEncoding::Latin1, "4BF66C6E", "X", "584BF66C6E", false},
        {"Windows-1252", TextEncoding::Windows1252, "803130", "X", "58803130", false},
        {"UTF-16 without a mark", TextEncoding::Utf16, "4B00F600", "X", "58004B00F600", false},
        {"UTF-16 big endian with its mark", TextEncoding::Utf16, "FEFF004B00F6", "X", "FEFF0058004B00F6", false},
        {"a character Latin-1 lacks", TextEncoding::Latin1, "4BF66C6E", "€", "4BF66C6E", true},
        {"bytes Windows-1252 cannot read", TextEncoding::Windows1252, "4B8166", "X", "4B8166", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFile f(QStringLiteral("CREATE TABLE t(n INTEGER, c TEXT); INSERT INTO t VALUES (1, CAST(X'%1' AS TEXT));")
                         .arg(QLatin1String(c.stored)));
        TestUiService ui;
        WRecordEditor w(*f.db, "t", "1", TextEncoding::fromCode(c.encoding));
        w.RowListbox->selectRow(1);
        // Typed as the keyboard sends it (QTest's own clicks take ASCII only).
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(c.typed));
        QApplication::sendEvent(w.DataField, &key);
        w.SaveButton_Action();
        EXPECT_EQ(SqliteTool::lines(f.db->DatabaseFile(), "SELECT hex(c), typeof(c), n FROM t;"),
                  QStringList({QLatin1String(c.written) + "|text|1"}));
        const auto messages = ui.askedOf("message");
        if (c.refused) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].text.startsWith("c: The new value cannot be written in")) << messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

// Regression: a value was read whole into the value editor whatever its size (a document
// costs many times its text). Past the editor's paste limits it is not shown, the editor
// takes no typing, a message says which and why, and a save keeps the value as it was.
TEST(WRecordEditor, AValuePastTheEditorsLimitsIsNotShownAndKeptAsItIs) {
    RecordFile f("CREATE TABLE t(a TEXT, b TEXT);"
                 "INSERT INTO t VALUES (replace(hex(zeroblob(150000)), '00', 'x' || char(10)), 'small');");
    TestUiService ui;
    WRecordEditor w(*f.db, "t", "1", TextEncoding::utf8());
    EXPECT_TRUE(w.DataField->text().isEmpty());
    EXPECT_TRUE(w.DataField->ReadOnly);
    const auto said = ui.askedOf("message");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].text, QStringLiteral("The value of \u201Ca\u201D was not opened."));
    EXPECT_EQ(said[0].detail, QStringLiteral("It holds more than 100,000 lines."));
    QTest::keyClicks(w.DataField, "Y");
    w.SaveButton_Action();
    EXPECT_EQ(f.rows("SELECT length(a), b FROM t;"), QStringList{QStringLiteral("300000|small")});
}

// Regression: the bound on tabs meant for pastes into the rich control was asked of every
// value, so a value of 500,002 tabs was not opened although the value editor keeps a row's
// tabs in its run as characters. Tabs count only where they become tab items: rows of
// 600,000 tabs open whole and save unchanged; one line of 500,001 tabs, too long to keep
// them in its run, is still refused.
TEST(WRecordEditor, AValueOfManyTabsOpensWhereTheyStayInItsRows) {
    // 60,000 rows of ten tab-separated cells; one line of 500,001 tabs.
    RecordFile f("CREATE TABLE t(a TEXT, b TEXT);"
                 "INSERT INTO t VALUES (replace(hex(zeroblob(60000)), '00', "
                 "replace(hex(zeroblob(5)), '00', 'c' || char(9) || 'd' || char(9)) || 'e' || char(10)), 'rows');"
                 "INSERT INTO t VALUES (replace(hex(zeroblob(250000)), '00', char(9) || char(9)) || char(9), 'line');");
    const struct {
        const char* rowid;
        bool opens;
    } cases[] = {{"1", true}, {"2", false}};
    for (const auto& c : cases) {
        TestUiService ui;
        WRecordEditor w(*f.db, "t", c.rowid, TextEncoding::utf8());
        const QString stored = f.rows(QStringLiteral("SELECT a FROM t WHERE rowid=%1;").arg(c.rowid)).value(0);
        const auto said = ui.askedOf("message");
        if (c.opens) {
            EXPECT_EQ(stored.count(u'\t'), 600000);
            EXPECT_TRUE(said.empty()) << said[0].detail.toStdString();
            EXPECT_EQ(w.DataField->text(), stored);
            EXPECT_FALSE(w.DataField->ReadOnly);
        } else {
            ASSERT_EQ(said.size(), 1u) << c.rowid;
            EXPECT_EQ(said[0].detail, QStringLiteral("It holds more than 500,000 tabs."));
            EXPECT_TRUE(w.DataField->text().isEmpty());
        }
        w.SaveButton_Action();
    }
    EXPECT_EQ(f.rows("SELECT length(a) - length(replace(a, char(9), '')), b FROM t;"),
              QStringList({QStringLiteral("600000|rows"), QStringLiteral("500001|line")}));
}

// Escape is Cancel in the record editor, whichever of its fields has the focus: an unchanged
// row closes at once, storing nothing; a changed one asks first whether to save it (Yes
// stores and closes, No closes and stores nothing, Cancel keeps the window and the edit).
// Opened on a row and on a new one (the "+" of the Data page).
TEST(WRecordEditor, EscapeIsCancelAndAsksFirstWhenTheRowChanged) {
    enum Focus { Value, Fields };
    const struct {
        const char* name;
        const char* rowid;
        bool edit;
        int answer;  // -1: nothing is asked
        Focus focus;
        bool closes;
        const char* stored;
    } kCases[] = {
        {"unchanged row, value editor", "1", false, -1, Value, true, "one"},
        {"unchanged row, field list", "1", false, -1, Fields, true, "one"},
        {"new row without values", "0", false, -1, Value, true, "one"},
        {"changed row, Yes", "1", true, 0, Value, true, "Xone"},
        {"changed row, No", "1", true, 1, Fields, true, "one"},
        {"changed row, Cancel", "1", true, 2, Value, false, "one"},
        {"new row, Yes", "0", true, 0, Value, true, "one,X"},
        {"new row, No", "0", true, 1, Value, true, "one"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordFile f("CREATE TABLE t(a TEXT, b INTEGER); INSERT INTO t VALUES ('one', 1);");
        TestUiService ui;
        WRecordEditor w(*f.db, "t", c.rowid, TextEncoding::utf8());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.RowListbox->selectRow(0);
        if (c.edit) QTest::keyClicks(w.DataField, "X");
        if (c.answer >= 0) ui.buttonAnswers.push_back(c.answer);
        QWidget* focused = c.focus == Value ? static_cast<QWidget*>(w.DataField) : w.RowListbox;
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_EQ(ui.askedOf("message").size(), c.answer >= 0 ? 1u : 0u);
        EXPECT_EQ(w.isVisible(), !c.closes);
        EXPECT_EQ(f.rows("SELECT group_concat(a) FROM (SELECT a FROM t ORDER BY rowid);"), QStringList{c.stored});
        if (!c.closes) {
            EXPECT_EQ(w.model().field(0).text, "Xone") << "the edit stays";
        }
    }
}

// An Update the engine refuses because another connection holds the write lock (a long
// Execute in another window) keeps the window open with the typed value and says why;
// once the lock is gone, Update again stores it.
TEST(WRecordEditor, AnUpdateRefusedForAnotherConnectionsLockKeepsTheTypedValueToTryAgain) {
    RecordFile f("CREATE TABLE t(a TEXT, b INTEGER); INSERT INTO t VALUES ('one', 1);");
    f.db->SetBusyTimeout(0);
    TestUiService ui;
    WRecordEditor w(*f.db, "t", "1", TextEncoding::utf8());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.RowListbox->selectRow(0);
    QTest::keyClicks(w.DataField, "X");
    SQLite3Database other(f.dir.file("records.sqlite"));
    ASSERT_TRUE(other.Connect());
    other.SQLExecute("BEGIN IMMEDIATE; UPDATE t SET b = 2;");
    ASSERT_FALSE(other.Error()) << other.ErrorMessage().toStdString();
    w.SaveButton_Action();
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_TRUE(ui.askedOf("message")[0].text.contains("locked")) << ui.askedOf("message")[0].text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.model().field(0).text, "Xone");
    EXPECT_TRUE(w.model().field(0).changed);
    EXPECT_EQ(w.DataField->text(), "Xone");
    other.SQLExecute("ROLLBACK;");
    EXPECT_EQ(f.rows("SELECT a FROM t;"), QStringList{"one"});
    w.SaveButton_Action();
    EXPECT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.rows("SELECT a FROM t;"), QStringList{"Xone"});
}

// A value saved to a file never lands on a database the program has open: named as it is, or
// through a link, the save is refused with the reason and the file keeps every byte.
TEST(RecordWindows, AValueIsNeverSavedOverAnOpenDatabase) {
    RecordFile f("CREATE TABLE t(a TEXT, b BLOB); INSERT INTO t VALUES ('x', x'00FF');");
    const QString database = f.dir.file("records.sqlite");
    const QString link = f.dir.file("value.bin");
    ASSERT_TRUE(QFile::link(database, link));
    const QByteArray before = fileBytes(database);
    for (const QString& target : {database, link}) {
        TestUiService ui;
        WRecordEditor w(*f.db, "t", "-1", TextEncoding::utf8());
        ui.fileAnswers.push_back(target);
        w.DoAction(3, 1);
        WBLOBPreview& v = WBLOBPreview::instance();
        QWidget owner;
        v.ShowRecord(f.db.get(), &owner, "t", "b", "1", QByteArray("abc"));
        ui.fileAnswers.push_back(target);
        v.SaveToFile();
        v.close();
        const auto said = ui.askedOf("message");
        ASSERT_EQ(said.size(), 2u) << target.toStdString();
        for (const auto& message : said) EXPECT_TRUE(message.detail.contains("a database this program has open")) << message.detail.toStdString();
        EXPECT_EQ(fileBytes(database), before) << target.toStdString();
    }
    EXPECT_EQ(f.rows("SELECT a, hex(b) FROM t;"), QStringList{"x|00FF"});
}
