#include "formattedtext/FTBase.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FormattedText.h"
#include "platform/Exceptions.h"

#include <QDomElement>

FTBase::FTBase(FormattedText* control) : parentControl(control) {
    if (control) doc = control->getDoc();
}

FTBase::FTBase(FormattedText* control, const std::shared_ptr<FTDocument>& document)
    : parentControl(control), doc(document) {}

FTBase::~FTBase() = default;

void FTBase::copy(FTBase& target) const { target.tag = tag; }

void FTBase::setParent(FormattedText* control) {
    parentControl = control;
    doc = control ? control->getDoc() : nullptr;
}

void FTBase::getXMLTagData(QDomElement& element) const {
    if (!parentControl) return;
    const QString text = parentControl->callXmlEncodeTag(*this);
    if (!text.isEmpty()) element.setAttribute(QStringLiteral("tg"), QString::fromLatin1(text.toUtf8().toBase64()));
}

FormattedText* FTBase::getControl() const { return parentControl.data(); }

FormattedText& FTBase::control() const {
    if (!parentControl) throwNilObject("control of an editor object");
    return *parentControl;
}

std::shared_ptr<FTDocument> FTBase::getDocument() const { return doc.lock(); }

std::shared_ptr<FTDocument> FTBase::requireDoc() const {
    auto d = doc.lock();
    if (!d) throwNilObject("document of an editor object");
    return d;
}
