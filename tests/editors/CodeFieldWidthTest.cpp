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
        mField.Softwrap = false;
        openField(mField, 300, 100);
        mField.setText(lines.join(u'\n'));
        mField.update(true, true);
    }
    // A step as the window runs it: the change, then the update that lays out its lines.
    FTInt widthsReadBy(const std::function<void()>& step) {
        const FTInt before = mField.widthsRead;
        step();
        mField.update(true, true);
        return mField.widthsRead - before;
    }
    void type(const QString& keys) {
        for (const QChar c : keys) widthsReadBy([&] { mField.callKeyDown(QString(c)); });
    }

    SimpleEditField mField;
};

}  // namespace

TEST_F(UnwrappedField, AKeystrokeReadsTheWidthsOfItsOwnLinesOnly) {
    ASSERT_EQ(mField.longestWidth, walkedWidth(mField));
    mField.setInsertionPoint(10, 2, true);
    for (const QString& key : {QStringLiteral("a"), QStringLiteral("b"), kReturn, QStringLiteral("c")}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_LE(widthsReadBy([&] { mField.callKeyDown(key); }), 3) << "of 2,000 lines";
        EXPECT_EQ(mField.longestWidth, walkedWidth(mField));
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
             mField.setInsertionPoint(10, 0, true);
             type(QStringLiteral("w").repeated(300));
         },
         false},
        {"the widest line deleted",
         [&] {
             mField.selectSegment(10, 0, 11, 0);
             type(kBackspace);
         },
         true},
        {"undo of the key and the deletion",
         [&] {
             mField.editUndoAction();
             mField.editUndoAction();
         },
         false},
        {"redo of the deletion", [&] { mField.editRedoAction(); }, false},
        {"two lines joined by Backspace",
         [&] {
             mField.setInsertionPoint(20, 0, true);  // the second half line, one up since the deletion
             type(kBackspace);
             mField.setInsertionPoint(5, 0, true);
         },
         true},
        {"a wider line pasted", [&] { mField.insertText(QStringLiteral("q").repeated(700), false); }, false},
        {"everything deleted",
         [&] {
             mField.selectAll();
             type(kBackspace);
         },
         true},
    };
    FTInt last = mField.longestWidth;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        widthsReadBy(s.step);
        if (s.keyAfter) type(QStringLiteral("z"));
        EXPECT_EQ(mField.longestWidth, walkedWidth(mField));
        EXPECT_NE(mField.longestWidth, last) << "each step changes the widest line";
        last = mField.longestWidth;
    }
}
