// Every RTF document the tests know, read into a document, written with getRTF and read
// again: the second document holds the same text with the same attributes and style names
// as the first, and writing it again gives the same RTF.

#include "RtfSupport.h"
#include "formattedtext/FTTabStop.h"
#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"

#include <QDirIterator>
#include <QTest>

namespace {

// A document as text and attributes: one line per paragraph (its attributes and style name)
// and one per stretch of text that shares every character attribute and character style.
// Runs are merged where these agree and empty runs are left out: how text is cut into runs
// is no attribute.
QStringList describe(FTDocument& d) {
    QStringList out;
    const auto number = [](double v) { return QString::number(v, 'f', 4); };
    const auto characterStyle = [&d](FTInt id) {
        const auto style = id != 0 ? d.getCharacterStyle(id) : nullptr;
        return style ? style->getStyleName() : QString();
    };
    for (FTInt i = 0; i < d.getParagraphCount(); ++i) {
        const auto p = d.getParagraph(i);
        QStringList stops;
        for (const auto& stop : p->getTabStops())
            if (!stop->isDefault) stops << number(stop->getTabStop());
        const auto style = d.getParagraphStyle(p->getParagraphStyle());
        out << QStringLiteral("paragraph align=%1 left=%2 right=%3 first=%4 before=%5 after=%6 spacing=%7 "
                              "background=%8 break=%9 stops=%10 style=%11")
                   .arg(p->getAlignment())
                   .arg(number(p->getLeftMargin()), number(p->getRightMargin()), number(p->getFirstIndent()),
                        number(p->getBeforeParagraphSpace()), number(p->getAfterParagraphSpace()),
                        number(p->getLineSpacing()), RTFUtilities::colorToString(p->getBackgroundColor()))
                   .arg(p->getPageBreak())
                   .arg(stops.join(u','), style ? style->getStyleName() : QString());
        QString look, text;
        const auto flush = [&] {
            if (!text.isEmpty()) out << look + QStringLiteral(" | ") + text;
            text.clear();
        };
        for (const auto& item : p->items) {
            QString itemLook, itemText;
            if (const auto* r = asRun(item)) {
                if (r->text.isEmpty()) continue;
                itemLook = QStringLiteral("run font=%1 size=%2 b=%3 i=%4 u=%5 s=%6 script=%7 colour=%8 "
                                          "background=%9 link=%10 style=%11")
                               .arg(r->font())
                               .arg(r->fontSize())
                               .arg(r->bold)
                               .arg(r->italic)
                               .arg(r->underline)
                               .arg(r->strikeThrough)
                               .arg(r->scriptLevel)
                               .arg(RTFUtilities::colorToString(r->textColor),
                                    r->useBackgroundColor() ? RTFUtilities::colorToString(r->getBackgroundColor())
                                                            : QStringLiteral("none"),
                                    r->extras().HyperLink, characterStyle(r->getCharacterStyle()));
                itemText = r->text;
            } else if (dynamic_cast<FTTab*>(item.get())) {
                itemLook = QStringLiteral("tab");
                itemText = QStringLiteral("\t");
            } else if (const auto* picture = dynamic_cast<FTPicture*>(item.get())) {
                itemLook = QStringLiteral("picture %1x%2").arg(picture->getOriginalPicture().width())
                               .arg(picture->getOriginalPicture().height());
                itemText = QStringLiteral("[picture]");
            } else {
                itemLook = QStringLiteral("other");
                itemText = item->getText(true);
            }
            if (itemLook != look || itemLook.startsWith(u"picture")) flush();
            look = itemLook;
            text += itemText;
        }
        flush();
    }
    return out;
}

// Where two texts part, with some of each around it; empty when they are equal.
std::string firstDifference(const QByteArray& a, const QByteArray& b) {
    if (a == b) return std::string();
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const qsizetype from = std::max<qsizetype>(0, i - 80);
    return "at " + std::to_string(i) + ":\n  " + a.mid(from, 200).toStdString() + "\n  " +
           b.mid(from, 200).toStdString();
}

QString firstDifference(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1:\n  %2\n  %3").arg(i).arg(a.value(i), b.value(i));
    return QString();
}

// Every RTF file beside the tests, in a stable order.
QStringList fixtureFiles() {
    QStringList files;
    // This folder's data folder is tests/formattedtext/data: every folder's lies beside it.
    QDirIterator it(TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("../..")), {QStringLiteral("*.rtf")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// RTF the tests build themselves: what the writer makes of styled runs, links, pictures
// and tabs, and the small texts of the reader's cases.
QList<QPair<QString, QByteArray>> builtDocuments() {
    QList<QPair<QString, QByteArray>> out;
    {
        RTFWriter w;
        w.newParagraph();
        w.setAlignment(RTFUtilities::Center);
        w.startGroup(), w.setFont(QStringLiteral("Liberation Serif")), w.setFontSize(14), w.setBold(),
            w.setText(QStringLiteral("Title")), w.endGroup();
        w.newParagraph();
        w.addTabStop(1.5);
        w.startGroup(), w.setText(QStringLiteral("See the ")), w.endGroup();
        w.startGroup(), w.setHyperLink(QStringLiteral("https://example.com/a?b=1&c={2}")),
            w.setText(QStringLiteral("Caf\u00e9 menu")), w.endGroup();
        w.startGroup(), w.setHyperLink(QStringLiteral("https://example.com/empty")), w.setText(QString()), w.endGroup();
        w.startGroup(), w.setText(QStringLiteral("\tred")), w.setForegroundColor(Color(255, 0, 0)), w.endGroup();
        w.startGroup(), w.setBackgroundColor(Color(255, 255, 0)), w.setText(QStringLiteral(" marked")), w.endGroup();
        w.startGroup(), w.setSuperscript(8), w.setText(QStringLiteral("2")), w.endGroup();
        w.newParagraph();
        w.setLeftMargin(0.5), w.setFirstIndent(-0.25);
        w.startGroup(), w.setItalic(), w.setUnderline(), w.setStrikeThrough(),
            w.setText(QStringLiteral("\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430 \U0001F600 {}\\")),
            w.endGroup();
        w.startGroup(), w.setPicture(RTFUtilities::convertPNG([] {
            QImage image(3, 2, QImage::Format_ARGB32);
            image.fill(qRgb(10, 200, 30));
            return image;
        }())), w.endGroup();
        out << qMakePair(QStringLiteral("writer's styled runs"), w.getRTF());
    }
    const char* texts[] = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
        "Times text {\\f1 Arial text} {\\b bold}\\par next}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green255\\blue0;}"
        "plain {\\highlight1 marked} {\\chcbpat1 shaded} text}",
        "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"http://x\"}}{\\fldrslt }}after\\par "
        "{\\field{\\*\\fldinst HYPERLINK \"http://y\"}{\\fldrslt link}}}",
        "{\\rtf1\\ansi\\ansicpg1252 \\'93Caf\\'e9\\'94 \\'80 5\\par \\u8364?\\u61623?\\tab x}",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\qc\\sb240\\sa120 centred\\par\\pard\\qr\\li720 right}",
    };
    for (const char* text : texts) out << qMakePair(QString::fromLatin1(text).left(40), QByteArray(text));
    return out;
}

class RtfRoundTrip : public RtfFixture {
protected:
    // What the document holds after reading rtf, what it writes, and what a second
    // document made of that writing holds.
    // Each document is read into a control of its own, as a window opening it would.
    void check(const QString& what, const QByteArray& rtf) {
        SCOPED_TRACE(what.toStdString());
        FormattedText one, other;
        for (FormattedText* c : {&one, &other}) c->Mode = mControl.Mode, c->AllowPictures = mControl.AllowPictures;
        one.setRTF(rtf);
        const QStringList first = describe(*one.getDoc());
        const QByteArray written = one.getDoc()->getRTF();
        other.setRTF(written);
        EXPECT_EQ(firstDifference(describe(*other.getDoc()), first), QString()) << written.toStdString();
        EXPECT_EQ(firstDifference(other.getDoc()->getRTF(), written), std::string());
        EXPECT_EQ(other.getDoc()->getText(), one.getDoc()->getText());
    }
};

}  // namespace

TEST_F(RtfRoundTrip, EveryFixtureComesBackWithItsTextAndAttributes) {
    const QStringList files = fixtureFiles();
    ASSERT_GE(files.size(), 15);
    for (const QString& path : files) check(path.section(u'/', -2), readAll(path));
}

TEST_F(RtfRoundTrip, EveryDocumentTheTestsBuildComesBack) {
    for (const auto& [what, rtf] : builtDocuments()) check(what, rtf);
}

// A link run left empty by editing (the run a Return or a deletion leaves behind a link)
// is written as no link at all: the text reads back without a word added ("ERROR").
TEST_F(RtfRoundTrip, AnEmptyLinkRunAddsNoText) {
    setText(QStringLiteral("See link\r\rnext line"));
    select(0, 4, 0, 8);
    mControl.changeHyperLink(QStringLiteral("https://example.com"), false);
    mDoc->setSelectionRange();
    for (const FTInt index : {1, 2}) {
        auto empty = run(QString());
        empty->editExtras().HyperLink = QStringLiteral("https://example.com");
        const auto p = mDoc->getParagraph(index);
        p->addObjectFast(empty);
        p->updatePositions(true);
    }
    const QByteArray rtf = mDoc->getRTF();
    EXPECT_FALSE(rtf.contains("{\\fldrslt \\ul \\cf3 }")) << rtf.toStdString();
    EXPECT_EQ(rtf.count("HYPERLINK"), 1) << rtf.toStdString();
    FormattedText other;
    other.setRTF(rtf);
    EXPECT_EQ(other.getDoc()->getText(), QStringLiteral("See link\r\rnext line"));
}

// A link field whose result holds no text reads as no text and is written back without one:
// no word the document did not hold reaches the editor or the saved file.
TEST_F(RtfRoundTrip, ALinkWithoutDisplayTextGainsNoWord) {
    load("{\\rtf1 See {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}{\\fldrslt{}}} here}");
    EXPECT_EQ(mDoc->getText(), QStringLiteral("See  here"));
    const QByteArray rtf = mDoc->getRTF();
    EXPECT_FALSE(rtf.contains("ERROR")) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains("HYPERLINK")) << rtf.toStdString();
}
