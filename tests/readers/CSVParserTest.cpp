// The CSV parser over the files of data/csv: one row per file and settings, with the events
// it must raise, in order. Events are written "L<line>:" + fields joined by "|" (CR and LF
// inside a field as \r and \n), "H<line>:" for the header line, "E<line>,<field>:" + the
// message for an error, and "Q<line>,<field>" for a quote read as text.

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include "readers/CSVParser.h"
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
    p.strayQuote = [&events](qint64 line, qint64 field) { events << QStringLiteral("Q%1,%2").arg(line).arg(field); };
    return events;
}

QString dataFile(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("csv/") + name); }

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
        // A separator opens a field, at the end of the input too.
        {"separator_last.csv", {"L1:a|"}},
        {"separator_line_end.csv", {"L1:a|"}},
        {"quoted_line_breaks.csv", {"L1:x,y\\nz|w"}},
        {"three_physical_lines.csv", {"L1:1\\r\\n2\\n3|x", "L2:next"}},
        {"doubled_enclosure.csv", {"L1:a\"b"}},
        // A quote that opens no field is text: after a closing quote with more text, and
        // inside an unquoted field.
        {"text_after_enclosure.csv", {"Q1,1", "Q1,1", "L1:ab\"cd\"|e"}},
        {"never_closed.csv", {"Q1,1", "L1:ab\"cd|e"}},
        {"stray_after_blank.csv", {"Q1,1", "Q1,1", "L1: \"a\"|b"}},
        {"stray_last_byte.csv", {"Q1,2", "L1:x|ab\""}},
        {"stray_then_fields.csv", {"Q1,2", "L1:x|ab\"|c|d"}},
        {"stray_then_line.csv", {"Q1,2", "L1:x|ab\"", "L2:y"}},
        {"single_quotes.csv", {"L1:a,b|c"}, ",", "'"},
        {"unterminated.csv", {"E1,2:Unterminated quote on line 1 field 2"}},
        // The end of the input: a row is delivered once any field of it has started; an
        // enclosure opened and never closed is unterminated.
        {"enclosure_opened_last.csv", {"E1,2:Unterminated quote on line 1 field 2"}},
        {"empty_quoted_last.csv", {"L1:x|"}},
        {"quoted_then_separator_last.csv", {"L1:a|"}},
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

TEST(CSVParser, TheByteLimitEndsTheParseBetweenRowsAndNeverCutsOne) {
    TestSupport::TempDir dir;
    const QString path = dir.file("long.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(20000, 'a') + "\nb\n" + QByteArray(1000, 'c') + '\n');
    f.close();
    struct Case {
        qint64 maxBytes;
        QList<qsizetype> sizes;  // of the rows delivered, each one field
        bool limitReached;
    };
    for (const Case& c : {Case{10240, {}, true}, Case{20003, {20000, 1}, true}, Case{30000, {20000, 1, 1000}, false},
                          Case{-1, {20000, 1, 1000}, false}}) {
        CSVParser p;
        QList<qsizetype> sizes;
        p.newLine = [&sizes](qint64, const CSVParser::Row& r) { sizes << (r.size() == 1 ? r[0].size() : -1); };
        p.maxBytes = c.maxBytes;
        p.parse(path);
        EXPECT_EQ(sizes, c.sizes) << c.maxBytes;
        EXPECT_EQ(p.limitReached(), c.limitReached) << c.maxBytes;
    }
}

TEST(CSVParser, BlankLinesAreRowsOfOneEmptyFieldAndQuotedFieldsAreMarked) {
    struct Case {
        QByteArray input;
        QList<int> counts;          // fields per delivered row
        QList<QList<bool>> quoted;  // per row, per field
    };
    const QList<Case> cases = {
        {"a\n\n\r\n\"\"\n", {1, 1, 1, 1}, {{false}, {false}, {false}, {true}}},
        // The last line blank, and blank lines ended by a lone CR.
        {"\n\r\ra\r\r", {1, 1, 1, 1, 1}, {{false}, {false}, {false}, {false}, {false}}},
        {"NULL,\"NULL\",\"N\"ULL,x\"y\"\n", {4}, {{false, true, true, false}}},
        {",\n", {2}, {{false, false}}},
    };
    for (const Case& c : cases) {
        QBuffer input;
        input.setData(c.input);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        CSVParser p;
        QList<int> counts;
        QList<QList<bool>> quoted;
        p.newLine = [&](qint64, const CSVParser::Row& r) {
            counts << int(r.size());
            QList<bool> marks;
            for (qsizetype i = 0; i < r.size(); ++i) marks << p.fieldQuoted(i);
            quoted << marks;
        };
        p.parse(input);
        EXPECT_EQ(counts, c.counts) << c.input.toStdString();
        EXPECT_EQ(quoted, c.quoted) << c.input.toStdString();
    }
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
    TestSupport::FailingDevice device("a,b\nc,");
    events.clear();
    p.parse(device);
    EXPECT_EQ(events, QStringList({"L1:a|b", message}));
}
