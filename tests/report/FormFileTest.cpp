// Report form files on real files: the fixtures load, save, load and save to the same
// Windows-1252 CR LF bytes; what the reader builds of each kind; the section binding over
// rows; the writer's choices (lone pages, same-named sections, line spacing, lost
// characters, collected pictures); failed saves that keep the old file; hostile files.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "report/charts/BarChart.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportUnits.h"
#include "report/forms/FormFileReport.h"
#include "report/forms/FormFileReader.h"
#include "report/forms/FormReportData.h"
#include "report/forms/FormFileWriter.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/settings/NamedValues.h"
#include "report/settings/SettingsStore.h"
#include "report/util/ReportStrings.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

QString formFixture(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QString::fromUtf8(name)); }

// A form file report whose rows and field values the test gives.
class HookedFormReport : public FormFileReport {
public:
    // Each of these may be left empty. Without rows a source has none, so bound elements build
    // nothing; without select every row is taken; without value the base class answers.
    std::function<std::vector<ReportValue>(const QString&, qint64)> rows;
    std::function<bool(const QString&, const ReportValue&)> select;
    std::function<QString(const QString&)> value;

    // Public here so that the test class can replace the lookup of field names as well as the
    // rows.
    QString OnGetValue(const QString& text) override { return value ? value(text) : FormFileReport::OnGetValue(text); }

protected:
    std::vector<ReportValue> OnSection_LoadDataSet(const QString& source, qint64 count) override {
        return rows ? rows(source, count) : std::vector<ReportValue>();
    }
    bool OnSection_SelectRow(const QString& source, const ReportValue& row) override {
        return select ? select(source, row) : true;
    }
};

// Loads and builds a form file.
void formBuilt(const QString& path, FormFileReport& report) {
    // The print settings are global to the test program, so borders and page size left by an
    // earlier test are cleared before the form sets its own.
    PrintGlobals::instance().reset();
    // EXPECT and not ASSERT: inside a helper an ASSERT would leave only the helper, and the test
    // would go on anyway.
    EXPECT_TRUE(report.Load(path)) << path.toStdString();
    EXPECT_TRUE(report.Execute().isDone());
}

// Finds an element by page and position, both counted from 1. The answer is null for a missing
// page, a position out of range or an element of another class, so a test that asserts the pointer
// also checks the kind.
template <class T>
std::shared_ptr<T> formElement(const ReportDocument& report, qint64 page, qint64 position) {
    const auto p = report.Page_Get(page);
    // The range is checked before Element is called, so a wrong count fails the test's assertion
    // instead of reading past the list.
    if (!p || position < 1 || position > p->Element_Count()) return nullptr;
    return std::dynamic_pointer_cast<T>(p->Element(position));
}

// iconv stops with an error at a byte that has no character in CP1252, so its exit code tells
// whether the file is valid in that encoding. The converted text is not used.
bool formIconvReads(const QString& path) {
    const ReportToolRun run = runReportTool(QStringLiteral("iconv"), {"-f", "CP1252", "-t", "UTF-8", path});
    return run.exitCode == 0;
}

// Every line of the bytes ends in CR LF.
bool formAllCrLf(const QByteArray& bytes) {
    // Checks both ways round: a line feed needs a carriage return before it, and a carriage return
    // needs a line feed after it. The tests on i come first, so the first and last byte never look
    // outside the array. Empty bytes pass.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    }
    return true;
}

// Latin-1 turns each byte into the character of the same number and loses nothing. Searches for
// plain ASCII and Latin-1 text work on the result, but the euro sign, byte 0x80, would not be
// found as such.
QString formRead(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

}  // namespace

// Load, save, load, save: if the reader dropped or changed anything the writer stores, the second
// file would differ from the first. What the writer never stores shows up in neither file, so the
// tests of single kinds below are needed too.
TEST(FormFile, FixturesLoadSaveLoadSaveToTheSameBytes) {
    struct Case {
        const char* fixture;
        bool allKeys;
    };
    const Case cases[] = {
        {"form-kinds.dvf", false}, {"form-kinds.dvf", true},         {"form-rtf-picture.dvf", false},
        {"form-hostile.dvf", false}, {"form-hostile.dvf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + (c.allKeys ? " all keys" : ""));
        QTemporaryDir dir;
        FormFileReport once;
        formBuilt(formFixture(c.fixture), once);
        const QString a = dir.filePath("a.dvf");
        ASSERT_TRUE(once.saveAsText(FolderItem::fromNative(a), 0, c.allKeys).isDone());
        // A new report reads the first file, so nothing left in the first report can help the
        // second save.
        FormFileReport twice;
        formBuilt(a, twice);
        const QString b = dir.filePath("b.dvf");
        ASSERT_TRUE(twice.saveAsText(FolderItem::fromNative(b), 0, c.allKeys).isDone());
        const QByteArray bytes = readBytes(a);
        // Two empty files would be equal, and an empty one passes the line-end check as well.
        EXPECT_FALSE(bytes.isEmpty());
        // Compared with the first save and not with the fixture, which may hold records and keys
        // that are not written back.
        EXPECT_EQ(bytes, readBytes(b));
        EXPECT_TRUE(formAllCrLf(bytes));
        EXPECT_TRUE(formIconvReads(a));
    }
}

TEST(FormFile, TheKindsFixtureBuildsEachReadableKind) {
    FormFileReport report;
    formBuilt(formFixture("form-kinds.dvf"), report);
    EXPECT_EQ(report.Title, QString::fromUtf8("Rechnung März"));
    // The form stores each entry on one line; the built text has its line breaks as CR LF.
    EXPECT_EQ(report.Description, QStringLiteral("Erste Zeile\r\nZweite Zeile"));
    EXPECT_EQ(report.PWD, QStringLiteral("abc"));
    EXPECT_EQ(report.BrightNess(), 90);
    EXPECT_FALSE(report.PictureInFolder);
    EXPECT_EQ(report.Get_PaperFormat(), 3);
    EXPECT_EQ(report.Get_PageOrientation(), 1);
    // The global borders are held in pixels, so they are turned back to millimetres and compared
    // with a small tolerance.
    EXPECT_NEAR(ReportUnits::PixelToMM(PrintGlobals::instance().mLeftBorder), 12.5, 1e-9);
    EXPECT_NEAR(ReportUnits::PixelToMM(PrintGlobals::instance().mTopBorder), 10, 1e-9);
    ASSERT_EQ(report.Page_Count, 2);
    // Group, triangle and chart records build nothing; bound elements need rows.
    EXPECT_EQ(report.Page_Get(1)->Element_Count(), 7);
    EXPECT_TRUE(formElement<ImageElement>(report, 1, 7));
    // A page whose elements are all bound is still built and visible, only empty.
    EXPECT_EQ(report.Page_Get(2)->Element_Count(), 0);
    EXPECT_TRUE(report.Page_Get(2)->Visible());

    const auto head = formElement<TextElement>(report, 1, 1);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->Name, QStringLiteral("Kopf"));
    EXPECT_EQ(head->Text(), QString::fromUtf8("Rechnung für € 100"));
    EXPECT_EQ(head->Font->FontName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(head->Font->FontSize, 18);
    EXPECT_TRUE(head->Font->Bold);
    EXPECT_DOUBLE_EQ(head->LineSpace, 1.2);
    EXPECT_DOUBLE_EQ(head->Left_MM(), 20);

    const auto sum = formElement<TextElement>(report, 1, 2);
    ASSERT_TRUE(sum);
    // The element shows the result and the page keeps the formula in its list under the element's
    // name. Both are needed, as saving writes the formula back.
    EXPECT_TRUE(sum->CalculatedTextField());
    EXPECT_EQ(sum->Text(), QStringLiteral("5"));
    EXPECT_EQ(report.Page_Get(1)->Formula_List().value("Summe"), QStringLiteral("[=summe(abs(-2);3)]"));
    // 1.15 is the spacing the reader takes by itself, in contrast to the 1.2 of the heading above.
    EXPECT_DOUBLE_EQ(sum->LineSpace, 1.15);
    EXPECT_TRUE(sum->Font_AutoSize());
    EXPECT_EQ(sum->FontSize_Min(), 8);

    const auto box = formElement<RectangleElement>(report, 1, 3);
    ASSERT_TRUE(box);
    // The name is that of the record: page 1, position 3.
    EXPECT_EQ(box->Name, QStringLiteral("pg1.3"));
    EXPECT_EQ(box->Text, QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(box->TextAlign, QStringLiteral("left"));
    EXPECT_DOUBLE_EQ(box->TextMargin_MM(), 2.5);
    EXPECT_DOUBLE_EQ(box->TextMarginTop_MM(), 1.5);
    EXPECT_TRUE(box->FillRectangle);
    EXPECT_TRUE(box->Font->Italic);
    EXPECT_EQ(box->Font->FontSize, 12);

    const auto check = formElement<CheckboxElement>(report, 1, 4);
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->Value());
    EXPECT_TRUE(check->AllowUserEdit());
    EXPECT_EQ(check->CheckGroup(), QStringLiteral("zahlung"));

    const auto line = formElement<LineElement>(report, 1, 5);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->LineStyle, 2);
    EXPECT_DOUBLE_EQ(line->Length_MM(), 180);
    EXPECT_DOUBLE_EQ(line->Thickness_Pixel, 0.5);

    const auto oval = formElement<OvalElement>(report, 1, 6);
    ASSERT_TRUE(oval);
    EXPECT_TRUE(oval->FillOval);
    EXPECT_EQ(oval->FillColor, Color::fromHex("00FF00"));

    // Two data sections of one name are both kept, in order.
    ASSERT_TRUE(report.List_Section());
    // The list can hold a name more than once, so sections have to be reached by position. A
    // lookup by name could not tell these two apart.
    ASSERT_EQ(report.List_Section()->Count(), 2);
    // Value counts from 0, unlike pages and elements, so 1 is the second section.
    const auto second = report.List_Section()->Value(1).objectAs<NamedValues>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ValueOfName("verticalshift").toInteger(), 5);
    EXPECT_EQ(second->ValueOfName("condition").toText(), QStringLiteral("[menge]>0"));
}

// The hooks stand in for a data source of four rows, with the second refused. The form's section
// allows three repetitions, so the result shows both how rows are limited and what a refused row
// does to the places of the copies.
TEST(FormFile, BoundElementsRepeatOverTheRowsOfTheirSection) {
    HookedFormReport report;
    QStringList sources;
    report.rows = [&](const QString& source, qint64 rows) {
        sources << source + u':' + QString::number(rows);
        // One row more than the section asks for: the report has to keep to its repetitions
        // itself. Row 4 must not appear.
        return std::vector<ReportValue>{ReportValue(qint64(1)), ReportValue(qint64(2)), ReportValue(qint64(3)),
                                  ReportValue(qint64(4))};
    };
    // Shared by the two hooks below: select notes the row and value reads it. This works only
    // because a row is selected before the texts of its copy are asked for.
    qint64 current = 0;
    report.select = [&](const QString&, const ReportValue& row) {
        current = row.toInteger();
        return current != 2;   // the second row is not selected
    };
    report.value = [&](const QString& text) {
        // Only the one field name is replaced; every other text comes back unchanged.
        return text == QLatin1String("[artikel.name]") ? QStringLiteral("Artikel %1").arg(current) : text;
    };
    formBuilt(formFixture("form-kinds.dvf"), report);
    // Page 1 element 9: section "positionen" is the first of that name: 3 repetitions, step 6.
    const auto page = report.Page_Get(1);
    // Seven elements without rows and two copies. Of the three repetitions row 2 is refused, so
    // rows 1 and 3 are built. A refused row uses up a repetition: row 4 does not move up in its
    // place.
    ASSERT_EQ(page->Element_Count(), 9);
    const auto a = formElement<TextElement>(report, 1, 7);
    const auto b = formElement<TextElement>(report, 1, 8);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Name, QStringLiteral("Posten"));
    EXPECT_EQ(a->Text(), QStringLiteral("Artikel 1"));
    // The first copy stands where the form puts the element; the section's step counts from there.
    EXPECT_DOUBLE_EQ(a->Top_MM(), 140);
    // Row 2 is skipped: the next copy takes the next place and the name of row 1's successor.
    EXPECT_EQ(b->Name, QStringLiteral("Posten.1"));
    EXPECT_EQ(b->Text(), QStringLiteral("Artikel 3"));
    // 140 + 6 = 146 mm: one step below the first copy, so the refused row leaves no gap.
    EXPECT_NEAR(b->Top_MM(), 146, 1e-9);
    EXPECT_FALSE(b->AllowUserEdit());
    // The hook is asked with the section's data source and its repetitions, here artikel and 3.
    EXPECT_TRUE(sources.contains("artikel:3"));
    // Page 2: a bound box per row and a line whose start moves.
    EXPECT_EQ(report.Page_Get(2)->Element_Count(), 4);
}

// newcolumnafter=2 starts a new column after every two copies. Copy i, counted from 0, stands at
// left 20 + 100 * (i / 2) and top 10 + 5 * (i % 2) in whole numbers: the fifth, i = 4, is at 220
// and 10.
TEST(FormFile, ColumnsOfABindingFollowTheCopies) {
    const QString text = QStringLiteral(
        "[report]\r\npagecount=1\r\n[section]\r\ncount=1\r\n[section1]\r\nname=s\r\nnewcolumn=1\r\nnewcolumnafter=2\r\n"
        "newcolumnhorizontalshift=100\r\nverticalshift=5\r\nrepetitions=0\r\n[pg1]\r\npageformat=4\r\n[pg1.elements]\r\ncount=1\r\n"
        "[pg1.1]\r\nelement=Oval\r\nleft_mm=20\r\ntop_mm=10\r\nsection=s\r\n");
    HookedFormReport report;
    report.rows = [](const QString& source, qint64) {
        // The section names no data source, and the report then asks for this fixed name.
        EXPECT_EQ(source, QStringLiteral("wiederholungen"));
        // Five rows are all built although repetitions is 0, so 0 sets no limit here. The values
        // do not matter, as an oval shows no field.
        return std::vector<ReportValue>(5, ReportValue(qint64(0)));
    };
    ASSERT_TRUE(report.LoadStream(text));
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_EQ(report.Page_Count, 1);
    const double expected[][2] = {{20, 10}, {20, 15}, {120, 10}, {120, 15}, {220, 10}};
    ASSERT_EQ(report.Page_Get(1)->Element_Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const auto oval = formElement<OvalElement>(report, 1, i + 1);
        ASSERT_TRUE(oval);
        EXPECT_NEAR(oval->Left_MM(), expected[i][0], 1e-9) << i;
        EXPECT_NEAR(oval->Top_MM(), expected[i][1], 1e-9) << i;
    }
}

// The report data is put together by hand, so what is tested is the writer alone until the file is
// read back at the end.
TEST(FormFile, TheWriterWritesLonePagesAsPageOneAndSectionsWithTheirOwnValues) {
    QTemporaryDir dir;
    FormReportData report;
    report.Name = QStringLiteral("r");
    for (int p = 0; p < 3; ++p) {
        auto page = std::make_shared<ReportPage>();
        auto text = std::make_shared<TextElement>(10, 10 + p, QStringLiteral("Seite %1").arg(p + 1), 10, "Arial");
        // Only page 1 has the spacing the reader takes by default. Pages 1 and 2 are saved in turn
        // to see the key left out and written.
        text->LineSpace = p == 0 ? 1.15 : 1.2;
        page->Element_Add(text);
        report.Pages.push_back(page);
    }
    report.List_Section = std::make_shared<NamedValues>();
    // Both sections go in under one name with different values. A writer that looked its values up
    // by name would write the first one's twice.
    for (int n = 0; n < 2; ++n) {
        auto values = std::make_shared<NamedValues>();
        values->Append("datasource", QStringLiteral("quelle%1").arg(n), false);
        values->Append("verticalshift", qint64(7 + n), false);
        // ReportValue takes a pointer to the base class, hence the cast.
        report.List_Section->Append("gleich", ReportValue(std::static_pointer_cast<ReportObject>(values)), false);
    }
    const QString path = dir.filePath("page.dvf");
    // The 2 asks for the second page alone. It must be written as page 1, since a reader given
    // pagecount=1 would not look for [pg2].
    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, report, 2, false).ok);
    const QString text = formRead(readBytes(path));
    EXPECT_TRUE(text.contains("pagecount=1\r\n"));
    EXPECT_TRUE(text.contains("[pg1]\r\n"));
    // Without the closing bracket this also rules out [pg2.elements] and [pg2.1].
    EXPECT_FALSE(text.contains("[pg2"));
    EXPECT_TRUE(text.contains("Seite 2"));
    EXPECT_TRUE(text.contains("[section1]\r\nname=gleich\r\ndatasource=quelle0\r\n"));
    EXPECT_TRUE(text.contains("[section2]\r\nname=gleich\r\ndatasource=quelle1\r\n"));
    // 8 is 7 + 1, the value of the second section.
    EXPECT_TRUE(text.contains("verticalshift=8\r\n"));
    // 1.2 is written, so it reads back as 1.2, not as the reader's 1.15.
    EXPECT_TRUE(text.contains("linespace=1.2\r\n"));
    FormFileReport back;
    formBuilt(path, back);
    ASSERT_EQ(back.Page_Count, 1);
    EXPECT_DOUBLE_EQ(formElement<TextElement>(back, 1, 1)->LineSpace, 1.2);

    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, report, 1, false).ok);
    // Page 1 has the default spacing of 1.15, so no key is needed for it.
    EXPECT_FALSE(formRead(readBytes(path)).contains("linespace"));
}

TEST(FormFile, CharactersOutsideWindows1252AreCountedAndWrittenAsQuestionMarks) {
    QTemporaryDir dir;
    FormReportData report;
    // Two Japanese characters and one emoji are not in Windows-1252. The euro sign and the ä are,
    // as the bytes 0x80 and 0xE4.
    report.Title = QString::fromUtf8("日本 € ä \xF0\x9F\x98\x80");
    const QString path = dir.filePath("lost.dvf");
    const auto result = FormFileWriter::ReportAsTextFile(path, report, 0, false);
    ASSERT_TRUE(result.ok);
    // The emoji takes two UTF-16 units in a QString but counts as one lost character: 2 + 1 = 3,
    // not 4.
    EXPECT_EQ(result.lostCharacters, 3);
    const QByteArray bytes = readBytes(path);
    // One question mark stands for each lost character, the emoji included, and the rest keeps its
    // place.
    EXPECT_TRUE(bytes.contains(QByteArray("title=?? \x80 \xE4 ?\r\n")));
}

// Three ways for a save to fail: the folder is missing, the target is itself a folder, or the
// folder cannot be written. In each the disk must be as it was before.
TEST(FormFile, AFailedSaveIsReportedAndKeepsWhatWasThere) {
    QTemporaryDir dir;
    FormReportData report;
    report.Title = QStringLiteral("neu");
    // Into a folder that is not there: nothing is created.
    const QString missing = dir.filePath("nowhere/x.dvf");
    const auto a = FormFileWriter::ReportAsTextFile(missing, report, 0, false);
    EXPECT_FALSE(a.ok);
    EXPECT_FALSE(a.message.isEmpty());
    // The writer does not create the missing folder on its way to failing.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
    // Over a folder of that name: the folder and its contents stay.
    const QString folder = dir.filePath("taken.dvf");
    // The inner folder makes the target non-empty, so its survival shows that nothing was cleared
    // to make room.
    ASSERT_TRUE(QDir().mkpath(folder + "/inner"));
    EXPECT_FALSE(FormFileWriter::ReportAsTextFile(folder, report, 0, false).ok);
    EXPECT_TRUE(QFileInfo(folder + "/inner").isDir());
    // Over a file in a folder that cannot be written (when the permissions hold for us).
    const QString lockedDir = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(lockedDir));
    const QString old = lockedDir + "/old.dvf";
    writeBytes(old, "[report]\r\ntitle=alt\r\n");
    // Write permission is taken from the folder and not from the file: creating or replacing an
    // entry in it is what needs that permission.
    QFile(lockedDir).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A superuser may write in spite of the permissions. The save can then succeed, so failure is
    // demanded only where the lock holds.
    const bool enforced = !QFileInfo(lockedDir).isWritable();
    const auto c = FormFileWriter::ReportAsTextFile(old, report, 0, false);
    if (enforced) {
        EXPECT_FALSE(c.ok);
    }
    // The old content is checked only after a failed save; a save that went through has replaced
    // it rightly.
    if (!c.ok) {
        EXPECT_EQ(readBytes(old), QByteArray("[report]\r\ntitle=alt\r\n"));
    }
    // Without write permission on the folder QTemporaryDir could not remove the file in it when
    // the test ends.
    QFile(lockedDir).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(FormFile, SavingReplacesTheOldFileWholeAndDeletesNothingBeside) {
    QTemporaryDir dir;
    const QString path = dir.filePath("form.dvf");
    // The old file has a key and a section that the new report lacks. Both must go, so a save does
    // not merge into what is there.
    writeBytes(path, "[report]\r\nold=1\r\n[extra]\r\nkey=x\r\n");
    // Two folders named after the file and after the title, the names a picture folder of this
    // report might go by. With PictureInFolder off they are none of the writer's business and must
    // stay.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("form_Picture")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("t_Picture")));
    FormReportData report;
    report.Title = QStringLiteral("t");
    report.PictureInFolder = false;
    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, report, 0, true).ok);
    const QString text = formRead(readBytes(path));
    EXPECT_FALSE(text.contains("old="));
    EXPECT_FALSE(text.contains("[extra]"));
    EXPECT_TRUE(QFileInfo(dir.filePath("t_Picture")).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath("form_Picture")).isDir());
}

TEST(FormFile, HostileFilesStayInsideTheirBounds) {
    QTemporaryDir dir;
    // The form lies one folder down, so anything written through a name with ".." would land in
    // the temporary folder, where the listing below would show it.
    const QString form = dir.filePath("sub/hostile.dvf");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("sub")));
    ASSERT_TRUE(QFile::copy(formFixture("form-hostile.dvf"), form));
    FormFileReport report;
    // Two billion pages, sections and elements: bounded by the records there are.
    formBuilt(form, report);
    EXPECT_EQ(report.PropertyOfReport("pagecount", "0"), QStringLiteral("3"));
    // Three page records are there and two pages are built: the second one is record 3, as the
    // page ids show.
    ASSERT_EQ(report.Page_Count, 2);
    EXPECT_EQ(report.Page_Get(1)->CurrentPageID(), 1);
    EXPECT_EQ(report.Page_Get(2)->CurrentPageID(), 3);
    // A second reader on the same file gives the number of records it really has, as a bound for
    // the sections the report built from the huge count.
    FormFileReader reader;
    ASSERT_TRUE(reader.LoadFile(form));
    EXPECT_LE(report.List_Section()->Count(), reader.settings()->Section_Count());
    EXPECT_EQ(report.Get_PaperFormat(), 4);
    // Picture names keep their file name only, inside the picture folder.
    const QString folder = QFileInfo(form).absolutePath();
    // No picture folder was set, so the form's own folder is taken.
    EXPECT_EQ(report.PictFolder(), folder);
    const auto x = formElement<ImageElement>(report, 1, 1);
    const auto passwd = formElement<ImageElement>(report, 1, 2);
    ASSERT_TRUE(x && passwd);
    // Whatever folders the stored names carry, the file name is all that is joined to the picture
    // folder. The path is set even if no such picture exists.
    EXPECT_EQ(x->PictureFilePath(), folder + "/x.png");
    EXPECT_EQ(passwd->PictureFilePath(), folder + "/passwd");
    // The element after the two pictures is built as usual: a bad picture name does not end the
    // reading of the page.
    EXPECT_EQ(formElement<TextElement>(report, 1, 3)->Text(), QStringLiteral("still built"));
    // Saving the report titled "../victim" touches nothing but its own file.
    const QString victim = dir.filePath("victim");
    ASSERT_TRUE(QDir().mkpath(victim));
    writeBytes(victim + "/keep", "keep");
    ASSERT_TRUE(report.saveAsText(FolderItem::fromNative(dir.filePath("sub/out.dvf")), 0, true).isDone());
    EXPECT_EQ(readBytes(victim + "/keep"), QByteArray("keep"));
    // The listings are compared whole, so a stray file or folder of any visible name would fail
    // the test, not just a change to the victim.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"sub", "victim"}));
    EXPECT_EQ(QDir(dir.filePath("sub")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"hostile.dvf", "out.dvf"}));
}

// The picture's name is already taken in the target folder by a file with other content. The copy
// must get a free name, and the form must store that name and not the original one.
TEST(FormFile, CollectingPicturesNeverOverwritesAnotherFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("src")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath("src/logo.png")));
    // Not even an image: what decides is that the content differs from the picture to be copied.
    writeBytes(dir.filePath("out/logo.png"), "another picture");
    FormReportData report;
    report.PictureInFolder = false;
    auto page = std::make_shared<ReportPage>();
    auto image = std::make_shared<ImageElement>();
    image->setPictureFilePath(dir.filePath("src/logo.png"));
    page->Element_Add(image);
    report.Pages.push_back(page);
    const QString path = dir.filePath("out/form.dvf");
    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, report, 0, true).ok);
    EXPECT_EQ(readBytes(dir.filePath("out/logo.png")), QByteArray("another picture"));
    // Equal bytes show that the picture is copied as a file and not encoded anew.
    EXPECT_EQ(readBytes(dir.filePath("out/logo 2.png")), readBytes(dir.filePath("src/logo.png")));
    // Only the file name is stored, so the form and its pictures can be moved together.
    EXPECT_TRUE(formRead(readBytes(path)).contains("filepath=logo 2.png\r\n"));
    // The same picture saved again is found under its numbered name, not copied a third time.
    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, report, 0, true).ok);
    // The second save finds logo 2.png with the same content and uses it again. Otherwise each
    // save would add another copy.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/logo 3.png")));
    // Read back, the name is looked up in the form's folder.
    FormFileReport back;
    formBuilt(path, back);
    EXPECT_EQ(formElement<ImageElement>(back, 1, 1)->PictureFilePath(), dir.filePath("out/logo 2.png"));
}

TEST(FormFile, StyledTextOfManyMegabytesIsWrittenAndReadAsOneLine) {
    QTemporaryDir dir;
    FormFileReader reader;
    ASSERT_TRUE(reader.LoadFile(formFixture("form-rtf-picture.dvf")));
    // The value is asked for by section pg1.1 and key rtfdata and comes with its quotes, which
    // ReadQuotedString takes off.
    const QString rtf = ReportStrings::ReadQuotedString(reader.settings()->AsText("pg1.1=rtfdata="), "\"");
    // Makes sure the fixture is really as large as the test needs; a short text would prove
    // nothing about long lines.
    EXPECT_GT(rtf.size(), 2 * 1024 * 1024);
    FormFileReport report;
    formBuilt(formFixture("form-rtf-picture.dvf"), report);
    ASSERT_EQ(report.Page_Count, 1);
    EXPECT_EQ(report.Page_Get(1)->Element_Count(), 1);   // the styled text is not read back

    // The reader builds no styled text, so loading and saving the fixture would not write one. The
    // element is made by hand from the fixture's RTF.
    auto page = std::make_shared<ReportPage>();
    auto styled = std::make_shared<StyledTextElement>(10, 10, rtf);
    page->Element_Add(styled);
    FormReportData out;
    out.Pages.push_back(page);
    const QString path = dir.filePath("rtf.dvf");
    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, out, 0, false).ok);
    FormFileReader back;
    ASSERT_TRUE(back.LoadFile(path));
    const QString written = back.settings()->AsText("pg1.1=rtfdata=");
    EXPECT_GT(written.size(), 2 * 1024 * 1024);
    // The raw value is compared, quotes included, with what the element itself holds. A cut or
    // broken line would make them differ.
    EXPECT_EQ(written, u'"' + styled->RTFData() + u'"');
}

// Both kinds are written but not read back into elements, as the kinds fixture shows, so the test
// looks at the text of the file instead of a second load.
TEST(FormFile, ChartsAndGroupsAreWrittenWithTheirMembers) {
    QTemporaryDir dir;
    auto page = std::make_shared<ReportPage>();
    auto chart = std::make_shared<BarChart>();
    chart->setLeft_MM(20);
    chart->setTop_MM(30);
    chart->setWidth_MM(100);
    chart->setHeight_MM(60);
    chart->setCaption(QStringLiteral("Umsatz"));
    chart->AxisX_Points_Append(1, QStringLiteral("Jan"));
    chart->AddBar(1, 10, Color::fromHex("00FF00"));
    chart->AddBar(2, 20, Color::fromHex("0000FF"));
    page->Element_Add(chart);
    auto group = std::make_shared<ReportGroup>(10, 100);
    // Members go to the group and not to the page, which therefore counts two elements: chart and
    // group.
    group->AddText(std::make_shared<TextElement>(0, 0, QStringLiteral("Mitglied"), 10, "Arial"));
    page->Element_Add(group);
    FormReportData report;
    report.Pages.push_back(page);
    const QString path = dir.filePath("chart.dvf");
    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, report, 0, true).ok);
    const QString text = formRead(readBytes(path));
    // The match runs over several lines, so it fixes the order of the keys too: the chart's type
    // comes right after its kind and before its place.
    EXPECT_TRUE(text.contains("[pg1.1]\r\nelement=Chart\r\ntype=CQULChart_Bars\r\nleft_mm=20\r\ntop_mm=30\r\n"));
    EXPECT_TRUE(text.contains("caption=Umsatz\r\n"));
    // The points are counted from 1 in their keys, like the bars below.
    EXPECT_TRUE(text.contains("axisx_points_count=1\r\naxisx_points_1_caption=Jan\r\naxisx_points_1_point=1\r\n"));
    EXPECT_TRUE(text.contains("bar_count=2\r\n"));
    EXPECT_TRUE(text.contains("bar2_color=0000FF\r\n"));
    EXPECT_FALSE(text.contains("[pg1.1]\r\nelement=Chart\r\nleft_mm"));
    EXPECT_TRUE(text.contains("[pg1.2]\r\nelement=Group\r\nelementcount=1\r\n"));
    // In the page's list of elements a member is named by the group's position and its own: 2.1 is
    // the first member of element 2.
    EXPECT_TRUE(text.contains("2.1=Text\r\n"));
    // The member gets a record of its own, with its number added to the group's: [pg1.2.1].
    EXPECT_TRUE(text.contains("[pg1.2.1]\r\nelement=Text\r\n"));
    EXPECT_TRUE(text.contains("text=\"Mitglied\"\r\n"));
}

TEST(FormFile, HeaderAndSectionKeysFollowTheirDefaults) {
    QTemporaryDir dir;
    FormReportData report;
    report.Name = QStringLiteral("n");
    report.Title = QStringLiteral("t");
    // Borders of 0 need no keys, as the exact bytes below show.
    report.LeftBorder_MM = report.TopBorder_MM = report.RightBorder_MM = report.BottomBorder_MM = 0;
    report.Pages.push_back(std::make_shared<ReportPage>());
    const QString path = dir.filePath("plain.dvf");
    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, report, 0, false).ok);
    // The whole file is compared, so a key written without need fails the test. Page format and
    // orientation are written for a plain page too, and an empty page still has its list of
    // elements with count=0.
    EXPECT_EQ(readBytes(path), QByteArray("[report]\r\nname=n\r\ntitle=t\r\npagecount=1\r\npictfolderext=pictures\r\n\r\n"
                                          "[pg1]\r\npageformat=4\r\npageorientation=2\r\n\r\n[pg1.elements]\r\ncount=0\r\n"));
    report.PWD = QStringLiteral("ab");
    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, report, 0, true).ok);
    const QString all = formRead(readBytes(path));
    // The file store writes a key without value alone on its line.
    EXPECT_TRUE(all.contains("\r\ntopic\r\n"));
    // PWD is stored under the key apptype as the hexadecimal codes of its characters: a is 61 and
    // b is 62.
    EXPECT_TRUE(all.contains("apptype=61 62\r\n"));
    EXPECT_TRUE(all.contains("dataselection=0\r\n"));

    // Two sections counted, one record there: the second takes every default.
    HookedFormReport sections;
    // Sections are read even though the form has no pages.
    ASSERT_TRUE(sections.LoadStream(QStringLiteral("[report]\r\npagecount=0\r\n[section]\r\ncount=2\r\n[section1]\r\nname=a\r\n"
                                               "verticalshift=-2.5\r\n")));
    ASSERT_TRUE(sections.Execute().isDone());
    ASSERT_TRUE(sections.List_Section());
    ASSERT_EQ(sections.List_Section()->Count(), 2);
    // The stored -2.5 is read as the whole number -2.
    EXPECT_EQ(sections.List_Section()->Value(0).objectAs<NamedValues>()->ValueOfName("verticalshift").toInteger(), -2);
    const auto second = sections.List_Section()->Value(1).objectAs<NamedValues>();
    // The second section was counted but has no record, so its name is empty. It is kept all the
    // same and holds the defaults below, not values carried over from the first.
    EXPECT_EQ(sections.List_Section()->Name(1), QString());
    EXPECT_EQ(second->ValueOfName("repetitions").toInteger(), 99);
    EXPECT_EQ(second->ValueOfName("verticalshift").toInteger(), 5);
    EXPECT_FALSE(second->ValueOfName("newcolumn").toBoolean());
    EXPECT_EQ(second->ValueOfName("newcolumnafter").toInteger(), 20);
    EXPECT_EQ(second->ValueOfName("newcolumnhorizontalshift").toInteger(), 100);
    // The form names no designer, so these two come from the report's own defaults.
    EXPECT_EQ(sections.Designer_Version, QStringLiteral("2010.1"));
    EXPECT_EQ(sections.Designer_App, QStringLiteral("Dervant Formular-Designer"));
}
