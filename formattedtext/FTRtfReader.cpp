// The RTF reader bridge (see FTRtfReader.h): events to items while reading, read
// paragraphs into the document when applied.

#include "formattedtext/FTRtfReader.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTOwner.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "platform/Exceptions.h"
#include "rtf/RTFStyles.h"
#include "rtf/RTFUtilities.h"

#include <algorithm>

namespace {

// A length the reader holds as a real number of twips, in inches: truncated to whole
// twips, then converted once.
double inches(double twips) { return RTFUtilities::TWIPSToInches(qint64(FTUtilities::toInt(twips))); }

// Reader alignment codes (0 left, 1 centre, 2 right) in the editor's (1, 2, 3); justified
// and the reset value read as left.
FTInt editorAlignment(qint64 code) {
    switch (code) {
    case RTFUtilities::Center: return 2;
    case RTFUtilities::Right: return 3;
    default: return 1;
    }
}

bool holdsOnlyLooseEmptyRun(const FTParagraph& paragraph) {
    if (paragraph.getItemCount() != 1) return false;
    const auto* run = dynamic_cast<const FTStyleRun*>(paragraph.items.front().get());
    return run && run->getLength() == 0 && !run->isSaved();
}

// A split at the end continues the style of a saved last run in an empty run of its own.
bool endsWithSavedRun(const FTParagraph& paragraph) {
    if (paragraph.getItemCount() == 0) return false;
    const auto* run = dynamic_cast<const FTStyleRun*>(paragraph.items.back().get());
    return run && run->isSaved();
}

}  // namespace

FTRtfReader::FTRtfReader(FTDocument& document, bool useDocumentAttributes, bool applyStyles)
    : RTFReader(applyStyles), mDoc(document), mControl(document.getControl()),
      mUseDocumentAttributes(useDocumentAttributes) {}

FTRtfReader::~FTRtfReader() = default;

void FTRtfReader::read(const QByteArray& rtf) {
    if (!mControl) throwNilObject("owner of the document RTF is read into");
    parse(rtf);
}

// ---- phase one: events ------------------------------------------------------------------------

void FTRtfReader::TextSegment(const QString& text) { addString(text); }

void FTRtfReader::EscapedCharacter(const QString& character) { addString(character); }

void FTRtfReader::NonbreakingSpace() { addString(QString(QChar(0x00A0))); }

void FTRtfReader::NonbreakingHyphen() { addString(QString(QChar(0x2011))); }

void FTRtfReader::addString(const QString& text) {
    const bool plain = FTUtilities::isPlainRunText(text);
    auto run = plain ? std::make_shared<FTStyleRun>(mControl, sharedShortText(text), true, -1)
                     : std::make_shared<FTStyleRun>(mControl, FTUtilities::rtfRunText(text), true, -1);
    run->copyStyleData(getCurrentStyle());
    // Text without a tab is the run itself: no copy to make and drop.
    if (plain || !run->text.contains(QLatin1Char('\t'))) {
        mItemsHoldRun = true;
        mItems.push_back(std::move(run));
        ++mPendingItems;
        return;
    }
    for (auto& part : run->splitOnTabs()) {
        mItemsHoldRun = mItemsHoldRun || asRun(part) != nullptr;
        mItems.push_back(std::move(part));
        ++mPendingItems;
    }
}

const QString& FTRtfReader::sharedShortText(const QString& text) {
    if (text.isEmpty() || text.size() > kShortTextLength) return text;
    if (!mShortTexts) mShortTexts = std::make_unique<QString[]>(kShortTextSlots);
    // One string per slot, the slot chosen by the text's hash: a text read again finds its
    // string there; another text of the same slot takes the slot over.
    QString& slot = mShortTexts[qHash(text) & (kShortTextSlots - 1)];
    if (slot != text) slot = text;
    return slot;
}

void FTRtfReader::AddPicture(const QImage& picture) {
    auto item = std::make_shared<FTPicture>(mControl, picture, true, false);
    item->FTObject::copyStyleData(getCurrentStyle());
    mItems.push_back(std::move(item));
    ++mPendingItems;
}

void FTRtfReader::NewParagraph() { closeParagraph(true); }

void FTRtfReader::closeParagraph(bool ended) {
    ReadParagraph read;
    read.itemCount = mPendingItems;
    mPendingItems = 0;
    read.holdsRun = mItemsHoldRun;
    mItemsHoldRun = false;
    // Only a change of attributes adds a record.
    if (mParagraphAttributes.empty() || !(mParagraphAttributes.back() == getCurrentParagraphAttributes()))
        mParagraphAttributes.push_back(getCurrentParagraphAttributes());
    read.paragraph = std::uint32_t(mParagraphAttributes.size() - 1);
    if (mStyles.empty() || !(mStyles.back() == getCurrentStyle())) mStyles.push_back(getCurrentStyle());
    read.style = std::uint32_t(mStyles.size() - 1);
    read.ended = ended;
    mParagraphs.push_back(read);
}

void FTRtfReader::EndOfParsing(const RTFDocumentAttributes& attributes) {
    // The text after the last paragraph end joins the current paragraph without a split.
    if (mPendingItems != 0) closeParagraph(false);
    mDocumentAttributes = attributes;
    mParagraphStyles = getParagraphStyles();
    mCharacterStyles = getCharacterStyles();
    mFinished = true;
}

// ---- phase two: into the document ---------------------------------------------------------------

void FTRtfReader::apply() {
    if (!mFinished) return;
    if (!mParagraphs.empty()) {
        const auto& caret = mDoc.getInsertionPoint();
        mCurrentParagraph = caret->getCurrentParagraph();
        if (!mCurrentParagraph) throwNilObject("paragraph at the caret");
        mCaretOffset = caret->getOffset()->offset;
        const bool lastEnded = mParagraphs.back().ended;
        mDoc.reserveParagraphs(mDoc.getParagraphCount() + FTInt(mParagraphs.size()));
        // The paragraphs after the caret's wait aside while every paragraph end adds one.
        FTDocument::FollowingParagraphs following(mDoc, mCurrentParagraph->getAbsoluteIndex() + 1);
        // Each read paragraph goes as it is put in, so the memory it held serves the
        // document's next paragraphs.
        while (!mParagraphs.empty()) {
            const ReadParagraph read = mParagraphs.front();
            mParagraphs.pop_front();
            createNewParagraph(read, !mParagraphs.empty() && mParagraphs.front().holdsRun);
        }
        following.restore();
        // The caret goes where the inserted content ends, once: at the start of the paragraph
        // the last paragraph end opened, else after the last inserted item.
        if (lastEnded) caret->setInsertionPoint(mCurrentParagraph, 0, true, false);
        else caret->setInsertionPoint(mCurrentParagraph, mCaretOffset, false, false);
    }
    mParagraphs.clear();
    mItems.clear();
    mParagraphAttributes.clear();
    mStyles.clear();
    mConvertedRecord = -1;
    if (mUseDocumentAttributes) {
        const RTFDocumentAttributes& a = mDocumentAttributes;
        mDoc.setLeftMargin(RTFUtilities::TWIPSToInches(a.leftMargin));
        mDoc.setRightMargin(RTFUtilities::TWIPSToInches(a.rightMargin));
        mDoc.setTopMargin(RTFUtilities::TWIPSToInches(a.topMargin));
        mDoc.setBottomMargin(RTFUtilities::TWIPSToInches(a.bottomMargin));
        mDoc.setPageSize(RTFUtilities::TWIPSToInches(a.pageWidth), RTFUtilities::TWIPSToInches(a.pageHeight));
    }
    for (const auto& style : mParagraphStyles) mDoc.addParagraphStyle(std::make_shared<FTParagraphStyle>(mControl, *style));
    for (const auto& style : mCharacterStyles) mDoc.addCharacterStyle(std::make_shared<FTCharacterStyle>(mControl, *style));
    mControl->documentChanged();
}

FTItemList FTRtfReader::takeItems(std::uint32_t count) {
    FTItemList taken;
    taken.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        taken.push_back(std::move(mItems.front()));
        mItems.pop_front();
    }
    return taken;
}

void FTRtfReader::createNewParagraph(const ReadParagraph& read, bool runsFollow) {
    const FTInt offset = mCaretOffset;
    const FTInt lengthBefore = mCurrentParagraph->getLength();
    // A paragraph holding nothing but the empty run a split left takes the read runs in its
    // place: that run would only be tidied away later, and it costs a run per paragraph.
    if (lengthBefore == 0 && holdsOnlyLooseEmptyRun(*mCurrentParagraph) && read.holdsRun)
        mCurrentParagraph->clearItems(-1);
    mCurrentParagraph->insertItems(offset, takeItems(read.itemCount));
    // What the paragraph took (pictures stay out while the owner allows none).
    const FTInt caret = offset + std::max<FTInt>(0, mCurrentParagraph->getLength() - lengthBefore);
    mCaretOffset = caret;

    // The first paragraph gives its attributes to the paragraph it joins only when that
    // paragraph was empty or the insertion starts at its beginning.
    if (!mFirstParagraph || lengthBefore == 0 || offset == 0) updateParagraphAttributes(read);
    mFirstParagraph = false;

    if (!read.ended) return;
    if (runsFollow && caret == mCurrentParagraph->getLength() && !endsWithSavedRun(*mCurrentParagraph)) {
        // A split at the end, with runs to follow, moves nothing and leaves no run behind:
        // what it comes to without looking for the items to move (once a paragraph).
        mCurrentParagraph->updatePositions(true);
        mCurrentParagraph = mDoc.addNewParagraph(mCurrentParagraph, true);
    } else {
        // The next paragraph's runs would replace the empty run a split at the end leaves.
        mCurrentParagraph = mDoc.insertNewParagraph(mCurrentParagraph, caret, runsFollow, false);
    }
    if (!mCurrentParagraph) throwNilObject("paragraph after a paragraph end");
    mCaretOffset = 0;
}

void FTRtfReader::updateParagraphAttributes(const ReadParagraph& read) {
    const RTFParagraphAttributes& a = mParagraphAttributes[read.paragraph];
    FTParagraph& p = *mCurrentParagraph;
    // All values at once, as the setters would leave them, and one mark for a new layout
    // (the paragraph took its items just before): a million paragraphs read make a million
    // marks, not ten million. The values are worked out once per distinct record read.
    if (mConvertedRecord != read.paragraph) {
        FTParagraph::ParagraphAttributes& values = mConverted;
        values.beforeSpace = inches(a.beforeSpace);
        values.afterSpace = inches(a.afterspace);
        const double spacing = a.lineSpacing / 240.0;
        values.lineSpacing = spacing > 0 ? spacing : 1.0;
        values.firstIndent = inches(a.firstIndent);
        values.leftMargin = std::max(0.0, inches(a.leftMargin));
        values.rightMargin = std::max(0.0, inches(a.rightMargin));
        values.backgroundColor = a.backgroundColor;
        values.alignment = std::int32_t(FTUtilities::validAlignment(editorAlignment(a.alignment)));
        values.pageBreak = a.pageBreak;
        mConvertedRecord = read.paragraph;
    }
    // The paragraph keeps its style; every other value is the read one.
    FTParagraph::ParagraphAttributes values = mConverted;
    values.paragraphStyle = p.getParagraphStyle();
    p.setParagraphAttributes(values);
    // Taking its items marked the paragraph already; a second mark would only repeat it.
    if (!p.isDirty()) p.makeDirty();
    p.clearTabStops();
    for (const qint64 stop : a.tabStops) p.addTabStop(1, RTFUtilities::TWIPSToInches(stop));
    // Margins that leave room on the page are what verifying them would leave: the check
    // and its lookup of the document are spared for all but such paragraphs.
    if (!(values.leftMargin + values.rightMargin < mDoc.getMarginWidth())) p.verifyAttributes();
    p.reset();
    updateStyleAttributes(read);
}

void FTRtfReader::updateStyleAttributes(const ReadParagraph& read) {
    // An empty line keeps the character attributes in force at its end.
    if (mCurrentParagraph->getLength() != 0) return;
    const FTCharacterStyle style(mControl, RTFCharacterStyle(mStyles[read.style]));
    mCurrentParagraph->updateWithStyle(&style);
}

// ---- RTF attribute records onto the editor's objects ------------------------------------------------

void FTObject::copyStyleData(const RTFStyleAttributes& attributes) {
    strikeThrough = attributes.strikeThrough;
    underline = attributes.underline;
    if (attributes.useForegroundColor) changeColor(attributes.textColor);
    if (attributes.useBackgroundColor) changeBackgroundColor(attributes.backgroundColor);
    reset();
}

void FTStyleRun::copyStyleData(const RTFStyleAttributes& attributes) {
    bold = attributes.bold;
    setCharacterStyle(attributes.characterStyle);
    setFont(attributes.font.font);
    italic = attributes.italic;
    setFontSize(attributes.fontSize);
    originalFontSize = double(attributes.fontSize);
    scriptLevel = FTStyleRun::scriptSign(attributes.scriptLevel);
    if (!attributes.hyperlink.isEmpty() || extras().HyperLink != attributes.hyperlink)
        editExtras().HyperLink = attributes.hyperlink;
    if (scriptLevel != 0) setFontSize(FTUtilities::toInt(0.66 * originalFontSize));
    FTObject::copyStyleData(attributes);
}

FTCharacterStyle::FTCharacterStyle(FTOwner* control, const RTFCharacterStyle& entry) : FTCharacterStyle(control) {
    id = entry.getStyleNumber();
    backgroundColor = entry.getBackgroundColor();
    backgroundColorDefined = entry.isBackgroundColorDefined();
    bold = entry.getBold();
    boldDefined = entry.isBoldDefined();
    fontName = entry.getFontName();
    fontNameDefined = entry.isFontNameDefined();
    fontSize = entry.getFontSize();
    fontSizeDefined = entry.isFontSizeDefined();
    italic = entry.getItalic();
    italicDefined = entry.isItalicDefined();
    markColorDefined = false;
    strikeThrough = entry.getStrikeThrough();
    strikeThroughDefined = true;
    styleName = entry.getStyleName();
    scriptLevel = entry.getScriptLevel();
    scriptLevelDefined = entry.isScriptLevelDefined();
    textColor = entry.getTextColor();
    textColorDefined = entry.isTextColorDefined();
    underline = entry.getUnderline();
    underlineDefined = entry.isUnderlineDefined();
}

FTParagraphStyle::FTParagraphStyle(FTOwner* control, const RTFParagraphStyle& entry)
    : FTCharacterStyle(control, static_cast<const RTFCharacterStyle&>(entry)) {
    afterSpace = entry.getAfterSpace();
    afterSpaceDefined = entry.isAfterSpaceDefined();
    alignment = entry.getAlignment();
    alignmentDefined = entry.isAlignmentDefined();
    beforeSpace = entry.getBeforeSpace();
    beforeSpaceDefined = entry.isBeforeSpaceDefined();
    firstIndent = entry.getFirstIndent();
    firstIndentDefined = entry.isFirstIndentDefined();
    leftMargin = entry.getLeftMargin();
    leftMarginDefined = entry.isLeftMarginDefined();
    lineSpacing = entry.getLineSpacing() / 240.0;
    lineSpacingDefined = entry.isLineSpacingDefined();
    rightMargin = entry.getRightMargin();
    rightMarginDefined = entry.isRightMarginDefined();
}
