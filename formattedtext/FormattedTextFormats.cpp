// The control's entry points of the formats (plain text, the XML format) and the XML
// format's hooks to the owner.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTXml.h"
#include "formattedtext/undo/FTUndoManager.h"

void FormattedText::refitDisplay() {
    if (!displayPicture.isNull()) resize();
}

// Runs a whole-content replacement for setText and setXML with updates held off. Both exits give
// back the earlier inhibit state before the full redraw; a failure is then rethrown to the caller.
void FormattedText::replaceContent(const std::function<void(FTDocument&)>& replace) {
    FTDocument& d = requireDocument();
    const bool previous = setInhibitUpdates(true);
    try {
        // The history goes before the content does, so a replacement cannot be undone, and a
        // replace that throws has already lost the undo steps.
        requireUndo().clear();
        replace(d);
        refitDisplay();
        callTextChangedEvent();
    } catch (...) {
        setInhibitUpdates(previous);
        updateFull();
        throw;
    }
    setInhibitUpdates(previous);
    updateFull();
}

void FormattedText::setText(const QString& text) {
    replaceContent([&](FTDocument& d) { d.setText(text); });
}

void FormattedText::setXML(const QString& text) {
    replaceContent([&](FTDocument& d) { d.setXML(text); });
}

void FormattedText::insertXML(const QString& text) {
    QString clean = text;
    // Null characters are dropped from a copy before parsing; setXML passes its text on unchanged.
    clean.remove(QChar(0));
    requireDocument().insertXml(clean, false, false);
    requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

void FormattedText::appendFT(FTOwner* other) {
    requireDocument().appendFT(other);
    update(true, true);
}

std::shared_ptr<FTDocument> FormattedText::clone(FTOwner* control) const {
    return requireDocument().clone(control);
}

// ---- hooks --------------------------------------------------------------------------------------

void FormattedText::callXmlDecodeTag(const QString& text, FTBase& object) {
    // An empty tag never reaches the handler, and Base64 is decoded only when a handler is set.
    if (text.isEmpty() || !XmlDecodeTag) return;
    XmlDecodeTag(FTXml::fromBase64(text), object);
}

std::shared_ptr<FTObject> FormattedText::callXmlObjectCreate(const QDomElement& element) {
    // Without a handler the result is null, so callers must be ready for no object.
    return XmlObjectCreate ? XmlObjectCreate(element) : nullptr;
}

// The attribute-list overloads use handlers of their own: an owner that sets only the element
// handler gets no call from here.
std::shared_ptr<FTObject> FormattedText::callXmlObjectCreate(const QXmlStreamAttributes& attributes) {
    return XmlObjectCreateFromAttributeList ? XmlObjectCreateFromAttributeList(attributes) : nullptr;
}

void FormattedText::callUnrecognizedXmlObject(const QDomElement& element) {
    if (UnrecognizedXmlObject) UnrecognizedXmlObject(element);
}

void FormattedText::callUnrecognizedXmlObject(const QXmlStreamAttributes& attributes) {
    if (UnrecognizedXmlObjectFromAttributeList) UnrecognizedXmlObjectFromAttributeList(attributes);
}
