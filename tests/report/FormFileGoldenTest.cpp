// The words a form file stores: the kinds fixture, read and written again, gives exactly the
// bytes kept beside it, with the keys written for changed values only and with every key.
// The golden files were written by the writer as it stood when they were made; a key renamed
// in the code (a stored keyword, a section name) changes these bytes.

#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/elements/PrintGlobals.h"
#include "report/forms/FormFileReport.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

QString goldenData(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QString::fromUtf8(name)); }

// A form without dates gets the time of its load: those two values are masked.
QByteArray withoutLoadTime(QByteArray bytes) {
    static const QRegularExpression stamp(QStringLiteral("(expirydate|mod_timestamp)=\\d{8} \\d{6}"));
    return QString::fromLatin1(bytes).replace(stamp, QStringLiteral("\\1=<load time>")).toLatin1();
}

}  // namespace

TEST(FormFileGolden, TheKindsFixtureWritesBackAsItsGoldenText) {
    struct Case {
        bool allKeys;
        const char* golden;
    };
    const Case cases[] = {{false, "form-kinds-written.dvf"}, {true, "form-kinds-written-all.dvf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        GermanRun german;
        PrintGlobals::instance().reset();
        FormFileReport report;
        ASSERT_TRUE(report.Load(goldenData("form-kinds.dvf")));
        ASSERT_TRUE(report.Execute().isDone());
        QTemporaryDir dir;
        const QString written = dir.filePath("written.dvf");
        ASSERT_TRUE(report.saveAsText(FolderItem::fromNative(written), 0, c.allKeys).isDone());
        EXPECT_EQ(withoutLoadTime(readBytes(written)), withoutLoadTime(readBytes(goldenData(c.golden))));
    }
}
