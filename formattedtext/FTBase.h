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
#include <type_traits>
#include <utility>

class QDomElement;

// The value an owner attaches to a model object, kept apart: most objects carry none, and
// then it costs a pointer. Read as a std::any (std::any_cast<T>(object.tag)) or through
// get<T>(); assigned any value; a copy copies the value.
class FTTag {
public:
    FTTag() = default;
    FTTag(const FTTag& other) : mValue(other.mValue ? std::make_unique<std::any>(*other.mValue) : nullptr) {}
    FTTag& operator=(const FTTag& other) {
        if (this != &other) mValue = other.mValue ? std::make_unique<std::any>(*other.mValue) : nullptr;
        return *this;
    }
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, FTTag>>>
    FTTag& operator=(T&& newValue) {
        mValue = std::make_unique<std::any>(std::forward<T>(newValue));
        return *this;
    }
    bool has_value() const { return mValue && mValue->has_value(); }
    operator const std::any&() const { return mValue ? *mValue : none(); }
    // The value when it is a T, else null.
    template <class T>
    T* get() {
        return mValue ? std::any_cast<T>(mValue.get()) : nullptr;
    }

private:
    static const std::any& none();
    std::unique_ptr<std::any> mValue;
};

// A model object's link to its document: a slot, which the document's own link makes,
// holding a weak pointer to the document and counting its links, so that a link is one
// pointer wide (a long text holds millions). lock() answers null once the document went.
// The count is a plain number, as the owner link's is (FTOwnerLink.h): the model lives on
// the UI thread.
class FTDocumentLink {
public:
    FTDocumentLink() = default;
    FTDocumentLink(const std::shared_ptr<FTDocument>& document) { *this = document; }
    FTDocumentLink(const FTDocumentLink& other) noexcept : mSlot(other.mSlot) { hold(); }
    FTDocumentLink& operator=(const FTDocumentLink& other) noexcept {
        FTDocumentLink copy(other);
        std::swap(mSlot, copy.mSlot);
        return *this;
    }
    FTDocumentLink& operator=(const std::shared_ptr<FTDocument>& document);  // FTDocument.cpp
    ~FTDocumentLink() { reset(); }
    std::shared_ptr<FTDocument> lock() const { return mSlot ? mSlot->document.lock() : nullptr; }
    // The document while it lives, without taking a count: only for a call that reaches it
    // and keeps nothing, where the document cannot go within the call (a paragraph marking
    // itself for layout: a long text read marks millions).
    FTDocument* peek() const { return mSlot && !mSlot->document.expired() ? mSlot->named : nullptr; }
    void reset() {
        if (mSlot && --mSlot->links == 0) delete mSlot;
        mSlot = nullptr;
    }

private:
    struct Slot {
        std::weak_ptr<FTDocument> document;
        FTDocument* named = nullptr;  // what document points to, read while it has not expired
        long links = 1;
    };
    void hold() {
        if (mSlot) ++mSlot->links;
    }
    Slot* mSlot = nullptr;
};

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
    FTTag tag;

protected:
    FTOwnerLink mParentControl;
    FTDocumentLink mDoc;

    friend class FTDocument;
    friend class FTDocumentLink;
};
