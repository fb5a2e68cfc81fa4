// Without soft wrap a code field's page is as wide as its widest line. The width is kept from
// one change to the next: a keystroke reads the widths of the lines it touched, not those of
// every line, and after every kind of change the page is as wide as a walk over all lines
// makes it.

#include "EditorsTestSupport.h"
#include "editors/SimpleEditField.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace {

const QString kBackspace = QString(QChar(8));
const QString kReturn = QStringLiteral("\r");

// The width a walk over every line gives, as findWidth sets it.
FTInt walkedWidth(CodeEditField& field) {
    double widest = 0;
    for (const auto& p : field.getDoc()->paragraphs)
        widest = std::max(widest, p->getLeftMarginWidth() + p->getSingleLineWidth());
    return FTInt(std::max(widest, field.width() / 72.0));
}

class UnwrappedField : public ::testing::Test {
protected:
    void SetUp() override {
        QStringList lines;
        for (int i = 0; i < 2000; ++i) lines << QStringLiteral("line %1").arg(i);
        lines[1000] = QStringLiteral("wide ").repeated(40);
        // Two lines that, joined, are wider than the widest.
        lines[20] = lines[21] = QStringLiteral("half ").repeated(30);
        field.Softwrap = false;
        openField(field, 300, 100);
        field.setText(lines.join(u'\n'));
        field.update(true, true);
    }
    // A step as the window runs it: the change, then the update that lays out its lines.
    FTInt widthsReadBy(const std::function<void()>& step) {
        const FTInt before = field.widthsRead;
        step();
        field.update(true, true);
        return field.widthsRead - before;
    }
    void type(const QString& keys) {
        for (const QChar c : keys) widthsReadBy([&] { field.callKeyDown(QString(c)); });
    }

    SimpleEditField field;
};

}  // namespace

TEST_F(UnwrappedField, AKeystrokeReadsTheWidthsOfItsOwnLinesOnly) {
    ASSERT_EQ(field.longestWidth, walkedWidth(field));
    field.setInsertionPoint(10, 2, true);
    for (const QString& key : {QStringLiteral("a"), QStringLiteral("b"), kReturn, QStringLiteral("c")}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_LE(widthsReadBy([&] { field.callKeyDown(key); }), 3) << "of 2,000 lines";
        EXPECT_EQ(field.longestWidth, walkedWidth(field));
    }
}

// Deletions raise no width look of their own: a step that ends in one is followed by a key
// typed, as the user goes on; after every step the page is as wide as the lines.
TEST_F(UnwrappedField, ThePageFollowsEveryChangeAsAWalkOverAllLinesWould) {
    const struct {
        const char* name;
        std::function<void()> step;
        bool keyAfter;
    } steps[] = {
        {"a short line typed wider than the widest",
         [&] {
             field.setInsertionPoint(10, 0, true);
             type(QStringLiteral("w").repeated(300));
         },
         false},
        {"the widest line deleted",
         [&] {
             field.selectSegment(10, 0, 11, 0);
             type(kBackspace);
         },
         true},
        {"undo of the key and the deletion",
         [&] {
             field.editUndoAction();
             field.editUndoAction();
         },
         false},
        {"redo of the deletion", [&] { field.editRedoAction(); }, false},
        {"two lines joined by Backspace",
         [&] {
             field.setInsertionPoint(20, 0, true);  // the second half line, one up since the deletion
             type(kBackspace);
             field.setInsertionPoint(5, 0, true);
         },
         true},
        {"a wider line pasted", [&] { field.insertText(QStringLiteral("q").repeated(700), false); }, false},
        {"everything deleted",
         [&] {
             field.selectAll();
             type(kBackspace);
         },
         true},
    };
    FTInt last = field.longestWidth;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        widthsReadBy(s.step);
        if (s.keyAfter) type(QStringLiteral("z"));
        EXPECT_EQ(field.longestWidth, walkedWidth(field));
        EXPECT_NE(field.longestWidth, last) << "each step changes the widest line";
        last = field.longestWidth;
    }
}
