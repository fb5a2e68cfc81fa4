#include "formattedtext/FTBase.h"

#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

#include <QDomElement>

FTBase::FTBase(FTOwner* control) : parentControl(control) {
    if (control) doc = control->getDoc();
}

FTBase::FTBase(FTOwner* control, const std::shared_ptr<FTDocument>& document)
    : parentControl(control), doc(document) {}

FTBase::~FTBase() = default;

const std::any& FTTag::none() {
    static const std::any empty;
    return empty;
}

void FTBase::copy(FTBase& target) const { target.tag = tag; }

void FTBase::setParent(FTOwner* control) {
    parentControl = control;
    doc = control ? control->getDoc() : nullptr;
}

void FTBase::getXMLTagData(QDomElement& element) const {
    auto* owner = parentControl.get();
    if (!owner) return;
    const QString text = owner->callXmlEncodeTag(*this);
    if (!text.isEmpty()) element.setAttribute(QStringLiteral("tg"), QString::fromLatin1(text.toUtf8().toBase64()));
}

void FTBase::setParent(FTOwner* control, const std::shared_ptr<FTDocument>& document) {
    parentControl = control;
    doc = document;
}

FTOwner* FTBase::getControl() const { return parentControl.get(); }

FTOwner& FTBase::control() const {
    auto* owner = parentControl.get();
    if (!owner) throwNilObject("control of an editor object");
    return *owner;
}

std::shared_ptr<FTDocument> FTBase::getDocument() const { return doc.lock(); }

std::shared_ptr<FTDocument> FTBase::requireDoc() const {
    auto d = doc.lock();
    if (!d) throwNilObject("document of an editor object");
    return d;
}
