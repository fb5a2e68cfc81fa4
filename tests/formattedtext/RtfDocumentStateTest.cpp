// RTF read into a document gives the same document every time: every paragraph, item and
// attribute of documents read from a varied text and from the RTF library's fixtures is
// compared with the state recorded in data/*.state.txt. Reading is tuned for long texts;
// this holds the document it builds to what it was.
//
// A state that differs is written beside the test's temporary files (its path is printed),
// so the difference can be read with diff.

#include "RtfSupport.h"
#include "formattedtext/FTHeadlessOwner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString boolWord(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

// What a reader could get wrong in a paragraph that neither the XML nor the dump shows.
QString itemState(const FTObject& item) {
    QString kind = QStringLiteral("item");
    if (dynamic_cast<const FTTab*>(&item)) kind = QStringLiteral("tab");
    else if (dynamic_cast<const FTPicture*>(&item)) kind = QStringLiteral("picture");
    else if (dynamic_cast<const FTStyleRun*>(&item)) kind = QStringLiteral("run");
    QString out = QStringLiteral("  %1 %2..%3 length %4").arg(kind).arg(item.getStartPosition()).arg(item.getEndPosition()).arg(item.getLength());
    if (const auto* run = dynamic_cast<const FTStyleRun*>(&item))
        out += QStringLiteral(" style %1 link %2 saved %3")
                   .arg(run->getCharacterStyle())
                   .arg(boolWord(run->isHyperlink()), boolWord(run->isSaved()));
    if (const auto* picture = dynamic_cast<const FTPicture*>(&item))
        out += QStringLiteral(" %1x%2").arg(picture->getOriginalPicture().width()).arg(picture->getOriginalPicture().height());
    return out;
}

// The document as text: its XML, the paragraph list with each item, the dump and the caret.
QString documentState(FTDocument& d) {
    QStringList out{d.getXML()};
    for (const auto& p : d.paragraphs) {
        out << QStringLiteral("paragraph %1: %2 items, length %3, style %4, page break %5, dirty %6")
                   .arg(p->getAbsoluteIndex())
                   .arg(p->getItemCount())
                   .arg(p->getLength())
                   .arg(p->getParagraphStyle())
                   .arg(boolWord(p->getPageBreak()), boolWord(p->isDirty()));
        for (const auto& item : p->items) out << itemState(*item);
    }
    // The paragraphs waiting for layout, as ranges.
    QStringList dirty;
    const std::vector<FTInt> indexes = d.dirtyIndexes.ascending();
    for (size_t i = 0; i < indexes.size();) {
        size_t j = i;
        while (j + 1 < indexes.size() && indexes[j + 1] == indexes[j] + 1) ++j;
        dirty << (i == j ? QString::number(indexes[i]) : QStringLiteral("%1-%2").arg(indexes[i]).arg(indexes[j]));
        i = j + 1;
    }
    out << QStringLiteral("waiting for layout: ") + dirty.join(QLatin1Char(' '));
    out << d.dump();
    const auto caret = d.getInsertionOffset();
    out << QStringLiteral("caret %1:%2").arg(caret->paragraph).arg(caret->offset);
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString formattedTextData(const QString& name) {
    return TestSupport::dataPath(TABLORIA_TEST_DATA, name);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class RtfDocumentState : public RtfFixture {
protected:
    // Compares a state with the recorded one; a difference is written out.
    void expectRecorded(const QString& actual, const QString& recordName) {
        const QString recorded = QString::fromUtf8(readFile(formattedTextData(recordName)));
        if (!recorded.isEmpty() && actual == recorded) return;
        const QString path = QDir(mOut.path()).filePath(recordName);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(actual.toUtf8());
        ADD_FAILURE() << "the document read differs from " << recordName.toStdString() << "; it is in "
                      << path.toStdString();
        mOut.setAutoRemove(false);
    }

    QTemporaryDir mOut;
};

// A whole document: fonts, sizes, colours, highlight, styles, tabs and tab stops, alignment
// and indents, empty paragraphs, escapes, Chinese, Arabic and a character beyond 16 bits,
// a link, a picture, page breaks, a line break and text after the last paragraph end.
TEST_F(RtfDocumentState, AVariedTextReadsIntoTheRecordedDocument) {
    const QByteArray rtf = readFile(formattedTextData(QStringLiteral("varied.rtf")));
    ASSERT_FALSE(rtf.isEmpty());
    load(rtf);
    expectRecorded(documentState(*mDoc), QStringLiteral("varied.state.txt"));
}

// The document as the reader leaves it, before anything lays it out or tidies its runs: a
// document without a control, as reports and the benchmarks read one.
TEST_F(RtfDocumentState, AVariedTextReadsIntoTheRecordedDocumentBeforeLayout) {
    const QByteArray rtf = readFile(formattedTextData(QStringLiteral("varied.rtf")));
    ASSERT_FALSE(rtf.isEmpty());
    FTHeadlessOwner owner(2);
    owner.getDoc()->setRTF(rtf);
    expectRecorded(documentState(*owner.getDoc()), QStringLiteral("varied-read.state.txt"));

    // Read again into the middle of the third paragraph, before the rest of the document.
    owner.getDoc()->setInsertionPoint(2, 4, false);
    ASSERT_TRUE(owner.getDoc()->insertRtfString(rtf));
    expectRecorded(documentState(*owner.getDoc()), QStringLiteral("varied-read-inserted.state.txt"));
}

// Text a run may not hold as it is: control characters, NUL, tabs and line ends inside the
// text, surrogates without their partner, a noncharacter, symbol-font bullets.
TEST_F(RtfDocumentState, ControlCharactersAndBrokenSurrogatesReadIntoTheRecordedDocument) {
    const QByteArray rtf = readFile(formattedTextData(QStringLiteral("controls.rtf")));
    ASSERT_FALSE(rtf.isEmpty());
    FTHeadlessOwner owner(2);
    owner.getDoc()->setRTF(rtf);
    expectRecorded(documentState(*owner.getDoc()), QStringLiteral("controls.state.txt"));
}

// The same text put in at a caret inside a paragraph, between others.
TEST_F(RtfDocumentState, AVariedTextInsertedAtTheCaretGivesTheRecordedDocument) {
    const QByteArray rtf = readFile(formattedTextData(QStringLiteral("varied.rtf")));
    ASSERT_FALSE(rtf.isEmpty());
    setText(QStringLiteral("first line\nabc def\nlast line"));
    moveCaret(1, 3);
    ASSERT_TRUE(mDoc->insertRtfString(rtf));
    expectRecorded(documentState(*mDoc), QStringLiteral("varied-inserted.state.txt"));
}

// Every fixture of the RTF library, written by word processors and by hand.
TEST_F(RtfDocumentState, EveryFixtureReadsIntoTheRecordedDocument) {
    const QStringList files = rtfFixtureNames();
    QString states;
    for (const QString& name : files) {
        const QByteArray rtf = rtfFixture(name);
        ASSERT_FALSE(rtf.isEmpty()) << name.toStdString();
        load(rtf);
        states += QStringLiteral("==== ") + name + QLatin1Char('\n') + documentState(*mDoc);
    }
    expectRecorded(states, QStringLiteral("fixtures.state.txt"));
}
