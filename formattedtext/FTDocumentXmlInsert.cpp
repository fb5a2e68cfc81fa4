// Putting XML into a document at the caret (pasting and dropping "FTx", undo and redo,
// appending documents), copying a document for another owner, and the selection as XML.
//
// Insertion reads the whole text before it changes anything: the text is parsed and the
// items of every paragraph element are built first, so a text that cannot be read
// leaves the selection and the content as they were. Then the selection is deleted, the
// root's tag goes to the owner, and the paragraphs of each "Paragraphs" element go in at
// the caret: the first joins the caret's paragraph at the caret, each further one splits
// the caret's paragraph there and starts the new one; the caret ends after the inserted
// content. Only paragraphs come in: no styles, page or XML texts.
//
// Whether the first paragraph's attributes replace those of the paragraph it joins:
// always with secondFlag (appending passes both flags), else with several paragraphs
// when the caret stands at the paragraph's start, else as firstFlag says.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTOwner.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTXml.h"

#include <optional>

namespace {

using Items = std::vector<std::shared_ptr<FTObject>>;

// One "Paragraphs" element: its paragraph elements with their items, read.
struct Fragment {
    std::vector<QDomElement> paragraphs;
    std::vector<Items> items;
};

Fragment readFragment(FTOwner* owner, const QDomElement& container) {
    Fragment fragment;
    for (QDomElement e = container.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        fragment.paragraphs.push_back(e);
        fragment.items.push_back(FTParagraph::readXmlItems(owner, e));
    }
    return fragment;
}

bool copiesFirstAttributes(const Fragment& fragment, FTInt caretOffset, bool firstFlag, bool secondFlag) {
    if (secondFlag) return true;
    if (fragment.paragraphs.size() > 1) return caretOffset == 0;
    return firstFlag;
}

}  // namespace

void FTDocument::insertXmlParagraph(const QDomElement& element, const Items& items, bool first,
                                    bool copyAttributes) {
    auto target = insertionPoint->getCurrentParagraph();
    if (!target) return;
    FTInt offset = insertionPoint->io->offset;
    if (first) {
        offset += target->insertXmlNode(element, offset, copyAttributes, items);
    } else {
        target = insertNewParagraph(target, offset);
        offset = target->insertXmlNode(element, 0, true, items);
    }
    insertionPoint->setInsertionPoint(target, offset, true, false);
}

void FTDocument::insertXml(const QString& text, bool firstFlag, bool secondFlag) {
    if (text.isEmpty()) return;
    if (!insertionPoint->getCurrentParagraph()) {
        markDirtyParagraphsForSpellCheck();
        return;
    }
    FTXmlReadScope budget(getControl());
    const QDomDocument document = FTXml::parse(text);
    const QDomElement root = document.documentElement();
    std::vector<Fragment> fragments;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (FTXml::isNamed(child, QStringLiteral("Paragraphs"))) fragments.push_back(readFragment(getControl(), child));

    deleteSelectionIfAny();
    const QString tag = root.attribute(QStringLiteral("tg"));
    if (auto* owner = getControl(); owner && !tag.isEmpty()) owner->callXmlDecodeTag(tag, *this);
    // The paragraphs after the caret's wait aside while each further paragraph is added.
    size_t count = 0;
    for (const Fragment& fragment : fragments) count += fragment.paragraphs.size();
    std::optional<FollowingParagraphs> following;
    if (const auto p = insertionPoint->getCurrentParagraph(); p && count > 1)
        following.emplace(*this, p->getAbsoluteIndex() + 1);
    for (const Fragment& fragment : fragments) {
        if (fragment.paragraphs.empty() || !insertionPoint->getCurrentParagraph()) continue;
        const bool copy = copiesFirstAttributes(fragment, insertionPoint->io->offset, firstFlag, secondFlag);
        for (size_t i = 0; i < fragment.paragraphs.size(); ++i)
            insertXmlParagraph(fragment.paragraphs[i], fragment.items[i], i == 0, i == 0 ? copy : true);
    }
    following.reset();
    markDirtyParagraphsForSpellCheck();
}

// ---- copies and appending ---------------------------------------------------------------------------

std::shared_ptr<FTDocument> FTDocument::clone(FTOwner* control) const {
    auto copy = FTDocument::create(control, control ? control->BackgroundColor : Colors::White);
    copy->clearParagraphs();
    for (const auto& p : paragraphs) {
        auto paragraph = p->clone();
        paragraph->setParent(control, copy);
        paragraph->setAbsoluteIndex(copy->getParagraphCount());
        paragraph->addDefaultTabStops = true;
        copy->paragraphs.push_back(paragraph);
    }
    if (copy->paragraphs.empty()) copy->addNewParagraph(nullptr);
    copy->addNewPage(0, false);
    copy->markAllParagraphsDirty();
    copy->markAllPagesDirty();
    copy->resetInsertionCaret();
    return copy;
}

void FTDocument::appendXML(const QString& text) {
    // Appending goes at the end: a selection is dropped, not replaced.
    deselectAll();
    if (paragraphs.empty()) addNewParagraph(nullptr);
    const auto last = paragraphs.back();
    setInsertionPoint(last, last->getLength(), true);
    insertXml(text, true, true);
}

void FTDocument::appendFT(FTOwner* other) {
    const auto source = other ? other->getDoc() : nullptr;
    if (!source) return;
    appendXML(source->getXML());
}

QString FTDocument::getSelectedXML(std::shared_ptr<FTInsertionOffset>& start,
                                   std::shared_ptr<FTInsertionOffset>& end) const {
    if (isSelected()) {
        getSelectionRange(start, end);
        return getXML(start, end);
    }
    start = getInsertionOffset();
    end = getInsertionOffset();
    return QString();
}
