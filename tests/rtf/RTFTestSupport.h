#pragma once
// A reader that records its events and builds a small document from them, as the
// formatted-text import does: runs with the character state at each text, paragraphs
// with the paragraph state at each paragraph end.

#include "rtf/RTFReader.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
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
    void NonbreakingSpace() override { events << QStringLiteral("nbsp"); }
    void NonbreakingHyphen() override { events << QStringLiteral("nbhyphen"); }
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
