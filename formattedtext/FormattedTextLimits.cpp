// How much one paste, drop or file may put into the control. A document holds every
// paragraph and run as objects many times the size of their text, so what arrives from
// outside is measured before it is read: its size and the paragraphs it would make. Past
// a limit the user is told and nothing goes in. The limits leave room for real work: a
// dump's one line of half a megabyte and scripts of ten thousand lines go in whole.

#include "formattedtext/FormattedText.h"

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

// Paragraph ends of RTF: the control word \par (not \pard, \pararsid...) and a backslash
// before a line end, which readers take as \par.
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
        } else if (next == 'p' && i + 4 <= n && p[i + 2] == 'a' && p[i + 3] == 'r' &&
                   (i + 4 == n || !((p[i + 4] >= 'a' && p[i + 4] <= 'z') || (p[i + 4] >= 'A' && p[i + 4] <= 'Z')))) {
            ++count;
        }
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

bool FormattedText::acceptsInsertion(const QString& text, const QString& title) {
    if (text.size() > kMaxInsertCharacters) {
        refuse(this, title,
               QStringLiteral("It holds more than %1 characters.").arg(number(kMaxInsertCharacters)));
        return false;
    }
    if (lineEnds(text) >= kMaxInsertParagraphs) {
        refuse(this, title, QStringLiteral("It holds more than %1 lines.").arg(number(kMaxInsertParagraphs)));
        return false;
    }
    return true;
}

bool FormattedText::acceptsRtfInsertion(const QByteArray& rtf, const QString& title) {
    if (rtf.size() > kMaxInsertBytes) {
        refuse(this, title, QStringLiteral("It is larger than %1 MiB.").arg(kMaxInsertBytes / (1024 * 1024)));
        return false;
    }
    if (rtfParagraphs(rtf) >= kMaxInsertParagraphs) {
        refuse(this, title, QStringLiteral("It holds more than %1 paragraphs.").arg(number(kMaxInsertParagraphs)));
        return false;
    }
    return true;
}

bool FormattedText::acceptsInsertion(const QMimeData& data, const QString& title) {
    // A plain-text control takes the text and nothing else.
    if (holdsPlainText()) return !data.hasText() || acceptsInsertion(data.text(), title);
    if (data.hasFormat(kXmlMime)) {
        const QByteArray xml = data.data(kXmlMime);
        if (xml.size() > kMaxInsertBytes) {
            refuse(this, title, QStringLiteral("It is larger than %1 MiB.").arg(kMaxInsertBytes / (1024 * 1024)));
            return false;
        }
        if (xml.count("<FTParagraph") >= kMaxInsertParagraphs) {
            refuse(this, title,
                   QStringLiteral("It holds more than %1 paragraphs.").arg(number(kMaxInsertParagraphs)));
            return false;
        }
        return true;
    }
    for (const QString& type : {kRtfMime, QStringLiteral("application/rtf")})
        if (data.hasFormat(type)) return acceptsRtfInsertion(data.data(type), title);
    if (data.hasUrls()) return true;  // each file is bounded as it is read
    if (data.hasText()) return acceptsInsertion(data.text(), title);
    return true;
}
