// The plain text of RTF, collected from the RTF reader's events: the text the editor would
// hold after reading the RTF into a document (FTRtfReader), with nothing built or laid out.
//
// The text as a document holds it: a text run keeps its characters but the control
// characters other than TAB, lone surrogates and noncharacters (FTUtilities::prepareText,
// line ends dropped inside a run); a non-breaking space is U+00A0, a non-breaking hyphen
// U+2011, an optional hyphen nothing; a picture is one blank (as every object reads in a
// document's text); every paragraph end is one CR.
//
// Limits: the text grows only while it holds at most the characters and fewer paragraph
// ends than asked; past either the reader is stopped at once (an exception of this file
// ends the parse) and no text is answered. The reader's own bounds (group depth, picture
// sizes) hold as ever.

#include "formattedtext/FTConverterWindow.h"

#include "formattedtext/FTUtilities.h"
#include "rtf/RTFReader.h"

#include <limits>

namespace FTUtilities {

namespace {

// Thrown by the collector past a limit; caught below.
struct PastTheLimit {
    RtfTextOutcome outcome;
};

class RtfTextCollector : public RTFReader {
public:
    RtfTextCollector(qsizetype maxCharacters, qsizetype maxParagraphEnds)
        : mMaxCharacters(maxCharacters), mMaxParagraphEnds(maxParagraphEnds) {}
    QString take() { return std::move(mText); }

protected:
    void TextSegment(const QString& text) override { appendRun(text); }
    void EscapedCharacter(const QString& character) override { appendRun(character); }
    void NonbreakingSpace() override { append(QString(QChar(0x00A0))); }
    void NonbreakingHyphen() override { append(QString(QChar(0x2011))); }
    void AddPicture(const QImage&) override { append(QStringLiteral(" ")); }
    void NewParagraph() override {
        if (++mParagraphEnds >= mMaxParagraphEnds) throw PastTheLimit{RtfTextOutcome::TooManyParagraphs};
        append(QStringLiteral("\r"));
    }

private:
    // A run's text as the document keeps it.
    void appendRun(const QString& text) { append(isPlainRunText(text) ? text : rtfRunText(text)); }
    void append(const QString& text) {
        if (text.size() > mMaxCharacters - mText.size()) throw PastTheLimit{RtfTextOutcome::TooManyCharacters};
        mText += text;
    }

    const qsizetype mMaxCharacters;
    const qsizetype mMaxParagraphEnds;
    qsizetype mParagraphEnds = 0;
    QString mText;
};

}  // namespace

RtfTextOutcome readRtfText(const QByteArray& rtf, qsizetype maxCharacters, qsizetype maxParagraphEnds, QString& text) {
    text.clear();
    RtfTextCollector collector(maxCharacters, maxParagraphEnds);
    try {
        collector.parse(rtf);
    } catch (const PastTheLimit& past) {
        return past.outcome;
    }
    text = collector.take();
    return RtfTextOutcome::Read;
}

QString convertRTFToText(const QByteArray& rtf) {
    QString text;
    readRtfText(rtf, std::numeric_limits<qsizetype>::max(), std::numeric_limits<qsizetype>::max(), text);
    return text;
}

}  // namespace FTUtilities
