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

bool sameFiles(const QString& a, const QString& b) {
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

QString fixture(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QString::fromLatin1(name)); }

class PopOverButtons : public ::testing::Test {
protected:
    TestUiService ui;
    TestSupport::TempDir dir;
    PopOverHost h;
};

TEST_F(PopOverButtons, BinaryLoadAndSaveRoundTrip) {
    auto d = blobCell("old bytes");
    h.show(d);
    ui.fileAnswers.push_back(fixture("picture.png"));
    h.pressCustom("LoadFromFile");
    ui.fileAnswers.push_back(dir.file("out.png"));
    h.pressCustom("SaveToFile");
    EXPECT_TRUE(sameFiles(fixture("picture.png"), dir.file("out.png")));
    EXPECT_EQ(ui.askedOf("open")[0].title, "Load value from file");
    EXPECT_EQ(ui.askedOf("save")[0].title, "Save value to file");
    // The loaded picture shows instead of the old value's dump; the commit hands back the
    // loaded bytes.
    EXPECT_EQ(h.pop->mode(), PopOverControl::Mode::Picture);
    EXPECT_FALSE(h.pop->BLOBCanvas()->backdrop().isNull());
    EXPECT_FALSE(h.pop->HexField()->isVisible());
    h.pop->DoUpdate();
    EXPECT_EQ(d->newBlob, readFile(fixture("picture.png")));
    EXPECT_TRUE(d->changed);
}

TEST_F(PopOverButtons, TextLoadAndSaveRoundTrip) {
    const QByteArray text = "caf\xc3\xa9 line one\r\nline two\n\ttabbed \xe2\x82\xac\n";
    writeFile(dir.file("in.txt"), text);
    auto d = textCell("old");
    h.show(d);
    ui.fileAnswers.push_back(dir.file("in.txt"));
    h.pressCustom("LoadFromFile");
    ui.fileAnswers.push_back(dir.file("out.txt"));
    h.pressCustom("SaveToFile");
    EXPECT_TRUE(sameFiles(dir.file("in.txt"), dir.file("out.txt")));
    h.pop->DoUpdate();
    EXPECT_EQ(d->newValue, QString::fromUtf8(text));
}

TEST_F(PopOverButtons, SavingWritesTheFieldOrTheBytes) {
    // A text cell writes the field's text in UTF-8, nothing added.
    h.show(textCell("x"));
    h.pop->DataField()->setPlainText(QString::fromUtf8("Stra\xc3\x9f" "e"));
    ui.fileAnswers.push_back(dir.file("a.txt"));
    h.pressCustom("SaveToFile");
    EXPECT_EQ(readFile(dir.file("a.txt")), "Stra\xc3\x9f" "e");
    // "Set to NULL" leaves the four letters.
    ui.popupAnswers.push_back("Set to NULL");
    h.pressActionButton();
    ui.fileAnswers.push_back(dir.file("a.txt"));  // replaces the file
    h.pressCustom("SaveToFile");
    EXPECT_EQ(readFile(dir.file("a.txt")), "NULL");
    // A BLOB set to NULL writes an empty file.
    h.show(blobCell("bytes"));
    ui.popupAnswers.push_back("Set BLOB to NULL");
    h.pressActionButton();
    ui.fileAnswers.push_back(dir.file("b.bin"));
    h.pressCustom("SaveToFile");
    EXPECT_TRUE(QFile::exists(dir.file("b.bin")));
    EXPECT_EQ(readFile(dir.file("b.bin")), QByteArray());
    EXPECT_TRUE(ui.askedOf("message").empty());
}

TEST_F(PopOverButtons, LoadingCountsAsChanged) {
    // An empty text file empties the field.
    writeFile(dir.file("empty.txt"), QByteArray());
    auto d = textCell("abc");
    h.show(d);
    ui.fileAnswers.push_back(dir.file("empty.txt"));
    h.pressCustom("LoadFromFile");
    EXPECT_EQ(h.pop->DataField()->toPlainText(), "");
    h.pop->DoUpdate();
    EXPECT_TRUE(d->changed);
    // The same bytes again still count as changed.
    writeFile(dir.file("same.bin"), "same");
    auto b = blobCell("same");
    h.show(b);
    ui.fileAnswers.push_back(dir.file("same.bin"));
    h.pressCustom("LoadFromFile");
    h.pop->DoUpdate();
    EXPECT_TRUE(b->changed);
    // Loading a value over "Set to NULL" writes the value.
    auto n = textCell("abc");
    h.show(n);
    ui.popupAnswers.push_back("Set to NULL");
    h.pressActionButton();
    writeFile(dir.file("v.txt"), "value");
    ui.fileAnswers.push_back(dir.file("v.txt"));
    h.pressCustom("LoadFromFile");
    h.pop->DoUpdate();
    EXPECT_FALSE(n->isNULL);
    EXPECT_EQ(n->newValue, "value");
}

TEST_F(PopOverButtons, ANonPictureFileInAPictureCellShowsItsDump) {
    auto d = blobCell(readFile(fixture("picture.png")));
    h.show(d);
    ASSERT_EQ(h.pop->mode(), PopOverControl::Mode::Picture);
    writeFile(dir.file("plain.bin"), "no picture here");
    ui.fileAnswers.push_back(dir.file("plain.bin"));
    h.pressCustom("LoadFromFile");
    EXPECT_EQ(h.pop->mode(), PopOverControl::Mode::Hex);
    EXPECT_TRUE(h.pop->HexField()->isVisible());
    EXPECT_FALSE(h.pop->DataField()->isVisible());
    EXPECT_FALSE(h.pop->BLOBCanvas()->isVisible());
    EXPECT_TRUE(h.pop->HexField()->lineText(0).contains("no pictu")) << h.pop->HexField()->lineText(0).toStdString();
    h.pop->DoUpdate();
    EXPECT_EQ(d->newBlob, "no picture here");
}

TEST_F(PopOverButtons, CancelledDialogsAndFailures) {
    auto d = textCell("abc");
    h.show(d);
    h.pressCustom("SaveToFile");  // no answer: cancelled
    h.pressCustom("LoadFromFile");
    EXPECT_TRUE(ui.askedOf("message").empty());
    EXPECT_EQ(h.pop->DataField()->toPlainText(), "abc");

    const struct {
        bool blob;
        const char* button;
        QString path;
        const char* message;
    } cases[] = {
        {false, "SaveToFile", dir.file("no/such/dir/x"), "Unable to create text output file."},
        {true, "SaveToFile", dir.file("no/such/dir/x"), "Unable to create binary output file."},
        {false, "LoadFromFile", dir.file("missing"), "Unable to open text input file."},
        {true, "LoadFromFile", dir.file("missing"), "Unable to open binary input file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ui.asked.clear();
        auto cell = c.blob ? blobCell("bytes") : textCell("text");
        h.show(cell);
        ui.fileAnswers.push_back(c.path);
        h.pressCustom(c.button);
        ASSERT_EQ(ui.askedOf("message").size(), 1u);
        EXPECT_EQ(ui.askedOf("message")[0].text, c.message);
        h.pop->DoUpdate();
        EXPECT_FALSE(cell->changed);
    }
}

TEST_F(PopOverButtons, AFileLargerThanTheLimitIsRefusedBeforeItIsRead) {
    EXPECT_EQ(h.pop->lengthLimit(), 1000000000);
    writeFile(dir.file("big.bin"), QByteArray(2000, 'x'));
    h.pop->loadLimit = 1000;
    auto d = blobCell("small");
    h.show(d);
    ui.fileAnswers.push_back(dir.file("big.bin"));
    h.pressCustom("LoadFromFile");
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_TRUE(ui.askedOf("message")[0].text.contains("1000 bytes"));
    h.pop->DoUpdate();
    EXPECT_EQ(d->newBlob, "small");
    EXPECT_FALSE(d->changed);
}

TEST_F(PopOverButtons, GoToNextRecordToggles) {
    // The files' pictures as a pixmap holds them (premultiplied), so half-transparent pixels compare equal.
    const QImage on = QPixmap(":/popover/images/GoToNext.png").toImage(),
                 off = QPixmap(":/popover/images/GoToNext_Disabled.png").toImage();
    ASSERT_FALSE(on.isNull());
    const auto icon = [&] { return h.pop->ActionCanvas()->customButtons[2]->icon().toImage(); };
    auto d = textCell("a");
    h.show(d);
    EXPECT_TRUE(h.pop->goToNextRecord());
    h.pressCustom("GoToNextRecord");
    EXPECT_FALSE(h.pop->goToNextRecord());
    EXPECT_EQ(icon(), off);
    h.pop->DoUpdate();
    EXPECT_FALSE(d->gotoNextCell);
    // It stays off for the next cell, and a second press turns it back on.
    auto e = textCell("b");
    h.show(e);
    EXPECT_FALSE(h.pop->goToNextRecord());
    h.pressCustom("GoToNextRecord");
    EXPECT_EQ(icon(), on);
    h.pop->DoUpdate();
    EXPECT_TRUE(e->gotoNextCell);
}

TEST_F(PopOverButtons, DisabledButtonsAndUnknownIdentifiersDoNothing) {
    auto d = textCell("a");
    d->disableLoadSaveButtons = true;
    h.show(d);
    for (const char* id : {"SaveToFile", "LoadFromFile", "GoToNextRecord", "OpenBLOB"}) h.pressCustom(id);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(h.pop->goToNextRecord());
    EXPECT_TRUE(h.externals.empty());
    h.show(textCell("b"));
    h.pressCustom("Unknown");
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(h.pop->isVisible());
}

TEST_F(PopOverButtons, OpenBLOBHandsTheRecordToTheExternalEditor) {
    auto d = blobCell(readFile(fixture("picture.png")));
    h.show(d);
    h.pressCustom("OpenBLOB");
    ASSERT_EQ(h.externals.size(), 1u);
    EXPECT_EQ(h.externals[0], d);
    EXPECT_TRUE(h.pop->isHidden());
}

}  // namespace
