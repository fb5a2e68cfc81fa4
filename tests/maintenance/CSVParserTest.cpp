// The CSV parser over the files of data/csv: one row per file and settings, with the events
// it must raise, in order. Events are written "L<line>:" + fields joined by "|" (CR and LF
// inside a field as \r and \n), "H<line>:" for the header line, and "E<line>,<field>:" +
// the message for an error.

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include "maintenance/CSVParser.h"
#include "tests/support/TestSupport.h"

namespace {

// A field's bytes: printable ASCII as it is, CR and LF as \r and \n, any other byte as \xNN.
QString show(const CSVParser::Row& fields) {
    QStringList out;
    for (const QByteArray& f : fields) {
        QString text;
        for (const char c : f) {
            const auto b = static_cast<unsigned char>(c);
            if (b == '\r') text += QStringLiteral("\\r");
            else if (b == '\n') text += QStringLiteral("\\n");
            else if (b >= 0x20 && b < 0x7F) text += QChar(b);
            else text += QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, u'0');
        }
        out << text;
    }
    return out.join(u'|');
}

// Wires the parser's events into a list of lines as described above.
QStringList& record(CSVParser& p, QStringList& events) {
    p.newLine = [&events](qint64 line, const CSVParser::Row& f) {
        events << QStringLiteral("L%1:%2").arg(line).arg(show(f));
    };
    p.headers = [&events](qint64 line, const CSVParser::Row& f) {
        events << QStringLiteral("H%1:%2").arg(line).arg(show(f));
    };
    p.csvError = [&events](qint64 line, qint64 field, const QString& m) {
        events << QStringLiteral("E%1,%2:%3").arg(line).arg(field).arg(m);
    };
    return events;
}

QString dataFile(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("csv/") + name); }

const QString kStray1 = QStringLiteral("An error occured reading field 1 of line 1");
const QString kStray2 = QStringLiteral("An error occured reading field 2 of line 1");

struct Case {
    const char* file;
    QStringList expected;
    const char* separator = ",";
    const char* enclosure = "\"";
    const char* escape = "";
    qint64 maxLines = -1;
    bool headers = false;
};

}  // namespace

TEST(CSVParser, FilesGiveTheirEventsInOrder) {
    const Case cases[] = {
        {"empty.csv", {}},
        {"bom_only.csv", {}},
        {"abc.csv", {"L1:a|b|c"}},
        {"empty_middle.csv", {"L1:a||c"}},
        {"blank_line.csv", {"L1:a", "L2:", "L3:b"}},
        {"cr_lf.csv", {"L1:"}},
        {"lone_cr.csv", {"L1:"}},
        {"lone_lf.csv", {"L1:"}},
        {"lf_cr.csv", {"L1:", "L2:"}},
        {"no_line_end.csv", {"L1:a|b"}},
        {"cr_last.csv", {"L1:a|bc"}},
        {"separator_last.csv", {"L1:a"}},
        {"separator_line_end.csv", {"L1:a|"}},
        {"quoted_line_breaks.csv", {"L1:x,y\\nz|w"}},
        {"three_physical_lines.csv", {"L1:1\\r\\n2\\n3|x", "L2:next"}},
        {"doubled_enclosure.csv", {"L1:a\"b"}},
        {"text_after_enclosure.csv", {"L1:abcd|e"}},
        {"never_closed.csv", {"E1,1:Unterminated quote on line 1 field 1"}},
        {"stray_after_blank.csv", {"E1,1:" + kStray1, "L1:b"}},
        {"stray_last_byte.csv", {"L1:x|ab"}},
        {"stray_then_fields.csv", {"E1,2:" + kStray2, "L1:x|c|d"}},
        {"stray_then_line.csv", {"E1,2:" + kStray2, "L1:x", "L2:y"}},
        {"single_quotes.csv", {"L1:a,b|c"}, ",", "'"},
        {"unterminated.csv", {"E1,2:Unterminated quote on line 1 field 2"}},
        // The end of the input: a row is delivered once any field of it has started; an
        // enclosure opened and never closed is unterminated.
        {"enclosure_opened_last.csv", {"E1,2:Unterminated quote on line 1 field 2"}},
        {"empty_quoted_last.csv", {"L1:x|"}},
        {"quoted_then_separator_last.csv", {"L1:a"}},
        {"header_and_two.csv", {"L1:h", "L2:1", "L3:2"}},
        {"header_and_two.csv", {"H1:h", "L2:1", "L3:2"}, ",", "\"", "", -1, true},
        {"header_and_two.csv", {}, ",", "\"", "", 0, false},
        {"header_and_two.csv", {"H1:h"}, ",", "\"", "", 0, true},
        {"header_and_two.csv", {"H1:h", "L2:1"}, ",", "\"", "", 1, true},
        {"header_and_two.csv", {"L1:h"}, ",", "\"", "", 1, false},
        {"header_and_two.csv", {}, ",", "\"", "", -2, true},
        {"percent_escapes.csv", {"L1:a%b", "L2:ab", "L3:a|b"}, ",", "\"", "%"},
        {"long_escape.csv", {"L1:a::b|ab"}, ",", "\"", "::"},
        {"semicolon_blank.csv", {"L1:a| b"}, "; "},
        {"bom_then_data.csv", {"L1:a|b"}},
        {"other_leading_bytes.csv", {"L1:\\xEF\\xBBa"}},
        {"windows1252.csv", {"L1:caf\\xE9|1", "L2:na\\xEFve|2"}},
        // Empty settings match no byte: one field per line, no quoting.
        {"abc.csv", {"L1:a,b,c"}, ""},
        {"doubled_enclosure.csv", {"L1:\"a\"\"b\""}, ",", ""},
    };
    for (const Case& c : cases) {
        CSVParser p;
        QStringList events;
        record(p, events);
        p.fieldSeparator = QString::fromLatin1(c.separator);
        p.fieldEnclosure = QString::fromLatin1(c.enclosure);
        p.FieldsEscapedBy = QString::fromLatin1(c.escape);
        p.maxLines = c.maxLines;
        p.treatFirstLineAsHeaders = c.headers;
        p.parse(dataFile(c.file));
        EXPECT_EQ(events, c.expected) << c.file << " max " << c.maxLines << " headers " << c.headers;
    }
}

TEST(CSVParser, TheOneLinePreviewStopsAfterItsByteLimit) {
    TestSupport::TempDir dir;
    const QString path = dir.file("long.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(20000, 'a') + "\nb\n");
    f.close();
    CSVParser p;
    QList<CSVParser::Row> rows;
    p.newLine = [&rows](qint64, const CSVParser::Row& r) { rows << r; };
    p.maxLines = 1;
    p.parse(path);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], CSVParser::Row{QByteArray(CSVParser::kPreviewBytes, 'a')});
    // Without the preview's limit the whole line comes through.
    rows.clear();
    p.maxLines = -1;
    p.parse(path);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].size(), 20000);
}

TEST(CSVParser, AHandlerThatLowersMaxLinesStopsAfterItsRowAndTheParserCanBeReused) {
    CSVParser p;
    QStringList events;
    record(p, events);
    p.newLine = [&](qint64 line, const CSVParser::Row& f) {
        events << QStringLiteral("L%1:%2").arg(line).arg(show(f));
        if (line == 2) p.maxLines = 0;
    };
    p.parse(dataFile("header_and_two.csv"));
    EXPECT_EQ(events, QStringList({"L1:h", "L2:1"}));
    events.clear();
    p.maxLines = -1;
    p.parse(dataFile("abc.csv"));
    EXPECT_EQ(events, QStringList({"L1:a|b|c"}));
}

TEST(CSVParser, AFileThatCannotBeOpenedOrReadIsOneErrorWithoutPlace) {
    const QString message = QStringLiteral("E-1,-1:An unknown error occured while trying to open the file to import.");
    CSVParser p;
    QStringList events;
    record(p, events);
    p.parse(QStringLiteral("/no/such/folder/file.csv"));
    EXPECT_EQ(events, QStringList({message}));

    // A device that fails in the middle of the input: the rows before the failure, then the
    // error.
    class FailingDevice : public QIODevice {
    public:
        FailingDevice() { open(QIODevice::ReadOnly); }
    protected:
        qint64 readData(char* data, qint64 max) override {
            if (mSent) return -1;
            mSent = true;
            const QByteArray part("a,b\nc,");
            const qint64 n = std::min<qint64>(max, part.size());
            memcpy(data, part.constData(), size_t(n));
            return n;
        }
        qint64 writeData(const char*, qint64) override { return -1; }
    private:
        bool mSent = false;
    } device;
    events.clear();
    p.parse(device);
    EXPECT_EQ(events, QStringList({"L1:a|b", message}));
}
