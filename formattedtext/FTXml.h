#pragma once
// The editor's XML format: what the writers and readers of every element share.
//
// Reading: parse() turns a text into a DOM that holds elements and their attributes only.
// Comments, processing instructions and text between elements are dropped, so that no
// reader ever meets them; a DOCTYPE is refused, so no entity of a foreign text is ever
// declared or expanded; nesting deeper than kMaxDepth is refused. Any failure throws
// XMLException (with the line and column) before anything has been read into a document.
//
// Readers take attribute values through FTXmlAttributes, so the element form
// (QDomElement) and the attribute-list form (QXmlStreamAttributes, what a streaming reader
// delivers) of every reader run one body. An absent attribute reads as the empty text.
//
// Writing: writers build a QDomDocument; serialize() writes it without indentation, with
// each element's attributes in the format's order (QDom keeps attributes in a hash) and
// without characters that XML cannot carry, so that one document always gives one text
// and every text written reads back.
//
// Values: colour text "r g b" (FTUtilities::colorToString), boolean text "true" or "false"
// (read: "true" in any letter case), integer text, real text (the shortest C-locale form
// that reads back to the same double), Base64 on one line. Numbers read as their longest
// leading numeric part in the C locale, whatever the user's locale; an empty or
// non-numeric text and a value that is not finite read as 0; integers truncate toward
// zero.
//
// Pictures: the readers of one foreign text may allocate picture memory that its data
// does not account for (blank pictures, pictures shown larger than the page) only within
// one budget (FTXmlReadScope), so a short text cannot ask for gigabytes.

#include "formattedtext/FTForward.h"
#include "platform/Color.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>
#include <functional>

// What a reader needs of an element: the value of a key, empty when absent.
class FTXmlAttributes {
public:
    virtual ~FTXmlAttributes() = default;
    virtual QString value(const QString& key) const = 0;
};

class FTXmlElementAttributes : public FTXmlAttributes {
public:
    explicit FTXmlElementAttributes(const QDomElement& element) : mElement(element) {}
    QString value(const QString& key) const override { return mElement.attribute(key); }

private:
    const QDomElement& mElement;
};

class FTXmlListAttributes : public FTXmlAttributes {
public:
    explicit FTXmlListAttributes(const QXmlStreamAttributes& list) : mList(list) {}
    QString value(const QString& key) const override { return mList.value(key).toString(); }

private:
    const QXmlStreamAttributes& mList;
};

namespace FTXml {

constexpr int kMaxDepth = 256;

// A text in the format as a DOM of elements; throws XMLException.
QDomDocument parse(const QString& text);
// The document as text: an XML declaration, then the elements without indentation.
QString serialize(const QDomDocument& document);
// Writes the children of `streamed` (an element of the document) after those it holds.
using ChildWriter = std::function<void(QXmlStreamWriter& writer)>;
// As serialize, with writeChildren adding elements to `streamed` as the text is written:
// a long list of elements made, written and dropped one at a time, never all held at once.
QString serialize(const QDomDocument& document, const QDomElement& streamed, const ChildWriter& writeChildren);
// One element and what it holds, as serialize writes it.
void writeElement(QXmlStreamWriter& writer, const QDomElement& element);

// Element names of the format compare without regard to letter case.
bool isNamed(const QDomElement& element, const QString& name);

// ---- values ------------------------------------------------------------------------------
QString realText(double value);
QString integerText(FTInt value);
double readReal(const QString& text);
FTInt readInteger(const QString& text);
QString base64(const QByteArray& bytes);
QByteArray fromBase64(const QString& text);

// Sets an attribute in one of the format's encodings.
void setReal(QDomElement& element, const QString& key, double value);
void setInteger(QDomElement& element, const QString& key, FTInt value);
void setBoolean(QDomElement& element, const QString& key, bool value);
void setColor(QDomElement& element, const QString& key, const Color& value);

// ---- picture budget --------------------------------------------------------------------------
// Pixels that one read may allocate beyond what its data holds (16 MB of pictures).
constexpr FTInt kPictureBudget = 4LL * 1024 * 1024;
// Takes area pixels from the owner's budget of the read in progress; false (nothing
// taken) when they do not fit. Outside a read there is no budget.
bool takePictureBudget(FTOwner* owner, FTInt area);

}  // namespace FTXml

// Opens the picture budget of one read on the owner (a read inside a read shares it) and
// closes it again on every exit.
class FTXmlReadScope {
public:
    explicit FTXmlReadScope(FTOwner* owner);
    ~FTXmlReadScope();
    FTXmlReadScope(const FTXmlReadScope&) = delete;
    FTXmlReadScope& operator=(const FTXmlReadScope&) = delete;

private:
    FTOwner* mOwner;
    FTInt mSaved = -1;
};
