// How much one paste, drop or file may put into the control. A document holds every
// paragraph and run as objects many times the size of their text, so what arrives from
// outside is measured before it is read: its size, the paragraphs it would make and its
// tabs and table cells (each cell ends in a tab, and a tab is an item and a run of its own
// in the document, some 450 bytes where a letter costs two). Past a limit the user is told
// and nothing goes in. The limits leave room for real work: a dump's one line of half a
// megabyte, scripts of ten thousand lines and a spreadsheet's 50,000 rows of ten cells go
// in whole; at the limits a paste holds a few hundred MB beyond its text.
//
// What is judged is what will go in, whatever forms the clipboard or the drag offers: the
// control's XML and RTF by their size, the paragraphs and the tabs they make; text as it
// is; the text a control that holds plain text takes from RTF as it is read (the reading
// stops at a limit); HTML by the text it makes, the same limits as the same text in any
// other form, once Qt's reader has read it: before, only what the reading itself costs is
// bounded, its size, its tags (the reader takes microseconds and some 400 bytes a tag) and
// how deep its elements nest (the reader's cost grows with the square of the depth).
//
// Text and RTF that a file or a database puts into a document (a note, a saved query, a
// value, a form's styled text) are held to the same limits: the judges below need no
// control, and say why in the words the refusals use.
//
// Tabs are bounded where they cost, as tab items: a field that keeps a row's tabs in its run
// (FTOwner::keepsTabsInRuns, every code field) holds a spreadsheet's rows, pasted or opened,
// as it holds the same rows with blanks, and only the tabs of lines too long to be kept so
// count (TabItems). Text, RTF and XML put into the rich control count every tab.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTConverterWindow.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "platform/Text.h"
#include "platform/UiService.h"

#include <QMimeData>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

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

// The tabs of text that become tab items where tabs go as given: every tab, or those of
// the lines that make a paragraph (joined characters and the line's own) longer than a
// paragraph keeps in its runs. A line ends at LF or CR (a CR LF's empty stretch holds none).
qsizetype tabItemsOf(QStringView text, FormattedText::TabItems tabs, qsizetype joined) {
    if (tabs == FormattedText::TabItems::EveryTab) return text.count(u'\t');
    qsizetype count = 0, lineTabs = 0, start = 0;
    const auto endLine = [&](qsizetype end) {
        if (joined + (end - start) > FTParagraph::kTabsInRunsUpTo) count += lineTabs;
        lineTabs = 0;
        start = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\t') ++lineTabs;
        else if (c == u'\n' || c == u'\r') endLine(i);
    }
    endLine(text.size());
    return count;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct RtfCounts {
    qsizetype paragraphs = 0;
    qsizetype tabs = 0;
};

// Paragraph ends of RTF, every one the reader makes: the control words \par, \line and
// \row (not \pard, \linex, \rowd...) and a backslash before a line end, which readers take
// as \par. Tabs, every form a tab can take, counted wherever it stands (a tab byte in
// pictures' data too: never fewer than the reader makes): \tab, the cell ends \cell and
// \nestcell, a tab byte, \'09 and \u of a value that is 9 as a 16-bit character.
RtfCounts rtfCounts(const QByteArray& rtf) {
    RtfCounts count;
    const char* p = rtf.constData();
    const qsizetype n = rtf.size();
    if (n > 0 && p[n - 1] == '\t') ++count.tabs;  // the loop reads up to the byte before
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (p[i] == '\t') ++count.tabs;
        if (p[i] != '\\') continue;
        const char next = p[i + 1];
        if (next == '\\') {
            ++i;  // an escaped backslash
        } else if (next == '\n' || next == '\r') {
            ++count.paragraphs;
        } else if (next == '\'') {
            if (i + 3 < n && p[i + 2] == '0' && p[i + 3] == '9') ++count.tabs;
        } else if (isLetter(next)) {
            qsizetype end = i + 1;
            while (end < n && isLetter(p[end])) ++end;
            const QByteArrayView word(p + i + 1, end - i - 1);
            if (word == "par" || word == "line" || word == "row") ++count.paragraphs;
            else if (word == "tab" || word == "cell" || word == "nestcell") ++count.tabs;
            else if (word == "u") {
                // The character as the reader takes it: 9, or -65527 written as a negative
                // 16-bit number (further digits only make it larger).
                qsizetype k = end;
                const bool negative = k < n && p[k] == '-';
                if (negative) ++k;
                qint64 value = 0;
                for (; k < n && p[k] >= '0' && p[k] <= '9'; ++k) value = std::min<qint64>(value * 10 + (p[k] - '0'), 1 << 20);
                if (value == (negative ? 65527 : 9)) ++count.tabs;
            }
            i = end - 1;
        }
    }
    return count;
}

// Elements of the control's XML named name (letter case ignored, as the reader takes
// them): "<" and the name, then no further letter of a name.
qsizetype xmlElements(const QByteArray& xml, QByteArrayView name) {
    qsizetype count = 0;
    const qsizetype n = xml.size(), m = name.size();
    for (qsizetype at = xml.indexOf('<'); at >= 0 && at + m < n; at = xml.indexOf('<', at + 1)) {
        if (QByteArrayView(xml.constData() + at + 1, m).compare(name, Qt::CaseInsensitive) != 0) continue;
        const char after = at + 1 + m < n ? xml[at + 1 + m] : ' ';
        if (!isLetter(after) && after != '_' && after != '-' && after != ':' && !(after >= '0' && after <= '9')) ++count;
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

// Whether the elements of HTML nest deeper than limit, counted as Qt's reader builds its
// tree: an element that takes no children (br, img, ...) or closes itself ("/>") adds no
// level; a paragraph or list item opened in one of its kind, a row or cell outside the
// table or row that holds them, closes what stands in the way; an end tag closes up to its
// element when one of that name is open and is ignored otherwise. Comments, declarations
// and what script and style elements hold are no elements. Counts without reading the
// document: only the open elements' names are kept, at most limit of them.
bool htmlNestsDeeperThan(const QString& html, int limit) {
    static const QSet<QString> noChildren{
        QStringLiteral("area"),  QStringLiteral("base"),  QStringLiteral("br"),   QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("hr"),    QStringLiteral("img"),  QStringLiteral("input"),
        QStringLiteral("link"),  QStringLiteral("meta"),  QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr")};
    // The elements whose opening climbs to the nearest open element of these names first.
    const auto contexts = [](const QString& name) -> QStringList {
        if (name == u"tr") return {QStringLiteral("table"), QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tfoot")};
        if (name == u"td" || name == u"th") return {QStringLiteral("tr")};
        return {};
    };
    std::vector<QString> open;
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        if (html[i] != u'<') {
            ++i;
            continue;
        }
        if (QStringView(html).mid(i, 4) == u"<!--") {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const bool closing = i + 1 < n && html[i + 1] == u'/';
        qsizetype start = i + (closing ? 2 : 1);
        qsizetype end = start;
        while (end < n && (html[end].isLetterOrNumber() || html[end] == u'-' || html[end] == u':')) ++end;
        const qsizetype tagEnd = html.indexOf(u'>', end);
        if (end == start || !html[start].isLetter()) {  // no element: "<!DOCTYPE", "<?", a lone "<"
            i = start;
            continue;
        }
        const QString name = html.mid(start, end - start).toLower();
        i = tagEnd < 0 ? n : tagEnd + 1;
        if (closing) {
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (*it == name) {
                    open.erase(std::next(it).base(), open.end());
                    break;
                }
            continue;
        }
        if (noChildren.contains(name) || (tagEnd > 0 && html[tagEnd - 1] == u'/')) continue;
        if ((name == u"p" || name == u"li") && !open.empty() && open.back() == name) open.pop_back();
        if (const QStringList within = contexts(name); !within.isEmpty()) {
            auto it = std::find_if(open.rbegin(), open.rend(), [&](const QString& o) { return within.contains(o); });
            open.erase(it.base(), open.end());
        }
        open.push_back(name);
        if (qsizetype(open.size()) > limit) return true;
        if (name == u"script" || name == u"style") {
            // Their content is no markup: it ends at their end tag.
            const qsizetype close = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            i = close < 0 ? n : close;
        }
    }
    return false;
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

QString moreThanCharacters() {
    return QStringLiteral("It holds more than %1 characters.").arg(number(FormattedText::kMaxInsertCharacters));
}
QString moreThanParagraphs() {
    return QStringLiteral("It holds more than %1 paragraphs.").arg(number(FormattedText::kMaxInsertParagraphs));
}
QString largerThanBytes() {
    return QStringLiteral("It is larger than %1 MiB.").arg(FormattedText::kMaxInsertBytes / (1024 * 1024));
}
QString moreThanTabs() { return QStringLiteral("It holds more than %1 tabs.").arg(number(FormattedText::kMaxInsertTabs)); }
QString moreThanTabsAndCells() {
    return QStringLiteral("It holds more than %1 tabs and table cells.").arg(number(FormattedText::kMaxInsertTabs));
}

}  // namespace

// ---- judges that need no control ----------------------------------------------------------------

FormattedText::TabItems FormattedText::tabItems() const {
    return keepsTabsInRuns() || takesTabsIntoRuns() ? TabItems::OnLongLines : TabItems::EveryTab;
}

qsizetype FormattedText::insertionParagraphLength() const {
    const auto d = getDoc();
    if (!d) return 0;
    const auto caret = d->getInsertionPoint();
    const auto p = caret ? caret->getCurrentParagraph() : nullptr;
    qsizetype length = p ? p->getLength() : 0;
    if (d->isSelected()) {
        std::shared_ptr<FTInsertionOffset> start, end;
        d->getSelectionRange(start, end);
        const auto last = d->getParagraph(end->paragraph);
        length = std::max<qsizetype>(length, start->offset + (last ? last->getLength() - end->offset : 0));
    }
    return length;
}

QString FormattedText::whyTextExceedsLimits(QStringView text, TabItems tabs, qsizetype joined) {
    if (text.size() > kMaxInsertCharacters) return moreThanCharacters();
    if (lineCount(text) > kMaxInsertParagraphs)
        return QStringLiteral("It holds more than %1 lines.").arg(number(kMaxInsertParagraphs));
    if (tabItemsOf(text, tabs, joined) > kMaxInsertTabs) return moreThanTabs();
    return QString();
}

QString FormattedText::whyBytesExceedLimits(qint64 bytes) {
    return bytes > kMaxInsertBytes ? largerThanBytes() : QString();
}

QString FormattedText::whyRtfExceedsLimits(const QByteArray& rtf) {
    if (rtf.size() > kMaxInsertBytes) return largerThanBytes();
    const RtfCounts count = rtfCounts(rtf);
    if (count.paragraphs >= kMaxInsertParagraphs) return moreThanParagraphs();
    if (count.tabs > kMaxInsertTabs) return moreThanTabsAndCells();
    return QString();
}

QString FormattedText::textOfRtfWithinLimits(const QByteArray& rtf, QString& text) {
    text.clear();
    if (QString why = whyRtfExceedsLimits(rtf); !why.isEmpty()) return why;
    switch (FTUtilities::readRtfText(rtf, kMaxInsertCharacters, kMaxInsertParagraphs, text)) {
    case FTUtilities::RtfTextOutcome::Read: return QString();
    case FTUtilities::RtfTextOutcome::TooManyCharacters: text.clear(); return moreThanCharacters();
    case FTUtilities::RtfTextOutcome::TooManyParagraphs: text.clear(); return moreThanParagraphs();
    }
    return QString();
}

QString FormattedText::textOfHtmlWithinLimits(const QString& html, QString& text, TabItems tabs, qsizetype joined) {
    text.clear();
    // The text is never longer than its HTML: an HTML of more characters than a text may
    // hold is refused unread, and so is one of more tags than kMaxHtmlTags or nested deeper
    // than kMaxHtmlDepth, before Qt's reader builds its tree. Its lines and tabs are those
    // of the text it makes (line ends and tabs of the HTML itself are blanks).
    if (html.size() > kMaxInsertCharacters) return moreThanCharacters();
    if (htmlTags(html) > kMaxHtmlTags) return QStringLiteral("It holds more than %1 HTML tags.").arg(number(kMaxHtmlTags));
    if (htmlNestsDeeperThan(html, kMaxHtmlDepth))
        return QStringLiteral("It nests more than %1 HTML elements in one another.").arg(number(kMaxHtmlDepth));
    QString taken = textOfHtml(html);
    if (QString why = whyTextExceedsLimits(taken, tabs, joined); !why.isEmpty()) return why;
    text = std::move(taken);
    return QString();
}

QString FormattedText::plainTextWithinLimits(const QMimeData& data, QString& text) {
    return plainTextWithinLimitsFor(data, text, TabItems::EveryTab, 0);
}

QString FormattedText::plainTextWithinLimitsFor(const QMimeData& data, QString& text, TabItems tabs, qsizetype joined) {
    text.clear();
    if (data.hasText()) {
        QString taken = Text::toEditorLineEndings(data.text());
        if (QString why = whyTextExceedsLimits(taken, tabs, joined); !why.isEmpty()) return why;
        text = std::move(taken);
        return QString();
    }
    // RTF is judged by its own tabs and cells, wherever its text goes.
    for (const QString& type : {kRtfMime, QStringLiteral("application/rtf")})
        if (data.hasFormat(type)) return textOfRtfWithinLimits(data.data(type), text);
    if (data.hasHtml()) return textOfHtmlWithinLimits(data.html(), text, tabs, joined);
    return QString();
}

void FormattedText::refuseOpening(QWidget* parent, const QString& title, const QString& what, const QString& why) {
    MessageBoxRequest request;
    request.title = title;
    request.text = QStringLiteral("%1 was not opened.").arg(what);
    request.explanation = why;
    request.icon = MessageBoxRequest::Warning;
    UiService::instance().messageBox(parent, request);
}

// ---- the control's refusals -------------------------------------------------------------------------

bool FormattedText::acceptsUnless(const QString& why, const QString& title) {
    if (why.isEmpty()) return true;
    refuse(this, title, why);
    return false;
}

bool FormattedText::acceptsInsertion(const QString& text, const QString& title) {
    return acceptsUnless(whyTextExceedsLimits(text, tabItems(), insertionParagraphLength()), title);
}

bool FormattedText::acceptsRtfInsertion(const QByteArray& rtf, const QString& title) {
    return acceptsUnless(whyRtfExceedsLimits(rtf), title);
}

bool FormattedText::textOfRtfFor(const QByteArray& rtf, const QString& title, QString& text) {
    return acceptsUnless(textOfRtfWithinLimits(rtf, text), title);
}

bool FormattedText::textOfHtmlFor(const QString& html, const QString& title, QString& text) {
    return acceptsUnless(textOfHtmlWithinLimits(html, text, tabItems(), insertionParagraphLength()), title);
}

bool FormattedText::plainTextOf(const QMimeData& data, const QString& title, QString& text) {
    return acceptsUnless(plainTextWithinLimitsFor(data, text, tabItems(), insertionParagraphLength()), title);
}

bool FormattedText::acceptsInsertion(const QMimeData& data, const QString& title) {
    // The form insertMimeData takes, measured as it will go in.
    QString text;
    if (data.hasFormat(kXmlMime)) {
        const QByteArray xml = data.data(kXmlMime);
        if (xml.size() > kMaxInsertBytes) return acceptsUnless(largerThanBytes(), title);
        if (xmlElements(xml, "FTParagraph") > kMaxInsertParagraphs) return acceptsUnless(moreThanParagraphs(), title);
        if (xmlElements(xml, "FTTab") > kMaxInsertTabs) return acceptsUnless(moreThanTabs(), title);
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

bool FormattedText::setTextWithinLimits(const QString& text, const QString& what, const QString& title) {
    if (const QString why = whyTextExceedsLimits(text, tabItems()); !why.isEmpty()) {
        setText(QString());
        refuseOpening(this, title, what, why);
        return false;
    }
    setText(text);
    return true;
}
