/*
 * Binds model objects to an owner and a document and reads those links back. The plain getters
 * answer null for a missing link, while control and requireDoc throw.
 */
#include "formattedtext/FTBase.h"

#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

#include <QDomElement>

FTBase::FTBase(FTOwner* control) : mParentControl(control) {
    // The document is read once, here: if the owner later takes another one, this object keeps its
    // link until setParent is called.
    if (control) mDoc = control->getDoc();
}

FTBase::FTBase(FTOwner* control, const std::shared_ptr<FTDocument>& document)
    : mParentControl(control), mDoc(document) {}

FTBase::~FTBase() = default;

const std::any& FTTag::none() {
    // One shared empty value lets a tag that holds nothing still be read by reference.
    static const std::any empty;
    return empty;
}

void FTBase::copy(FTBase& target) const { target.tag = tag; }

void FTBase::setParent(FTOwner* control) {
    mParentControl = control;
    mDoc = control ? control->getDoc() : nullptr;
}

void FTBase::getXMLTagData(QDomElement& element) const {
    auto* owner = mParentControl.get();
    if (!owner) return;
    const QString text = owner->callXmlEncodeTag(*this);
    // Base64 is pure ASCII, so the Latin-1 conversion loses nothing.
    if (!text.isEmpty()) element.setAttribute(QStringLiteral("tg"), QString::fromLatin1(text.toUtf8().toBase64()));
}

void FTBase::setParent(FTOwner* control, const std::shared_ptr<FTDocument>& document) {
    mParentControl = control;
    mDoc = document;
}

FTOwner* FTBase::getControl() const { return mParentControl.get(); }

FTOwner& FTBase::control() const {
    auto* owner = mParentControl.get();
    if (!owner) throwNilObject("control of an editor object");
    return *owner;
}

std::shared_ptr<FTDocument> FTBase::getDocument() const { return mDoc.lock(); }

std::shared_ptr<FTDocument> FTBase::requireDoc() const {
    auto d = mDoc.lock();
    if (!d) throwNilObject("document of an editor object");
    return d;
}
