#pragma once
// Base of every model object of the editor (document, paragraph, inline items, lines,
// pages, proxies, tab stops, styles, undo items): the owner (the "control": the widget,
// or a headless owner, FTOwner.h), its document and a tag the owner may attach.
//
// Links are non-owning: the owner through an FTOwnerLink and the document a weak_ptr, so
// an object that outlives either reads them as missing. control() and requireDoc() turn
// a missing link into NilObjectException.

#include "formattedtext/FTForward.h"
#include "formattedtext/FTOwnerLink.h"

#include <any>
#include <memory>

class QDomElement;

class FTBase {
public:
    FTBase() = default;
    // Binds to the owner and to the owner's current document.
    explicit FTBase(FTOwner* control);
    FTBase(FTOwner* control, const std::shared_ptr<FTDocument>& document);
    virtual ~FTBase();

    FTBase(const FTBase&) = delete;
    FTBase& operator=(const FTBase&) = delete;

    virtual void audit() {}
    // Copies what every model object shares: the tag.
    virtual void copy(FTBase& target) const;
    // Rebinds to another owner and its document.
    virtual void setParent(FTOwner* control);
    // Rebinds to an owner and a document that need not be the owner's current one (a copy
    // made for another owner before it takes the copy).
    virtual void setParent(FTOwner* control, const std::shared_ptr<FTDocument>& document);
    // Writes the owner's text for the tag, Base64, as attribute "tg" when it is not empty.
    virtual void getXMLTagData(QDomElement& element) const;

    FTOwner* getControl() const;
    FTOwner& control() const;  // throws NilObjectException when missing
    std::shared_ptr<FTDocument> getDocument() const;
    std::shared_ptr<FTDocument> requireDoc() const;  // throws NilObjectException when missing

    // The owner's value; the script editor keeps a std::shared_ptr<FTScriptTag> here.
    std::any tag;

protected:
    FTOwnerLink parentControl;
    std::weak_ptr<FTDocument> doc;

    friend class FTDocument;
};
