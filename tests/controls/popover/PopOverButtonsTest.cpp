// The bar's custom buttons: saving and loading a value (round trips compared with cmp),
// their failures, the go-to-next-record toggle, and the open-BLOB button.

#include "PopOverTestSupport.h"

#include "controls/chrome/ActionBarButton.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestUiService.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace PopOverTest;

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

// With -s, cmp prints nothing and answers through its exit code, 0 meaning identical. A missing
// file, or a cmp that cannot be started, gives another value and so counts as different.
bool sameFiles(const QString& a, const QString& b) {
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

QString fixture(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QString::fromLatin1(name)); }

// Each test queues the answers to dialogs and menus in `mUi` before it presses the button that
// asks for them, then reads back what was asked. `mUi` is declared before `mHost`, so it exists
// before the panel's host is built and is destroyed after it.
class PopOverButtons : public ::testing::Test {
protected:
    TestUiService mUi;
    TestSupport::TempDir mDir;
    PopOverHost mHost;
};

// The save happens before any commit, so it has to write the bytes just loaded and not the cell's
// old ones. Only DoUpdate passes them to the record.
TEST_F(PopOverButtons, BinaryLoadAndSaveRoundTrip) {
    auto d = blobCell("old bytes");
    mHost.show(d);
    mUi.fileAnswers.push_back(fixture("picture.png"));
    mHost.pressCustom("LoadFromFile");
    mUi.fileAnswers.push_back(mDir.file("out.png"));
    mHost.pressCustom("SaveToFile");
    EXPECT_TRUE(sameFiles(fixture("picture.png"), mDir.file("out.png")));
    EXPECT_EQ(mUi.askedOf("open")[0].title, "Load value from file");
    EXPECT_EQ(mUi.askedOf("save")[0].title, "Save value to file");
    // The loaded picture shows instead of the old value's dump; the commit hands back the
    // loaded bytes.
    EXPECT_EQ(mHost.pop->mode(), PopOverControl::Mode::Picture);
    EXPECT_FALSE(mHost.pop->BLOBCanvas()->backdrop().isNull());
    EXPECT_FALSE(mHost.pop->HexField()->isVisible());
    mHost.pop->DoUpdate();
    EXPECT_EQ(d->newBlob, readFile(fixture("picture.png")));
    EXPECT_TRUE(d->changed);
}

// The text mixes \r\n, \n, a tab and multi-byte characters on purpose. A QPlainTextEdit hands \r\n
// back as \n, so neither the saved file nor the committed value can be taken from the field's
// plain text as long as the loaded text is unedited.
TEST_F(PopOverButtons, TextLoadAndSaveRoundTrip) {
    const QByteArray text = "caf\xc3\xa9 line one\r\nline two\n\ttabbed \xe2\x82\xac\n";
    writeFile(mDir.file("in.txt"), text);
    auto d = textCell("old");
    mHost.show(d);
    mUi.fileAnswers.push_back(mDir.file("in.txt"));
    mHost.pressCustom("LoadFromFile");
    mUi.fileAnswers.push_back(mDir.file("out.txt"));
    mHost.pressCustom("SaveToFile");
    EXPECT_TRUE(sameFiles(mDir.file("in.txt"), mDir.file("out.txt")));
    mHost.pop->DoUpdate();
    EXPECT_EQ(d->newValue, QString::fromUtf8(text));
}

TEST_F(PopOverButtons, SavingWritesTheFieldOrTheBytes) {
    // A text cell writes the field's text in UTF-8, nothing added.
    mHost.show(textCell("x"));
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows; unsplit, it would read as \x9fe.
    mHost.pop->DataField()->setPlainText(QString::fromUtf8("Stra\xc3\x9f" "e"));
    mUi.fileAnswers.push_back(mDir.file("a.txt"));
    mHost.pressCustom("SaveToFile");
    EXPECT_EQ(readFile(mDir.file("a.txt")), "Stra\xc3\x9f" "e");
    // "Set to NULL" leaves the four letters.
    mUi.popupAnswers.push_back("Set to NULL");
    mHost.pressActionButton();
    // The first save left 7 bytes in this file and the second writes 4, so a save that did not
    // truncate would leave a tail behind "NULL".
    mUi.fileAnswers.push_back(mDir.file("a.txt"));  // replaces the file
    mHost.pressCustom("SaveToFile");
    EXPECT_EQ(readFile(mDir.file("a.txt")), "NULL");
    // A BLOB set to NULL writes an empty file.
    mHost.show(blobCell("bytes"));
    mUi.popupAnswers.push_back("Set BLOB to NULL");
    mHost.pressActionButton();
    mUi.fileAnswers.push_back(mDir.file("b.bin"));
    mHost.pressCustom("SaveToFile");
    // Checked apart from the content, so that an empty file is told from one that was never
    // written.
    EXPECT_TRUE(QFile::exists(mDir.file("b.bin")));
    EXPECT_EQ(readFile(mDir.file("b.bin")), QByteArray());
    EXPECT_TRUE(mUi.askedOf("message").empty());
}

// Loading marks the cell as changed without comparing values, unlike typing, where restoring the
// old text counts as unchanged. It also cancels an earlier "Set to NULL".
TEST_F(PopOverButtons, LoadingCountsAsChanged) {
    // An empty text file empties the field.
    writeFile(mDir.file("empty.txt"), QByteArray());
    auto d = textCell("abc");
    mHost.show(d);
    mUi.fileAnswers.push_back(mDir.file("empty.txt"));
    mHost.pressCustom("LoadFromFile");
    EXPECT_EQ(mHost.pop->DataField()->toPlainText(), "");
    mHost.pop->DoUpdate();
    EXPECT_TRUE(d->changed);
    // The same bytes again still count as changed.
    writeFile(mDir.file("same.bin"), "same");
    auto b = blobCell("same");
    mHost.show(b);
    mUi.fileAnswers.push_back(mDir.file("same.bin"));
    mHost.pressCustom("LoadFromFile");
    mHost.pop->DoUpdate();
    EXPECT_TRUE(b->changed);
    // Loading a value over "Set to NULL" writes the value.
    auto n = textCell("abc");
    mHost.show(n);
    mUi.popupAnswers.push_back("Set to NULL");
    mHost.pressActionButton();
    writeFile(mDir.file("v.txt"), "value");
    mUi.fileAnswers.push_back(mDir.file("v.txt"));
    mHost.pressCustom("LoadFromFile");
    mHost.pop->DoUpdate();
    EXPECT_FALSE(n->isNULL);
    EXPECT_EQ(n->newValue, "value");
}

// The display is chosen again from the loaded bytes, not kept from the cell's first value. A dump
// line holds 8 bytes, which is why the first one ends in "no pictu".
TEST_F(PopOverButtons, ANonPictureFileInAPictureCellShowsItsDump) {
    auto d = blobCell(readFile(fixture("picture.png")));
    mHost.show(d);
    ASSERT_EQ(mHost.pop->mode(), PopOverControl::Mode::Picture);
    writeFile(mDir.file("plain.bin"), "no picture here");
    mUi.fileAnswers.push_back(mDir.file("plain.bin"));
    mHost.pressCustom("LoadFromFile");
    EXPECT_EQ(mHost.pop->mode(), PopOverControl::Mode::Hex);
    EXPECT_TRUE(mHost.pop->HexField()->isVisible());
    EXPECT_FALSE(mHost.pop->DataField()->isVisible());
    EXPECT_FALSE(mHost.pop->BLOBCanvas()->isVisible());
    EXPECT_TRUE(mHost.pop->HexField()->lineText(0).contains("no pictu")) << mHost.pop->HexField()->lineText(0).toStdString();
    mHost.pop->DoUpdate();
    EXPECT_EQ(d->newBlob, "no picture here");
}

// An empty answer queue acts as a cancelled dialog, which stays silent and leaves the field alone.
// A path that cannot be opened gives exactly one message, worded by direction and by kind of
// value, and the commit afterwards still reports no change.
TEST_F(PopOverButtons, CancelledDialogsAndFailures) {
    auto d = textCell("abc");
    mHost.show(d);
    mHost.pressCustom("SaveToFile");  // no answer: cancelled
    mHost.pressCustom("LoadFromFile");
    EXPECT_TRUE(mUi.askedOf("message").empty());
    EXPECT_EQ(mHost.pop->DataField()->toPlainText(), "abc");

    const struct {
        bool blob;
        const char* button;
        QString path;
        const char* message;
    } cases[] = {
        {false, "SaveToFile", mDir.file("no/such/dir/x"), "Unable to create text output file."},
        {true, "SaveToFile", mDir.file("no/such/dir/x"), "Unable to create binary output file."},
        {false, "LoadFromFile", mDir.file("missing"), "Unable to open text input file."},
        {true, "LoadFromFile", mDir.file("missing"), "Unable to open binary input file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Emptied for each case, so the count of one message below belongs to this case only.
        mUi.asked.clear();
        auto cell = c.blob ? blobCell("bytes") : textCell("text");
        mHost.show(cell);
        mUi.fileAnswers.push_back(c.path);
        mHost.pressCustom(c.button);
        ASSERT_EQ(mUi.askedOf("message").size(), 1u);
        EXPECT_EQ(mUi.askedOf("message")[0].text, c.message);
        mHost.pop->DoUpdate();
        EXPECT_FALSE(cell->changed);
    }
}

// The default limit is read before loadLimit lowers it to 1000, which lets a 2000-byte file stand
// in for a huge one. The message names the limit in force, and the refused load leaves the value
// and the changed flag as they were.
TEST_F(PopOverButtons, AFileLargerThanTheLimitIsRefusedBeforeItIsRead) {
    EXPECT_EQ(mHost.pop->lengthLimit(), 1000000000);
    writeFile(mDir.file("big.bin"), QByteArray(2000, 'x'));
    mHost.pop->loadLimit = 1000;
    auto d = blobCell("small");
    mHost.show(d);
    mUi.fileAnswers.push_back(mDir.file("big.bin"));
    mHost.pressCustom("LoadFromFile");
    ASSERT_EQ(mUi.askedOf("message").size(), 1u);
    EXPECT_TRUE(mUi.askedOf("message")[0].text.contains("1000 bytes"));
    mHost.pop->DoUpdate();
    EXPECT_EQ(d->newBlob, "small");
    EXPECT_FALSE(d->changed);
}

TEST_F(PopOverButtons, GoToNextRecordToggles) {
    // The files' pictures as a pixmap holds them (premultiplied), so half-transparent pixels compare equal.
    const QImage on = QPixmap(":/popover/images/GoToNext.png").toImage(),
                 off = QPixmap(":/popover/images/GoToNext_Disabled.png").toImage();
    // Two null images compare equal, so a missing resource would otherwise let the icon check pass
    // with nothing to show.
    ASSERT_FALSE(on.isNull());
    // Reads the icon afresh at each call, because every press may replace it. Index 2 is the
    // GoToNextRecord button.
    const auto icon = [&] { return mHost.pop->ActionCanvas()->customButtons[2]->icon().toImage(); };
    // The toggle belongs to the panel, not to the record: it starts on, outlives a commit, and is
    // copied to each record's gotoNextCell when that record is committed.
    auto d = textCell("a");
    mHost.show(d);
    EXPECT_TRUE(mHost.pop->goToNextRecord());
    mHost.pressCustom("GoToNextRecord");
    EXPECT_FALSE(mHost.pop->goToNextRecord());
    EXPECT_EQ(icon(), off);
    mHost.pop->DoUpdate();
    EXPECT_FALSE(d->gotoNextCell);
    // It stays off for the next cell, and a second press turns it back on.
    auto e = textCell("b");
    mHost.show(e);
    EXPECT_FALSE(mHost.pop->goToNextRecord());
    mHost.pressCustom("GoToNextRecord");
    EXPECT_EQ(icon(), on);
    mHost.pop->DoUpdate();
    EXPECT_TRUE(e->gotoNextCell);
}

// The one flag disables all four buttons, the toggle and OpenBLOB included, so pressing them opens
// no dialog, flips nothing and reaches no external editor. The second cell leaves the flag unset,
// so there it is the unknown identifier alone that is ignored.
TEST_F(PopOverButtons, DisabledButtonsAndUnknownIdentifiersDoNothing) {
    auto d = textCell("a");
    d->disableLoadSaveButtons = true;
    mHost.show(d);
    for (const char* id : {"SaveToFile", "LoadFromFile", "GoToNextRecord", "OpenBLOB"}) mHost.pressCustom(id);
    EXPECT_TRUE(mUi.asked.empty());
    EXPECT_TRUE(mHost.pop->goToNextRecord());
    EXPECT_TRUE(mHost.externals.empty());
    mHost.show(textCell("b"));
    mHost.pressCustom("Unknown");
    EXPECT_TRUE(mUi.asked.empty());
    EXPECT_TRUE(mHost.pop->isVisible());
}

// The callback receives the very record that was shown, not a copy, and the panel closes by itself
// without a commit.
TEST_F(PopOverButtons, OpenBLOBHandsTheRecordToTheExternalEditor) {
    auto d = blobCell(readFile(fixture("picture.png")));
    mHost.show(d);
    mHost.pressCustom("OpenBLOB");
    ASSERT_EQ(mHost.externals.size(), 1u);
    EXPECT_EQ(mHost.externals[0], d);
    EXPECT_TRUE(mHost.pop->isHidden());
}

}  // namespace
