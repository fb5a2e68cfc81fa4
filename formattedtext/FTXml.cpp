// Parsing and serialising the editor's XML format, and its value encodings.

#include "formattedtext/FTXml.h"

#include "formattedtext/FTOwner.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Adds the place the reader has reached to the reason. It never returns, which is why the refusing
// cases in parse need no break.
[[noreturn]] void refuse(const QXmlStreamReader& reader, const QString& why) {
    throw XMLException(QStringLiteral("%1 (line %2, column %3)")
                           .arg(why)
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber()));
}

// ---- attribute order ------------------------------------------------------------------------
// The order in which each element's writer sets its attributes. Keys an element's list does
// not name (an owner's own, on a custom object's element) come first, by name.

QStringList sharedItemKeys() {
    return {"bc",      "bcd",     "m",       "mc",       "st",   "tc",   "u",    "cushl",
            "cushlc",  "cushlcr", "cushlcv", "cushlcd",  "cushuln", "cushulr", "cushulv",
            "cushuld", "cushlucc", "cuto",   "cuhs",     "cusc", "cusb", "cuso", "cusop", "cusa"};
}

// Turns each list into a map from key to position, so writeTree can sort by number. For FTPicture,
// d gets 0, bc gets 5 after the five size and data keys, and tg comes last with 29. Moving a key
// in a list changes the text written for that element.
QHash<QString, QHash<QString, int>> buildOrders() {
    const QStringList characterStyle{"n",  "sid", "bc", "bcd", "b",   "f",  "s",   "i", "mc",
                                     "mo", "md",  "sl", "sld", "st", "tc", "tcd", "u"};
    const QStringList paragraphStyle =
        characterStyle + QStringList{"as", "a", "bs", "fi", "fid", "lm", "lmd", "rm", "rmd", "ls"};
    const QHash<QString, QStringList> lists{
        {"root", {"tg"}},
        {"version", {"c", "ft", "fv", "dt"}},
        {"FTDocument", {"bm", "lm", "pbc", "ph", "pw", "rm", "tm", "tg"}},
        {"FTCharacterStyle", characterStyle + QStringList{"tg"}},
        {"FTParagraphStyle", paragraphStyle + QStringList{"tg"}},
        {"FTParagraph", {"as", "bs", "ls", "a", "lm", "rm", "bc", "fi", "pb", "ps", "ts", "tg"}},
        {"FTStyleRun", sharedItemKeys() + QStringList{"cs", "b", "i", "sps", "sbs", "f", "s", "os", "te", "t", "tg"}},
        {"FTTab", sharedItemKeys() + QStringList{"tg"}},
        {"FTPicture", QStringList{"d", "w", "h", "sw", "sh"} + sharedItemKeys() + QStringList{"tg"}},
    };
    QHash<QString, QHash<QString, int>> orders;
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        QHash<QString, int>& ranks = orders[it.key()];
        for (int i = 0; i < it.value().size(); ++i) ranks.insert(it.value()[i], i);
    }
    return orders;
}

// The table is built on the first call and never changed afterwards, so the returned reference
// stays valid. The lookup is exact in letter case, and the fallback relies on FTPicture being in
// the table.
const QHash<QString, int>& orderOf(const QString& elementName) {
    static const QHash<QString, QHash<QString, int>> orders = buildOrders();
    const auto it = orders.constFind(elementName);
    // Any other element is a custom object's: the picture's keys in the picture's order.
    return it != orders.constEnd() ? it.value() : orders.constFind(QStringLiteral("FTPicture")).value();
}

// The text without the characters XML 1.0 cannot carry (control characters other than
// tab, line feed and carriage return, lone surrogates, U+FFFE and U+FFFF).
QString xmlSafe(const QString& text) {
    const auto allowed = [](char32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
               (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    };
    // A first pass only looks for something to drop, so the usual text is returned as it is,
    // without building a second string.
    bool clean = true;
    for (qsizetype i = 0; i < text.size() && clean; ++i) {
        const QChar c = text.at(i);
        // A complete surrogate pair always encodes a character from U+10000 up, which XML permits,
        // so it passes untested and the index skips its second half. A half without its partner
        // fails.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        else clean = !c.isSurrogate() && allowed(c.unicode());
    }
    if (clean) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c).append(text.at(++i));
        } else if (!c.isSurrogate() && allowed(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

// Writes one element and calls itself for the child elements, so the call depth follows the
// nesting of the tree. Child nodes other than elements, CDATA and text are left out.
void writeTree(QXmlStreamWriter& writer, const QDomElement& element, const QDomElement& streamed,
               const FTXml::ChildWriter& writeChildren) {
    writer.writeStartElement(xmlSafe(element.tagName()));
    const QHash<QString, int>& ranks = orderOf(element.tagName());
    const QDomNamedNodeMap map = element.attributes();
    struct Attribute {
        int rank;
        QString name, value;
    };
    std::vector<Attribute> attributes;
    attributes.reserve(size_t(map.count()));
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr a = map.item(i).toAttr();
        // A key missing from the list gets -1 and so sorts ahead of rank 0: on FTTab an unlisted
        // zz is written before bc.
        attributes.push_back({ranks.value(a.name(), -1), a.name(), a.value()});
    }
    // Ranks tie only among unlisted keys, and names are unique within an element, so the order is
    // fully determined whatever order the attribute map delivers.
    std::sort(attributes.begin(), attributes.end(), [](const Attribute& x, const Attribute& y) {
        return x.rank != y.rank ? x.rank < y.rank : x.name < y.name;
    });
    for (const auto& a : attributes) writer.writeAttribute(xmlSafe(a.name), xmlSafe(a.value));
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) writeTree(writer, child.toElement(), streamed, writeChildren);
        else if (child.isCDATASection()) writer.writeCDATA(xmlSafe(child.nodeValue()));
        else if (child.isText()) writer.writeCharacters(xmlSafe(child.nodeValue()));
    }
    // The comparison asks for the same node, not for equal content, so only the one chosen element
    // gets the extra children. It has to happen before the end tag is written; a null streamed
    // element matches nothing.
    if (writeChildren && element == streamed) writeChildren(writer);
    writer.writeEndElement();
}

}  // namespace

namespace FTXml {

// Builds the tree with current as the innermost open element: a start tag appends to it and
// descends, an end tag climbs back.
QDomDocument parse(const QString& text) {
    QXmlStreamReader reader(text);
    // Without namespace processing a prefixed name is kept whole, and a prefix that was never
    // declared is no error.
    reader.setNamespaceProcessing(false);
    QDomDocument document;
    QDomElement current;  // null between the elements at the top
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            refuse(reader, QStringLiteral("A document type declaration is not accepted"));
        case QXmlStreamReader::EntityReference:
            refuse(reader, QStringLiteral("An entity reference is not accepted"));
        case QXmlStreamReader::StartElement: {
            // Counted before the test, so the 256th level is accepted and the 257th refused. This
            // also bounds the recursion of writeTree for a parsed document.
            if (++depth > kMaxDepth) refuse(reader, QStringLiteral("The elements are nested too deeply"));
            QDomElement element = document.createElement(reader.qualifiedName().toString());
            for (const auto& a : reader.attributes())
                element.setAttribute(a.qualifiedName().toString(), a.value().toString());
            if (current.isNull()) document.appendChild(element);
            else current.appendChild(element);
            current = element;
            break;
        }
        case QXmlStreamReader::EndElement:
            // The parent of the root is the document, which is no element, so current becomes null
            // again once the root closes.
            current = current.parentNode().toElement();
            --depth;
            break;
        default:
            break;  // text, comments, processing instructions: not part of the format
        }
    }
    // The loop also ends when the reader meets an error, so this test must come before the tree is
    // returned; otherwise a half-read text would pass as a whole one.
    if (reader.hasError()) refuse(reader, reader.errorString());
    if (document.documentElement().isNull()) refuse(reader, QStringLiteral("The text holds no element"));
    return document;
}

QString serialize(const QDomDocument& document) { return serialize(document, QDomElement(), ChildWriter()); }

// With no root element the result is the XML declaration alone.
QString serialize(const QDomDocument& document, const QDomElement& streamed, const ChildWriter& writeChildren) {
    QString out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(false);
    writer.writeStartDocument();
    const QDomElement root = document.documentElement();
    if (!root.isNull()) writeTree(writer, root, streamed, writeChildren);
    writer.writeEndDocument();
    return out;
}

void writeElement(QXmlStreamWriter& writer, const QDomElement& element) {
    writeTree(writer, element, QDomElement(), ChildWriter());
}

bool isNamed(const QDomElement& element, const QString& name) {
    return Text::equalsIgnoreCase(element.tagName(), name);
}

// NaN and the infinities are written as 0, the value readReal would give for them anyway.
QString realText(double value) { return Text::formatNumberC(std::isfinite(value) ? value : 0.0); }

QString integerText(FTInt value) { return QString::number(value); }

// Converts the leading number and ignores the rest: "12.5pt" gives 12.5. A text with no number at
// its start, or one out of range such as "1e999", gives 0.
double readReal(const QString& text) {
    const QByteArray latin = text.trimmed().toLatin1();
    const char* b = latin.constData();
    const char* e = b + latin.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here; "+3" would
    // otherwise read as 0.
    if (b != e && *b == '+') ++b;
    double value = 0.0;
    const auto result = std::from_chars(b, e, value);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

// Goes through the real reader, so "2.9" gives 2 and "-2.9" gives -2.
FTInt readInteger(const QString& text) { return FTUtilities::toInt(readReal(text)); }

QString base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

QByteArray fromBase64(const QString& text) { return QByteArray::fromBase64(text.toLatin1()); }

void setReal(QDomElement& element, const QString& key, double value) {
    element.setAttribute(key, realText(value));
}

void setInteger(QDomElement& element, const QString& key, FTInt value) {
    element.setAttribute(key, integerText(value));
}

void setBoolean(QDomElement& element, const QString& key, bool value) {
    element.setAttribute(key, FTUtilities::booleanToString(value));
}

void setColor(QDomElement& element, const QString& key, const Color& value) {
    element.setAttribute(key, FTUtilities::colorToString(value));
}

// A negative budget means that no read is in progress, and everything is granted. An area equal to
// what is left still fits. From a fresh budget of 4194304, a 2000 x 2000 picture leaves 194304, so
// a second one is refused.
bool takePictureBudget(FTOwner* owner, FTInt area) {
    if (!owner || owner->xmlPictureBudget < 0) return true;
    if (area > owner->xmlPictureBudget) return false;
    owner->xmlPictureBudget -= area;
    return true;
}

}  // namespace FTXml

FTXmlReadScope::FTXmlReadScope(FTOwner* owner) : mOwner(owner) {
    if (!owner) return;
    mSaved = owner->xmlPictureBudget;
    // Only a negative value opens a fresh budget; a scope inside another read starts with what is
    // left at that point.
    if (mSaved < 0) owner->xmlPictureBudget = FTXml::kPictureBudget;
}

// Closing the outermost scope puts the negative value back, which lifts the limit. The owner must
// outlive the scope.
FTXmlReadScope::~FTXmlReadScope() {
    if (mOwner) mOwner->xmlPictureBudget = mSaved;
}

// ---- value encodings ----------------------------------------------------------------------------

namespace FTUtilities {

QString booleanToString(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool stringToBoolean(const QString& text) { return Text::equalsIgnoreCase(text, u"true"); }

QString colorToString(const Color& c) {
    return QStringLiteral("%1 %2 %3").arg(c.red).arg(c.green).arg(c.blue);
}

// Splitting an empty text still yields one empty field, which selects the default. "300 -5" gives
// 255 0 0, and two blanks in "10  20" make an empty middle field, giving 10 0 20. A first field
// that is not a number counts as 0 and does not select the default.
Color stringToColor(const QString& text, const Color& defaultColor) {
    const QStringList fields = text.split(QLatin1Char(' '));
    if (fields.isEmpty() || fields.front().isEmpty()) return defaultColor;
    const auto component = [&](int i) {
        // Clamped before the conversion to int, so a huge number ends at 255 and cannot wrap.
        return i < fields.size() ? int(std::clamp<FTInt>(FTXml::readInteger(fields[i]), 0, 255)) : 0;
    };
    return Color(component(0), component(1), component(2));
}

}  // namespace FTUtilities
