#pragma once
// A reader that records its events and builds a small document from them, as the
// formatted-text import does: runs with the character state at each text, paragraphs
// with the paragraph state at each paragraph end.

#include "rtf/RTFReader.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct RecordedRun {
    QString text;
    bool bold = false, italic = false, underline = false, strike = false;
    qint64 fontSize = 0, scriptLevel = 0;
    QString font, link;
    std::optional<Color> textColor, backgroundColor;
    QSize picture;  // valid for a picture item

    bool sameLook(const RecordedRun& o) const {
        return bold == o.bold && italic == o.italic && underline == o.underline && strike == o.strike &&
               fontSize == o.fontSize && scriptLevel == o.scriptLevel && font == o.font && link == o.link &&
               textColor == o.textColor && backgroundColor == o.backgroundColor && !picture.isValid() &&
               !o.picture.isValid();
    }
};

struct RecordedParagraph {
    QList<RecordedRun> runs;
    RTFParagraphAttributes attributes;
    QString text() const {
        QString t;
        for (const auto& r : runs) t += r.picture.isValid() ? QStringLiteral("[picture]") : r.text;
        return t;
    }
};

class RecordingReader : public RTFReader {
public:
    QStringList events;
    QList<RecordedParagraph> paragraphs;
    QList<QImage> pictures;
    RTFDocumentAttributes document;
    int starts = 0, ends = 0;

    // The whole text, paragraphs joined with "\n".
    QString text() const {
        QStringList lines;
        for (const auto& p : paragraphs) lines << p.text();
        return lines.join(u'\n');
    }
    // Every run of every paragraph, in order.
    QList<RecordedRun> runs() const {
        QList<RecordedRun> all;
        for (const auto& p : paragraphs) all += p.runs;
        return all;
    }

protected:
    void StartOfParsing() override {
        ++starts;
        events << QStringLiteral("start");
    }
    void EndOfParsing(const RTFDocumentAttributes& attributes) override {
        ++ends;
        document = attributes;
        if (mOpen) closeParagraph();
        events << QStringLiteral("end");
    }
    void TextSegment(const QString& text) override {
        events << QStringLiteral("text:") + text;
        addRun(text);
    }
    void EscapedCharacter(const QString& c) override {
        events << QStringLiteral("esc:") + c;
        addRun(c);
    }
    void NewParagraph() override {
        events << QStringLiteral("par");
        closeParagraph();
    }
    // As the import: a no-break space and a non-breaking hyphen are characters of the text.
    void NonbreakingSpace() override {
        events << QStringLiteral("nbsp");
        addRun(QString(QChar(0x00A0)));
    }
    void NonbreakingHyphen() override {
        events << QStringLiteral("nbhyphen");
        addRun(QString(QChar(0x2011)));
    }
    void HyphenationPoint() override { events << QStringLiteral("hyphen"); }
    void AddPicture(const QImage& picture) override {
        events << QStringLiteral("picture:%1x%2").arg(picture.width()).arg(picture.height());
        pictures << picture;
        RecordedRun run = look();
        run.picture = picture.size();
        current().runs << run;
    }

private:
    RecordedParagraph& current() {
        if (!mOpen) {
            paragraphs << RecordedParagraph();
            mOpen = true;
        }
        return paragraphs.last();
    }
    RecordedRun look() {
        const RTFStyleAttributes& s = getCurrentStyle();
        RecordedRun r;
        r.bold = s.bold;
        r.italic = s.italic;
        r.underline = s.underline;
        r.strike = s.strikeThrough;
        r.fontSize = s.fontSize;
        r.scriptLevel = s.scriptLevel;
        r.font = s.font.font;
        r.link = s.hyperlink;
        if (s.useForegroundColor) r.textColor = s.textColor;
        if (s.useBackgroundColor) r.backgroundColor = s.backgroundColor;
        return r;
    }
    void addRun(const QString& text) {
        RecordedRun r = look();
        r.text = text;
        auto& runs = current().runs;
        if (!runs.isEmpty() && runs.last().sameLook(r)) runs.last().text += text;
        else runs << r;
    }
    void closeParagraph() {
        current().attributes = getCurrentParagraphAttributes();
        mOpen = false;
    }

    bool mOpen = false;
};

inline QByteArray readFixture(const QString& name) {
    QFile file(TestSupport::dataPath(TABLORIA_TEST_DATA, name));
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// The RTF fixtures that have the text a second reader found in them beside them
// (NAME.txt): those of data/ and of data/corpus/, as paths below data/.
inline QStringList corpusFiles() {
    QStringList files;
    for (const QString& folder : {QString(), QStringLiteral("corpus/")}) {
        const QDir dir(TestSupport::dataPath(TABLORIA_TEST_DATA, folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
            if (dir.exists(QString(name).replace(QStringLiteral(".rtf"), QStringLiteral(".txt")))) files << folder + name;
    }
    return files;
}

// The second reader's text of a fixture.
inline QString corpusTextOf(const QString& rtfPath) {
    return QString(rtfPath).replace(QStringLiteral(".rtf"), QStringLiteral(".txt"));
}

// The words of a text, cut at ASCII white space only: a no-break space stays inside its
// word, and cells (lines in one reader, tabs in the other) are compared word by word.
inline QStringList corpusWords(const QString& text) {
    QStringList words;
    QString word;
    for (QChar c : text) {
        // The second reader writes a footnote's mark as plain digits, this reader as
        // superscript ones.
        if (const int digit = QStringView(u"\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079").indexOf(c);
            digit >= 0)
            c = QChar(u'0' + digit);
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            if (!word.isEmpty()) words << word;
            word.clear();
        } else if (c != QChar(0xFEFF)) {
            word += c;
        }
    }
    if (!word.isEmpty()) words << word;
    return words;
}

// A small PNG made by Qt, width x height, filled with one colour.
inline QByteArray pngBytes(int width, int height, QRgb colour = qRgb(255, 0, 0)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
