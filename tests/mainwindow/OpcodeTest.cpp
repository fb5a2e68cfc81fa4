// The opcode descriptions: the table's size and length, the quoted rows, and names that
// are not keys.

#include <gtest/gtest.h>

#include "mainwindow/opcodes/Opcode.h"

TEST(Opcode, TheTableHoldsTheReleasesOpcodesWithTheirDescriptions) {
    const QHash<QString, QString>& table = Opcode::Table();
    EXPECT_EQ(table.size(), 146);
    // The sum of all the lengths guards the long texts that are not quoted in full here: a
    // character lost or added in one of them changes the total.
    qsizetype total = 0;
    for (const QString& d : table) {
        total += d.size();
        // Each description must be stored as a single line with no outer blanks, tabs or doubled
        // spaces, and with single quotes in place of double ones.
        EXPECT_EQ(d, d.trimmed());
        EXPECT_FALSE(d.contains(u'"') || d.contains(u'\n') || d.contains(u'\t') || d.contains(QLatin1String("  ")));
    }
    // The descriptions of SQLite 3.7.13 as it published them, line breaks as single spaces.
    EXPECT_EQ(total, 50415);
    for (const char* name : {"OpenSorter", "SorterData", "SorterCompare", "IsUnique", "VerifyCookie", "IfZero",
                             "ToText", "ToBlob", "ToNumeric", "ToInt", "ToReal", "Once", "SCopy", "String8",
                             "Int64", "VBegin"})
        EXPECT_TRUE(table.contains(QString::fromLatin1(name))) << name;
}

TEST(Opcode, DescAnswersTheQuotedRowsAndNotApplicableForAnythingElse) {
    struct Case {
        const char* name;
        const char* description;
    };
    // The keys match exactly: "Add" is found, but a blank before or after it gives N/A, as does
    // the empty name. JumpOnce is mentioned in the text for Once, yet it is no key itself.
    const Case cases[] = {
        {"Add", "Add the value in register P1 to the value in register P2 and store the result in register P3. If "
                "either input is NULL, the result is NULL."},
        {"IsNull", "Jump to P2 if the value in register P1 is NULL."},
        {"Noop", "Do nothing. This instruction is often useful as a jump destination."},
        {"Goto", "An unconditional jump to address P2. The next instruction executed will be the one at index P2 "
                 "from the beginning of the program."},
        {"Yield", "Swap the program counter with the value in register P1."},
        {"Count", "Store the number of entries (an integer value) in the table or index opened by cursor P1 in "
                  "register P2"},
        {"Once", "Check if OP_Once flag P1 is set. If so, jump to instruction P2. Otherwise, set the flag and fall "
                 "through to the next instruction. See also: JumpOnce"},
        {"OpenSorter", "This opcode works like OP_OpenEphemeral except that it opens a transient index that is "
                       "specifically designed to sort large tables using an external merge-sort algorithm."},
        {"Trace", "If tracing is enabled (by the sqlite3_trace()) interface, then the UTF-8 string contained in P4 "
                  "is emitted on the trace callback."},
        {"", "N/A"},
        {"Add ", "N/A"},
        {" Add", "N/A"},
        {"Init", "N/A"},
        {"Cast", "N/A"},
        {"JumpOnce", "N/A"},
    };
    for (const Case& c : cases) EXPECT_EQ(Opcode::Desc(QString::fromLatin1(c.name)), QString::fromLatin1(c.description)) << c.name;
    // Longer descriptions are checked by a telling fragment or by their ending. Oddities of the
    // wording are part of the expected text, such as the doubled "written" in NewRowid, so tidying
    // the table breaks these checks.
    EXPECT_TRUE(Opcode::Desc("Compare").contains("(call this vector 'A')"));
    EXPECT_TRUE(Opcode::Desc("NewRowid").contains("(a.k.a 'rowid')"));
    EXPECT_TRUE(Opcode::Desc("NewRowid").contains("The new record number is written written to register P2."));
    EXPECT_TRUE(Opcode::Desc("CreateTable").endsWith("See also: CreateIndex"));
    EXPECT_TRUE(Opcode::Desc("Copy").endsWith("See also OP_SCopy."));
    // The text for IsNull quoted above has 47 characters, its full stop included. For Insert, the
    // length stands in for quoting the whole text.
    EXPECT_EQ(Opcode::Desc("IsNull").size(), 47);
    EXPECT_EQ(Opcode::Desc("Insert").size(), 1756);
    // Equal addresses show that both calls return a reference to one and the same table, so
    // callers may hold on to the reference as the first test does.
    EXPECT_EQ(&Opcode::Table(), &Opcode::Table()) << "built once";
}
