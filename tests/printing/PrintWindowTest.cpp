// The print window: its rows from a database made by the sqlite3 tool, selection and
// in-place editing, the options as the reports read them, the logo and its reduction, the
// font lists, and one shared instance that lets go of its connection when it closes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>
#include <QtEndian>

#include "controls/chrome/PushButtonFixed.h"
#include "controls/chrome/SmartColorWell.h"
#include "printing/WPrint.h"
#include "printing/WPrintPreview.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestUiService.h"

namespace {

// Tables whose names hold a quote, markup and the engine's own prefix without its
// underscore, besides a view (no row) and an upper-case name (sorted first by the engine).
const char* const kPrintTables =
    "CREATE TABLE b(x);"
    "CREATE TABLE \"a\"\"b\"(x);"
    "CREATE TABLE \"<b>x</b>\"(x);"
    "CREATE TABLE A2(x);"
    "CREATE TABLE sqliteX1(x);"
    "CREATE VIEW v AS SELECT 1;"
    "INSERT INTO b VALUES (1);";

// Lets the windows closed by a test go.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct PrintWindowFixture {
    PrintWindowFixture() : file(QString::fromLatin1(kPrintTables)) {}
    ~PrintWindowFixture() {
        if (WPrint* w = WPrint::existing()) w->reject();
        flushDeletes();
    }
    // The shared window set up for the fixture's file.
    WPrint* open() {
        WPrint* w = WPrint::instance();
        w->SetUp(&file.db);
        return w;
    }
    static QStringList column(const WPrint* w, int c) {
        QStringList texts;
        for (int row = 0; row < w->TablesListbox->rowCount(); ++row) texts << w->TablesListbox->item(row, c)->text();
        return texts;
    }
    // A picture file of w x h in the test's folder.
    QString picture(int w, int h, const QString& name = QStringLiteral("logo.png")) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(QColor(200, 30, 30));
        const QString path = file.dir.file(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    TestUiService ui;
    SqliteTool::File file;
};

quint32 pngChunkCrc(const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// A PNG whose header declares width x height and holds no pixel data at all.
QByteArray pngDeclaring(quint32 width, quint32 height) {
    QByteArray ihdr("IHDR");
    auto be = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    ihdr += be(width) + be(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += be(13) + ihdr + be(pngChunkCrc(ihdr));
    const QByteArray iend("IEND");
    png += be(0) + iend + be(pngChunkCrc(iend));
    return png;
}

// Whether a cell of the list is being edited in place (its editor is open).
bool editingInPlace(const WPrint* w) {
    for (const QLineEdit* editor : w->TablesListbox->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return true;
    return false;
}

}  // namespace

TEST(PrintWindowList, InternalsAndEveryTableQuotedInTheEnginesOrder) {
    PrintWindowFixture f;
    WPrint* w = f.open();
    EXPECT_EQ(PrintWindowFixture::column(w, 0),
              QStringList({"Internals", "<b>x</b>", "A2", "a\"b", "b", "sqliteX1"}));
    EXPECT_EQ(PrintWindowFixture::column(w, 1),
              QStringList({"SELECT sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\';",
                           "SELECT * FROM \"<b>x</b>\";", "SELECT * FROM \"A2\";", "SELECT * FROM \"a\"\"b\";",
                           "SELECT * FROM \"b\";", "SELECT * FROM \"sqliteX1\";"}));
    // The schema row keeps the table whose name only looks like the engine's own.
    const QString internals = f.file.tool(w->TablesListbox->item(0, 1)->text() + QLatin1Char('\n'));
    EXPECT_TRUE(internals.contains("CREATE TABLE sqliteX1(x)")) << internals.toStdString();
    EXPECT_TRUE(internals.contains("CREATE VIEW v")) << internals.toStdString();
    // Each table's statement names its table, markup and quote included.
    EXPECT_EQ(f.file.tool(w->TablesListbox->item(4, 1)->text() + QLatin1Char('\n')), "1\n");
    EXPECT_EQ(f.file.tool(w->TablesListbox->item(3, 1)->text() + QLatin1Char('\n')), "");
    // Shaded from the first row on, every other row.
    EXPECT_EQ(w->TablesListbox->item(0, 0)->background().color(), QColor(0xED, 0xF3, 0xFE));
    EXPECT_EQ(w->TablesListbox->item(1, 1)->background().style(), Qt::NoBrush);
    EXPECT_EQ(w->TablesListbox->item(2, 1)->background().color(), QColor(0xED, 0xF3, 0xFE));
    // Nothing chosen yet.
    EXPECT_EQ(w->selectedRow(), -1);
    EXPECT_FALSE(w->PrintButton->isEnabled());
}

TEST(PrintWindowList, AnEmptyDatabaseListsOnlyInternals) {
    TestUiService ui;
    SqliteTool::File empty(QStringLiteral("PRAGMA user_version=1;"));
    WPrint* w = WPrint::instance();
    w->SetUp(&empty.db);
    EXPECT_EQ(PrintWindowFixture::column(w, 0), QStringList({"Internals"}));
    w->reject();
    flushDeletes();
}

TEST(PrintWindowList, SelectionEnablesPrintAndPrintCopiesTheRowsInListOrder) {
    PrintWindowFixture f;
    WPrint* w = f.open();
    w->TablesListbox->selectRow(2);
    EXPECT_TRUE(w->PrintButton->isEnabled());
    // The contextual menu selects every row, "Internals" included, and unselects them.
    f.ui.popupAnswers.push_back(QStringLiteral("Select All Tables"));
    w->TablesListbox_ConstructContextualMenu(QPoint());
    ASSERT_EQ(f.ui.askedOf("popup").size(), 1u);
    EXPECT_EQ(f.ui.askedOf("popup")[0].options, QStringList({"Select All Tables", "Unselect All Tables"}));
    qint64 count = -2;
    QString choice;
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* preview = qobject_cast<WPrintPreview*>(d);
        EXPECT_NE(preview, nullptr);
        if (!preview) return int(QDialog::Rejected);
        preview->show();  // the preview reads the rows as it opens
        count = preview->mCount;
        preview->close();
        return int(QDialog::Rejected);
    });
    w->PrintButton->click();
    EXPECT_EQ(count, 5);
    EXPECT_EQ(w->selName, PrintWindowFixture::column(w, 0));
    EXPECT_EQ(w->selSQL, PrintWindowFixture::column(w, 1));
    f.ui.popupAnswers.push_back(QStringLiteral("Unselect All Tables"));
    w->TablesListbox_ConstructContextualMenu(QPoint());
    EXPECT_EQ(w->selectedRow(), -1);
    EXPECT_FALSE(w->PrintButton->isEnabled());
    // Print itself copes with no row: both lists empty.
    f.ui.dialogAnswers.push_back([](QDialog*) { return int(QDialog::Rejected); });
    w->DoPrint();
    EXPECT_TRUE(w->selName.isEmpty());
    EXPECT_TRUE(w->selSQL.isEmpty());
}

TEST(PrintWindowList, ADoubleClickEditsTheSelectedRowsCellAndPrintTakesTheEdit) {
    PrintWindowFixture f;
    WPrint* w = f.open();
    w->show();
    // Without a selected row, or outside both columns, nothing is edited.
    w->TablesListbox_DoubleClick(1);
    EXPECT_FALSE(editingInPlace(w));
    w->TablesListbox->selectRow(4);
    w->TablesListbox_DoubleClick(2);
    EXPECT_FALSE(editingInPlace(w));
    w->TablesListbox_DoubleClick(1);
    EXPECT_TRUE(editingInPlace(w));
    EXPECT_EQ(w->TablesListbox->currentRow(), 4);
    EXPECT_EQ(w->TablesListbox->currentColumn(), 1);
    w->TablesListbox->item(4, 1)->setText(QStringLiteral("SELECT x * 2 AS twice FROM b;"));
    f.ui.dialogAnswers.push_back([](QDialog*) { return int(QDialog::Rejected); });
    w->DoPrint();
    EXPECT_EQ(w->selName, QStringList({"b"}));
    EXPECT_EQ(w->selSQL, QStringList({"SELECT x * 2 AS twice FROM b;"}));
}

TEST(PrintWindowOptions, TheReportsReadTheControlsAsTheyStand) {
    PrintWindowFixture f;
    WPrint* w = f.open();
    ASSERT_EQ(PrintOptionsSource::current(), w);
    PrintOptionValues v = PrintOptionsSource::take();
    EXPECT_TRUE(v.paperA4);
    EXPECT_FALSE(v.landscape);
    EXPECT_FALSE(v.fitToPageWidth);
    EXPECT_FALSE(v.gridAndColours);
    EXPECT_TRUE(v.printSQL);
    EXPECT_FALSE(v.changeFont);
    EXPECT_EQ(v.fontFamily, "Arial");
    EXPECT_EQ(v.fontPoints, 11);
    EXPECT_EQ(v.colours[0].toInteger(), 0xE3E3E3u);
    EXPECT_EQ(v.colours[1].toInteger(), 0xC3E7FFu);
    EXPECT_EQ(v.colours[2].toInteger(), 0xBFBFBFu);
    EXPECT_EQ(v.logo, nullptr);
    EXPECT_EQ(v.db, &f.file.db);

    w->PopupFormat->setCurrentIndex(1);
    w->PopupOrientation->setCurrentIndex(1);
    w->CheckScale->setChecked(true);
    w->CheckGrid->setChecked(true);
    w->CheckPrintSQL->setChecked(false);
    w->EvenRowColorWell->setColor(Color(1, 2, 3));
    w->CheckChangeFont->setChecked(true);
    w->FontSizePopupMenu->setCurrentIndex(w->FontSizePopupMenu->findText("20"));
    v = w->values();
    EXPECT_FALSE(v.paperA4);
    EXPECT_TRUE(v.landscape);
    EXPECT_EQ(v.pageWidthPoints(), 792);
    EXPECT_EQ(v.pageHeightPoints(), 612);
    EXPECT_TRUE(v.fitToPageWidth);
    EXPECT_TRUE(v.gridAndColours);
    EXPECT_FALSE(v.printSQL);
    EXPECT_EQ(v.colours[1], Color(1, 2, 3));
    EXPECT_TRUE(v.changeFont);
    EXPECT_EQ(v.effectiveFontPoints(), 20);
    EXPECT_EQ(v.effectiveFontFamily(), w->FontPopupMenu->currentText());
}

TEST(PrintWindowFonts, EverySystemFamilyFromTheFirstAndSizesEightToTwentyFour) {
    PrintWindowFixture f;
    WPrint* w = f.open();
    EXPECT_FALSE(w->FontPopupMenu->isEnabled());
    EXPECT_EQ(w->FontPopupMenu->count(), 1);
    w->CheckChangeFont->setChecked(true);
    EXPECT_TRUE(w->FontPopupMenu->isEnabled());
    EXPECT_TRUE(w->FontSizePopupMenu->isEnabled());
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    ASSERT_EQ(w->FontPopupMenu->count(), families.size());
    EXPECT_EQ(w->FontPopupMenu->itemText(0), families[0]);
    int arial = -1;
    for (int i = 0; i < families.size(); ++i)
        if (families[i].compare("Arial", Qt::CaseInsensitive) == 0) arial = i;
    EXPECT_EQ(w->FontPopupMenu->currentIndex(), arial >= 0 ? arial : 0);
    QStringList sizes;
    for (int i = 0; i < w->FontSizePopupMenu->count(); ++i) sizes << w->FontSizePopupMenu->itemText(i);
    EXPECT_EQ(sizes.size(), 17);
    EXPECT_EQ(sizes.first(), "8");
    EXPECT_EQ(sizes.last(), "24");
    EXPECT_EQ(w->FontSizePopupMenu->currentText(), "11");
    // Built once: a choice survives clearing and checking again.
    w->FontPopupMenu->setCurrentIndex(families.size() - 1);
    w->FontSizePopupMenu->setCurrentIndex(0);
    w->CheckChangeFont->setChecked(false);
    EXPECT_FALSE(w->FontPopupMenu->isEnabled());
    EXPECT_FALSE(w->values().changeFont);
    EXPECT_EQ(w->values().effectiveFontPoints(), 11);
    w->CheckChangeFont->setChecked(true);
    EXPECT_EQ(w->FontPopupMenu->currentIndex(), families.size() - 1);
    EXPECT_EQ(w->FontSizePopupMenu->currentText(), "8");
}

TEST(PrintWindowLogo, ResizeByMode) {
    TestUiService ui;
    const Color grey = Color::fromInteger(WPrint::kLogoBackground);
    struct Case {
        int w, h;        // the picture
        qint64 width, height, mode;
        int outW, outH;  // -1: no picture
    } cases[] = {
        {640, 480, 133, 63, 2, 84, 63},   // two passes
        {1000, 500, 133, 63, 2, 126, 63},
        {134, 63, 133, 63, 2, 133, 62},   // truncated
        {100, 50, 133, 63, 2, 100, 50},   // never enlarged
        {1000, 1, 133, 63, 2, -1, -1},    // one side of 0: nothing to show
        {100, 50, 30, 40, 0, 30, 40},     // exact
        {100, 50, 50, 150, 1, 50, 75},    // percentages
        {100, 50, 30, 40, 3, 100, 50},    // an unknown mode: the picture itself
        {100, 50, 100000, 100000, 0, -1, -1},  // over the picture limits
    };
    for (const Case& c : cases) {
        QImage source(c.w, c.h, QImage::Format_ARGB32);
        source.fill(Qt::transparent);
        const QImage out = WPrint::Resize(source, c.width, c.height, c.mode, grey);
        if (c.outW < 0) {
            EXPECT_TRUE(out.isNull()) << c.w << "x" << c.h << " mode " << c.mode;
            continue;
        }
        ASSERT_FALSE(out.isNull()) << c.w << "x" << c.h << " mode " << c.mode;
        EXPECT_EQ(out.size(), QSize(c.outW, c.outH)) << c.w << "x" << c.h << " mode " << c.mode;
        // The background shows where the picture is transparent (not for the picture itself).
        if (c.mode != 3) {
            EXPECT_EQ(QColor(out.pixel(0, 0)).rgb() & 0xFFFFFF, 0xEAEAEAu);
        }
    }
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(WPrint::Resize(QImage(10, 10, QImage::Format_ARGB32), 5, 5, 4, grey).isNull());
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].text, "kResizeModeRestrictToPercent not implemented.");
    EXPECT_TRUE(WPrint::Resize(QImage(), 5, 5, 2, grey).isNull());
}

TEST(PrintWindowLogo, ChosenClearedAndUnreadable) {
    PrintWindowFixture f;
    WPrint* w = f.open();
    auto canvasPixel = [w](int x, int y) { return w->LogoCanvas->pixmap().toImage().pixelColor(x, y); };
    // The placeholder: light grey inside a darker outline, its last column left clear.
    EXPECT_EQ(w->LogoCanvas->pixmap().size(), QSize(133, 63));
    EXPECT_EQ(canvasPixel(0, 0), QColor(0xC3, 0xC3, 0xC3));
    EXPECT_EQ(canvasPixel(5, 5), QColor(0xEA, 0xEA, 0xEA));
    EXPECT_EQ(canvasPixel(132, 5).alpha(), 0);

    // Chosen: the canvas shows the reduced copy, the options the full picture.
    f.ui.fileAnswers.push_back(f.picture(640, 480));
    w->ChooseLogoButton->click();
    ASSERT_NE(w->Logo, nullptr);
    EXPECT_EQ(w->Logo->image.size(), QSize(640, 480));
    EXPECT_EQ(w->LogoCanvas->pixmap().size(), QSize(84, 63));
    EXPECT_EQ(w->values().logo, w->Logo);
    // A cancelled chooser changes nothing.
    w->ChooseLogoButton->click();
    EXPECT_NE(w->Logo, nullptr);
    EXPECT_EQ(w->LogoCanvas->pixmap().size(), QSize(84, 63));

    // A file that is no picture, and one that declares a size it would take gigabytes to
    // hold: no logo, the placeholder again, and a message each.
    const QString text = f.file.dir.file("notes.png");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    const QString huge = f.file.dir.file("huge.png");
    QFile hugeFile(huge);
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    hugeFile.write(pngDeclaring(60000, 60000));
    hugeFile.close();
    for (const QString& bad : {text, huge}) {
        f.ui.fileAnswers.push_back(f.picture(100, 50));
        w->ChooseLogoButton->click();
        ASSERT_NE(w->Logo, nullptr);
        const size_t before = f.ui.askedOf("message").size();
        f.ui.fileAnswers.push_back(bad);
        w->ChooseLogoButton->click();
        EXPECT_EQ(w->Logo, nullptr) << bad.toStdString();
        EXPECT_EQ(w->values().logo, nullptr);
        EXPECT_EQ(w->LogoCanvas->pixmap().size(), QSize(133, 63));
        EXPECT_EQ(canvasPixel(5, 5), QColor(0xEA, 0xEA, 0xEA));
        ASSERT_EQ(f.ui.askedOf("message").size(), before + 1);
        EXPECT_EQ(f.ui.askedOf("message").back().text, "The file could not be read as a picture.");
    }

    f.ui.fileAnswers.push_back(f.picture(100, 50));
    w->ChooseLogoButton->click();
    EXPECT_EQ(w->LogoCanvas->pixmap().size(), QSize(100, 50));
    w->ClearLogoButton->click();
    EXPECT_EQ(w->Logo, nullptr);
    EXPECT_EQ(w->LogoCanvas->pixmap().size(), QSize(133, 63));
}

TEST(PrintWindowLifetime, ClosingEndsTheInstanceAndLetsGoOfTheConnection) {
    PrintWindowFixture f;
    SqliteTool::File other(QStringLiteral("CREATE TABLE only_here(x);"), QStringLiteral("other.sqlite"));
    QWidget first, second;
    QPointer<WPrint> seen;
    QStringList rows;
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        seen = qobject_cast<WPrint*>(d);
        EXPECT_NE(seen, nullptr);
        if (!seen) return int(QDialog::Rejected);
        EXPECT_EQ(seen->parentWidget(), &first);
        EXPECT_EQ(seen->db, &f.file.db);
        seen->CheckPrintSQL->setChecked(false);
        seen->PopupFormat->setCurrentIndex(1);
        seen->CancelButton->click();
        EXPECT_EQ(seen->db, nullptr);
        return int(QDialog::Rejected);
    });
    WPrint::ShowForDatabase(&first, f.file.db);
    EXPECT_EQ(WPrint::existing(), nullptr);
    EXPECT_EQ(PrintOptionsSource::current(), nullptr);
    flushDeletes();
    EXPECT_TRUE(seen.isNull());

    // The next opening, from another window, starts from the defaults on that window's
    // database; answered without a press, it still ends.
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* w = qobject_cast<WPrint*>(d);
        seen = w;
        if (!w) return int(QDialog::Rejected);
        EXPECT_EQ(w->parentWidget(), &second);
        EXPECT_TRUE(w->CheckPrintSQL->isChecked());
        EXPECT_EQ(w->PopupFormat->currentText(), "A4");
        rows = PrintWindowFixture::column(w, 0);
        return int(QDialog::Rejected);
    });
    WPrint::ShowForDatabase(&second, other.db);
    EXPECT_EQ(rows, QStringList({"Internals", "only_here"}));
    EXPECT_EQ(WPrint::existing(), nullptr);
    flushDeletes();
    EXPECT_TRUE(seen.isNull());
}
