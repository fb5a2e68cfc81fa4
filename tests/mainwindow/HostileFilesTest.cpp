// Files someone sends, made with the sqlite3 tool (tests/mainwindow/data): one whose extras
// table is a view over an endless query, and one whose objects are named with markup,
// pictures, links, a one-pixel span and bidirectional controls. The first opens at once
// and says what it could not read; every question about the second shows each name as it
// stands, and the trees show the controls as escapes.

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <iterator>

#include "controls/chrome/FooterCanvas.h"
#include "mainwindow/controls/StatementProgress.h"
#include "platform/VisibleText.h"
#include "tests/mainwindow/DataTestSupport.h"
#include "tests/mainwindow/DesignTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The names of hostile-names.db, in the order of hostile-names.sql.
const QString kHostileNames[] = {
    QStringLiteral("<b>bold</b>"),
    QStringLiteral("<img src=\"probe.png\">x"),
    QStringLiteral("<a href=\"https://example.com/\">customers</a>"),
    QStringLiteral("scratch<span style=\"font-size:1px\">customers</span>"),
    QStringLiteral("evil\u202Etxt.exe"),
    QStringLiteral("a\u2067b\u2069c"),
    QStringLiteral("quo\"te's"),
};

// A copy of a fixture of tests/mainwindow/data in the test's home.
QString copyOf(MainWindowFixture& f, const char* fixture) {
    const QString path = f.file(QString::fromLatin1(fixture));
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(TestSupport::dataPath(TABLORIA_TEST_DATA, QString::fromLatin1(fixture)), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

QStringList sectionNames(SourceList* tree) {
    QStringList out;
    for (int row = 0; row < tree->ListCount(); ++row)
        if (const auto node = tree->ItemAtRowNumber(row); node && node->Section) out << node->Name;
    return out;
}

// What a box shows of a question, read from the real message box the program would show.
struct Shown {
    QString text;  // title, message and explanation
    bool plain = false;
};
Shown shownBy(const MessageBoxRequest& request) {
    QMessageBox box;
    QtUiService::prepareMessageBox(box, request);
    Shown shown;
    shown.text = box.windowTitle();
    shown.plain = !request.richText;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto* label = box.findChild<QLabel*>(QString::fromLatin1(name))) {
            shown.text += u'\n' + label->text();
            shown.plain = shown.plain && label->textFormat() == Qt::PlainText;
        }
    return shown;
}

}  // namespace

TEST(HostileFiles, AnExtrasViewOverAnEndlessQueryIsNeverReadAndTheWindowSaysSo) {
    MainWindowFixture f;
    const QString path = copyOf(f, "endless-extras.db");
    int notes = 0;
    MainWindowHooks::instance().ShowStickyNote = [&](WDatabase&, const QString&, const QString&, const QString&) {
        ++notes;
    };
    auto db = std::make_unique<SQLite3Database>(path);
    ASSERT_TRUE(db->Connect());
    // Should the window read the view after all, this ends the read after a few hundred
    // million steps, so the test fails instead of running for ever.
    long long steps = 0;
    db->SetProgressHandler(1000, [&steps] { return ++steps > 300000; });
    WDatabase* w = f.show(std::move(db));
    QCoreApplication::processEvents();  // the startup note has its turn once the window shows

    const QString problem = QStringLiteral("The notes and saved SQL of this database could not be read");
    EXPECT_TRUE(MainWindowFixture::logText(w).contains(problem)) << MainWindowFixture::logText(w).toStdString();
    EXPECT_TRUE(w->FooterField()->mMessage.startsWith(problem)) << w->FooterField()->mMessage.toStdString();
    EXPECT_LE(steps, 100) << "no statement of the file ran long";
    EXPECT_EQ(notes, 0);
    EXPECT_FALSE(sectionNames(w->DesignListbox()).contains("EXTRAS"));
    // The rest of the file is there.
    EXPECT_TRUE(w->DesignListbox()->GetSection("TABLES"));
    bool customers = false;
    for (const auto& item : w->DesignListbox()->GetSection("TABLES")->Children) customers |= item->Name == "customers";
    EXPECT_TRUE(customers);
    // The saved queries of the SQL page's history come from the extras too: none are read.
    QList<PopupItem> menu;
    w->SetUpHistoryMenu(menu);
    EXPECT_TRUE(menu.isEmpty());
}

TEST(HostileFiles, EveryQuestionThatNamesAnObjectShowsTheNameAsItStands) {
    DataFixture d;
    d.path = copyOf(d.f, "hostile-names.db");
    d.w = d.f.showFile(d.path);
    WDatabase* w = d.w;
    for (const QString& name : kHostileNames) {
        d.f.ui.asked.clear();
        struct Asked {
            QString what;
            QString name;  // the name the box must show
        };
        QList<Asked> expected;

        // Drop of each kind, answered No.
        w->DoPanelDesign();
        const struct {
            const char* suffix;
            qint64 kind;
        } kinds[] = {{"", 1}, {" view", 2}, {" index", 3}, {" trigger", 4}};
        for (const auto& k : kinds) {
            d.f.ui.buttonAnswers.push_back(1);
            w->designPage().DoRemoveStruct(name + QLatin1String(k.suffix), k.kind, DesignPage::KindWord(k.kind),
                                           QString());
            expected << Asked{QStringLiteral("drop of kind %1").arg(k.kind), name + QLatin1String(k.suffix)};
        }
        // Removing a record, whose key is the name too, answered No.
        w->DoPanelData();
        ASSERT_TRUE(d.show(name)) << name.toStdString();
        d.grid()->setSelected(0, true);
        d.f.ui.buttonAnswers.push_back(1);
        d.page().DataActionBar_RemoveButtonPressed();
        expected << Asked{QStringLiteral("record removal"), name};
        // A drop the engine refuses names the object in its error: the view went meanwhile.
        SqliteTool::run(d.path, QStringLiteral("DROP VIEW \"%1 view\";").arg(QString(name).replace(u'"', QStringLiteral("\"\""))));
        w->DoPanelDesign();
        d.f.ui.buttonAnswers.push_back(0);  // Yes
        w->designPage().DoRemoveStruct(name + QStringLiteral(" view"), 2, DesignPage::KindWord(2), QString());
        expected << Asked{QStringLiteral("drop of a vanished view, question"), name + QStringLiteral(" view")};
        expected << Asked{QStringLiteral("drop of a vanished view, error"), name + QStringLiteral(" view")};
        // A new script under the name of a stored one (a name a file can have).
        if (!name.contains(u'/')) {
            QFile script(d.f.home.scripts() + u'/' + name + QStringLiteral(".lua"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.close();
            d.f.answerPrompt(name);
            d.f.ui.buttonAnswers.push_back(1);
            w->ScriptNew_Action();
            expected << Asked{QStringLiteral("script already exists"), name};
        }

        const auto asked = d.f.ui.askedOf("message");
        ASSERT_EQ(asked.size(), std::size_t(expected.size())) << name.toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const Shown shown = shownBy(asked[std::size_t(i)].request);
            const std::string what = expected[i].what.toStdString() + " of " + name.toStdString();
            EXPECT_TRUE(shown.plain) << what;
            EXPECT_TRUE(shown.text.contains(Text::withVisibleBidi(expected[i].name))) << what << ": "
                                                                                      << shown.text.toStdString();
            for (const QChar c : shown.text) EXPECT_FALSE(Text::isBidiControl(c.unicode())) << what;
        }
    }
    // Every question was answered No: the objects are all there still (the views the test
    // dropped itself aside).
    EXPECT_EQ(d.tool("SELECT count(*) FROM sqlite_master WHERE type <> 'view';"),
              QStringList({QString::number(3 * std::size(kHostileNames))}));
    for (const QString& name : kHostileNames)
        EXPECT_EQ(d.tool(QStringLiteral("SELECT count(*) FROM \"%1\";").arg(QString(name).replace(u'"', QStringLiteral("\"\"")))),
                  QStringList({"1"}));
}

TEST(HostileFiles, TheTreesAndHeadingsShowControlsAndLineBreaksAsEscapes) {
    // Two files alike but for their one table's and column's names: one holds the control
    // characters, the other their escapes written out. Trees and grid headings must look the
    // same, so nothing of the name is hidden (a line break drawn as nothing, say).
    const struct {
        const char* what;
        QString table, column;
        QString tableWritten, columnWritten;
    } cases[] = {
        {"right-to-left override", QStringLiteral("evil\u202Etxt.exe"), QStringLiteral("c\u202Eol"),
         QStringLiteral("evil\\u202Etxt.exe"), QStringLiteral("c\\u202Eol")},
        {"line breaks and a tab", QStringLiteral("two\nli\rnes\n"), QStringLiteral("col\numn\tx"),
         QStringLiteral("two\\nli\\rnes\\n"), QStringLiteral("col\\numn\\tx")},
    };
    for (const auto& c : cases) {
        MainWindowFixture f;
        const QString hostile = f.file("hostile.db");
        const QString written = f.file("escaped.db");
        const auto create = [](const QString& table, const QString& column) {
            const auto quoted = [](QString n) { return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
            return QStringLiteral("CREATE TABLE %1(%2); INSERT INTO %1 VALUES (1);").arg(quoted(table), quoted(column));
        };
        SqliteTool::run(hostile, create(c.table, c.column));
        SqliteTool::run(written, create(c.tableWritten, c.columnWritten));
        WDatabase* a = f.showFile(hostile, false);
        WDatabase* b = f.showFile(written, false);
        for (WDatabase* w : {a, b}) {
            w->resize(800, 540);
            w->DoPanelDesign();
        }
        QCoreApplication::processEvents();
        const QImage left = a->DesignListbox()->grab().toImage();
        const QImage right = b->DesignListbox()->grab().toImage();
        ASSERT_EQ(left.size(), right.size());
        EXPECT_TRUE(left == right) << c.what << ": the Design page's tree";
        for (WDatabase* w : {a, b}) w->DoPanelData();
        QCoreApplication::processEvents();
        EXPECT_TRUE(a->DataSourceListbox()->grab().toImage() == b->DataSourceListbox()->grab().toImage())
            << c.what << ": the Data page's tree";
        ASSERT_TRUE(a->dataPage().SelectDataSourceListBox(c.table, 1, QString(), true)) << c.what;
        ASSERT_TRUE(b->dataPage().SelectDataSourceListBox(c.tableWritten, 1, QString(), true)) << c.what;
        QCoreApplication::processEvents();
        const QImage gridLeft = a->DataListBox()->grab().toImage();
        const QImage gridRight = b->DataListBox()->grab().toImage();
        ASSERT_EQ(gridLeft.size(), gridRight.size());
        EXPECT_TRUE(gridLeft == gridRight) << c.what << ": the grid's heading";
    }
}

TEST(HostileFiles, WorkWithAStepBudgetStopsOnceTheBudgetIsSpent) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    const QString endless =
        QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c;");
    StatementProgress reading(w, w->db.get(), QStringLiteral("Reading..."));
    reading.SetStepBudget(2'000'000);
    EXPECT_TRUE(w->db->SQLSelect(endless) == nullptr);
    EXPECT_EQ(w->db->ErrorCode(), 9);
    EXPECT_TRUE(reading.budgetSpent());
    EXPECT_FALSE(reading.cancelled());
    // Every later statement under the same guard is stopped too: the work is over.
    EXPECT_TRUE(w->db->SQLSelect(endless) == nullptr);
    EXPECT_EQ(w->db->ErrorCode(), 9);
    EXPECT_TRUE(reading.Poll());
}
