// The SQL script reader's statement splitting, as a table: one row per script with the
// statements it must give and the lines they start on.

#include <QBuffer>
#include <gtest/gtest.h>

#include "platform/TextEncoding.h"
#include "readers/SqlScriptReader.h"

// A semicolon ends a statement only when the engine finds it complete and only at a line's end:
// the trigger's inner semicolons do not split it, and "A; B;" comes back as one piece. Text left
// without a semicolon, like C, is still given.
TEST(SqlScriptReader, StatementsEndWhereTheEngineSaysTheyAreComplete) {
    using Statements = QList<QPair<qint64, QByteArray>>;
    const struct {
        QByteArray text;
        Statements expected;
        bool server = false;
    } cases[] = {
        {"A;\nB;\n", {{1, "A;"}, {2, "B;"}}},
        {"-- note\n\n   \nA;", {{4, "A;"}}},
        {"// note\nUSE shop;\nuse shop;\nA;\n", {{4, "A;"}}},
        {"// note\nUSE shop;\nA;\n", {{2, "USE shop;"}, {3, "A;"}}, true},
        {"CREATE TRIGGER t AFTER INSERT ON a BEGIN\n  SELECT 1;\n  SELECT 2;\nEND;\nX;\n",
         {{1, "CREATE TRIGGER t AFTER INSERT ON a BEGIN\n  SELECT 1;\n  SELECT 2;\nEND;"}, {5, "X;"}}},
        {"INSERT INTO a VALUES('x;\n\ny');\n", {{1, "INSERT INTO a VALUES('x;\n\ny');"}}},
        {"INSERT INTO \"b;\nc\" VALUES(1);\n", {{1, "INSERT INTO \"b;\nc\" VALUES(1);"}}},
        {"A; -- trailing\nB;", {{1, "A; -- trailing"}, {2, "B;"}}},
        {"A; /* open\nstill */\nB;", {{1, "A; /* open\nstill */"}, {3, "B;"}}},
        {"/* a\nb */ A;\n", {{1, "/* a\nb */ A;"}}},
        {"A;\r\nB;\r\n", {{1, "A;"}, {2, "B;"}}},
        {"\xEF\xBB\xBF" "A;\n", {{1, "A;"}}},
        {"A; B;\nC\n", {{1, "A; B;"}, {2, "C"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        // The data goes in before open, since QBuffer ignores setData while it is open.
        buffer.setData(c.text);
        buffer.open(QIODevice::ReadOnly);
        SqlScriptReader reader(buffer, TextEncoding::utf8(), c.server);
        Statements got;
        QByteArray statement;
        // Any result but Statement ends the loop, so a failure shows only as missing rows.
        qint64 line = 0;
        while (reader.next(statement, line) == SqlScriptReader::Result::Statement) got.append({line, statement});
        EXPECT_EQ(got, c.expected) << c.text.toStdString();
    }
}
