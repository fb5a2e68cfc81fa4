// How much one paste, drop or file may put into the control. A document holds every
// paragraph and run as objects many times the size of their text, so what arrives from
// outside is measured before it is read: its size and the paragraphs it would make. Past
// a limit the user is told and nothing goes in. The limits leave room for real work: a
// dump's one line of half a megabyte and scripts of ten thousand lines go in whole.
//
// What is judged is what will go in, whatever forms the clipboard or the drag offers: the
// control's XML and RTF by their size and the paragraphs they make; text as it is; the
// text a control that holds plain text takes from RTF as it is read (the reading stops at
// a limit); HTML first as text and by its tags (Qt's reader of HTML takes tens of
// microseconds and hundreds of bytes a tag or line), then by its text.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTConverterWindow.h"
#include "platform/Text.h"
#include "platform/UiService.h"

#include <QMimeData>

namespace {

// Line ends: LF, CR and CR LF each end one paragraph.
qsizetype lineEnds(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') ++count;
        else if (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')) ++count;
    }
    return count;
}

// Lines as a reader counts them: text after the last line end is one more, and an end at
// the very end starts none (100,000 lines of a file are 100,000 whether or not the last one
// has its end).
qsizetype lineCount(QStringView text) {
    const bool open = !text.isEmpty() && text.back() != u'\n' && text.back() != u'\r';
    return lineEnds(text) + (open ? 1 : 0);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Paragraph ends of RTF, every one the reader makes: the control words \par, \line and
// \row (not \pard, \linex, \rowd...) and a backslash before a line end, which readers take
// as \par.
qsizetype rtfParagraphs(const QByteArray& rtf) {
    qsizetype count = 0;
    const char* p = rtf.constData();
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (p[i] != '\\') continue;
        const char next = p[i + 1];
        if (next == '\\') {
            ++i;  // an escaped backslash
        } else if (next == '\n' || next == '\r') {
            ++count;
        } else if (isLetter(next)) {
            qsizetype end = i + 1;
            while (end < n && isLetter(p[end])) ++end;
            const QByteArrayView word(p + i + 1, end - i - 1);
            if (word == "par" || word == "line" || word == "row") ++count;
            i = end - 1;
        }
    }
    return count;
}

// Tags of HTML: a "<" that opens an element, an end tag, a comment or a declaration.
qsizetype htmlTags(const QString& html) {
    qsizetype count = 0;
    const qsizetype n = html.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (html[i] != u'<') continue;
        const QChar next = html[i + 1];
        if (next.isLetter() || next == u'/' || next == u'!' || next == u'?') ++count;
    }
    return count;
}

// Digits in groups of three, as the limits are written in messages: 100,000.
QString number(qsizetype n) {
    QString digits = QString::number(qlonglong(n));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, u',');
    return digits;
}

void refuse(QWidget* parent, const QString& title, const QString& why) {
    MessageBoxRequest request;
    request.title = title;
    request.text = QStringLiteral("The text is too large to be inserted.");
    request.explanation = why;
    request.icon = MessageBoxRequest::Warning;
    UiService::instance().messageBox(parent, request);
}

}  // namespace

bool FormattedText::refuseCharacters(const QString& title) {
    refuse(this, title, QStringLiteral("It holds more than %1 characters.").arg(number(kMaxInsertCharacters)));
    return false;
}

bool FormattedText::acceptsInsertion(const QString& text, const QString& title) {
    if (text.size() > kMaxInsertCharacters) return refuseCharacters(title);
    if (lineCount(text) > kMaxInsertParagraphs) {
        refuse(this, title, QStringLiteral("It holds more than %1 lines.").arg(number(kMaxInsertParagraphs)));
        return false;
    }
    return true;
}

bool FormattedText::refuseBytes(const QString& title) {
    refuse(this, title, QStringLiteral("It is larger than %1 MiB.").arg(kMaxInsertBytes / (1024 * 1024)));
    return false;
}

bool FormattedText::refuseParagraphs(const QString& title) {
    refuse(this, title, QStringLiteral("It holds more than %1 paragraphs.").arg(number(kMaxInsertParagraphs)));
    return false;
}

bool FormattedText::acceptsRtfInsertion(const QByteArray& rtf, const QString& title) {
    if (rtf.size() > kMaxInsertBytes) return refuseBytes(title);
    if (rtfParagraphs(rtf) >= kMaxInsertParagraphs) return refuseParagraphs(title);
    return true;
}

bool FormattedText::textOfRtfFor(const QByteArray& rtf, const QString& title, QString& text) {
    text.clear();
    if (!acceptsRtfInsertion(rtf, title)) return false;
    switch (FTUtilities::readRtfText(rtf, kMaxInsertCharacters, kMaxInsertParagraphs, text)) {
    case FTUtilities::RtfTextOutcome::Read: return true;
    case FTUtilities::RtfTextOutcome::TooManyCharacters: return refuseCharacters(title);
    case FTUtilities::RtfTextOutcome::TooManyParagraphs: return refuseParagraphs(title);
    }
    return false;
}

bool FormattedText::textOfHtmlFor(const QString& html, const QString& title, QString& text) {
    text.clear();
    // The text is never longer than its HTML, nor has more lines than the HTML has line ends
    // and tags: an HTML past the limits as text, or with as many tags, is refused unread.
    if (!acceptsInsertion(html, title)) return false;
    if (htmlTags(html) >= kMaxInsertParagraphs) {
        refuse(this, title, QStringLiteral("It holds more than %1 HTML tags.").arg(number(kMaxInsertParagraphs)));
        return false;
    }
    text = textOfHtml(html);
    if (acceptsInsertion(text, title)) return true;
    text.clear();
    return false;
}

bool FormattedText::plainTextOf(const QMimeData& data, const QString& title, QString& text) {
    text.clear();
    if (data.hasText()) {
        text = Text::toEditorLineEndings(data.text());
        if (acceptsInsertion(text, title)) return true;
        text.clear();
        return false;
    }
    for (const QString& type : {kRtfMime, QStringLiteral("application/rtf")})
        if (data.hasFormat(type)) return textOfRtfFor(data.data(type), title, text);
    if (data.hasHtml()) return textOfHtmlFor(data.html(), title, text);
    return true;
}

bool FormattedText::acceptsInsertion(const QMimeData& data, const QString& title) {
    // The form insertMimeData takes, measured as it will go in.
    QString text;
    if (data.hasFormat(kXmlMime)) {
        const QByteArray xml = data.data(kXmlMime);
        if (xml.size() > kMaxInsertBytes) return refuseBytes(title);
        if (xml.count("<FTParagraph") >= kMaxInsertParagraphs) return refuseParagraphs(title);
        return true;
    }
    for (const QString& type : {kRtfMime, QStringLiteral("application/rtf")}) {
        if (!data.hasFormat(type)) continue;
        // A control that holds plain text takes the RTF's text.
        return holdsPlainText() ? textOfRtfFor(data.data(type), title, text)
                                : acceptsRtfInsertion(data.data(type), title);
    }
    if (data.hasUrls()) return true;  // each file is bounded as it is read
    if (data.hasText()) return acceptsInsertion(data.text(), title);
    if (data.hasHtml()) return textOfHtmlFor(data.html(), title, text);
    return true;
}
