#pragma once
// RTF into a formatted-text document: the reader's events become style runs, tabs and
// pictures, paragraphs split at every paragraph end, paragraph attributes, named styles
// and, when asked, the page size and margins.
//
// Two phases, so that a text that cannot be read changes nothing:
// - read (RTFReader::parse through read()): every event builds items into a scratch list
//   of read paragraphs, each with copies of the paragraph and character attributes in
//   force at its end. The document is not touched; an error from an event handler ends
//   the read and reaches the caller with the document as it was.
// - apply: the read paragraphs go in at the document's caret, in reading order. The first
//   joins the caret's paragraph at the caret and gives it its attributes only when that
//   paragraph was empty or the caret stood at its start; every paragraph end splits the
//   caret's paragraph there, so the text that followed the caret ends up after the
//   insertion; every later paragraph takes its attributes when it ends (or when the
//   input ends inside it). The caret ends after the inserted content.
//
// Units: RTF paragraph lengths are twips and are converted here once, with
// RTFUtilities::TWIPSToInches (720 twips give half an inch; a twips value held as a real
// is truncated toward zero first). Stylesheet entries already hold inches and are copied
// unchanged; line spacing is twips in both and divided by 240 (one single line).
//
// Limits: what the RTF reader bounds (pictures, tab stops, group depth) stays bounded;
// items are built once and moved into the document, never copied.

#include "formattedtext/FTForward.h"
#include "formattedtext/FTItemList.h"
#include "formattedtext/FTUtilities.h"
#include "rtf/RTFAttributes.h"
#include "rtf/RTFReader.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class FTRtfReader : public RTFReader {
public:
    // useDocumentAttributes: the RTF page size and margins replace the document's when
    // applied. applyStyles is kept for the reader's owner; nothing reads it.
    FTRtfReader(FTDocument& document, bool useDocumentAttributes, bool applyStyles);
    ~FTRtfReader() override;

    // Phase one: reads the whole text into the scratch list. Throws what a handler throws.
    void read(const QByteArray& rtf);
    // Phase two: the read content at the document's caret, the stylesheet's named styles
    // (paragraph styles replace those of the same name, character styles those of the same
    // number), the page when asked, then the owner's changed notification. Nothing when
    // the read did not reach the end. NilObjectException when the caret has no paragraph.
    void apply();
    // Whether read() reached the end of the text.
    bool isRead() const { return mFinished; }

protected:
    void EndOfParsing(const RTFDocumentAttributes& attributes) override;
    void TextSegment(const QString& text) override;
    void EscapedCharacter(const QString& character) override;
    void NewParagraph() override;
    void NonbreakingSpace() override;
    void NonbreakingHyphen() override;
    void AddPicture(const QImage& picture) override;

private:
    // One paragraph as read: how many of the read items it holds and the attributes in
    // force where it ended, as numbers in the lists of distinct attribute records (a
    // paragraph mostly ends with the attributes of the one before). 12 bytes: a long text
    // read holds millions.
    struct ReadParagraph {
        std::uint32_t itemCount = 0;
        std::uint32_t paragraph : 31 = 0;
        std::uint32_t ended : 1 = 0;  // closed by a paragraph end (else the input ended inside it)
        std::uint32_t style : 31 = 0;
        std::uint32_t holdsRun : 1 = 0;  // a style run among the items
    };

    void addString(const QString& text);
    // The text, or a string of the same text read before while it is short: runs of a short
    // text that recurs (a table cell's number, the space between two formatted words, a
    // list's bullet) share one string instead of a block apiece, which a long text read
    // would otherwise take, and touch, once for every such run. A run that changes its text
    // gets a string of its own, as any QString does. The answer is text itself or a string
    // of the table, good until the next call.
    const QString& sharedShortText(const QString& text);
    // Closes the pending items as one read paragraph.
    void closeParagraph(bool ended);
    // Phase two, one read paragraph.
    // runsFollow: the next read paragraph holds a style run.
    // The read paragraph's items move into the document.
    void createNewParagraph(const ReadParagraph& read, bool runsFollow);
    void updateParagraphAttributes(const ReadParagraph& read);
    void updateStyleAttributes(const ReadParagraph& read);
    // The next count read items, moved out of the read list.
    FTItemList takeItems(std::uint32_t count);

    FTDocument& mDoc;
    FTOwner* mControl = nullptr;
    std::shared_ptr<FTParagraph> mCurrentParagraph;
    // Where the next read paragraph goes in currentParagraph: the caret is placed once, at
    // the end, not at every paragraph.
    FTInt mCaretOffset = 0;
    // Every item read, in reading order; each read paragraph takes the next ones. Deques:
    // a million read paragraphs are never moved as the lists grow, and what was put in goes
    // block by block.
    std::deque<std::shared_ptr<FTObject>> mItems;
    std::uint32_t mPendingItems = 0;  // items read since the last paragraph end
    bool mItemsHoldRun = false;
    std::deque<ReadParagraph> mParagraphs;
    std::vector<RTFParagraphAttributes> mParagraphAttributes;
    std::vector<RTFStyleAttributes> mStyles;
    // The paragraph values of the record last applied, in the editor's units.
    FTUtilities::ParagraphAttributes mConverted;
    std::int64_t mConvertedRecord = -1;
    bool mFirstParagraph = true;
    bool mUseDocumentAttributes = false;
    bool mFinished = false;
    RTFDocumentAttributes mDocumentAttributes;
    std::vector<std::shared_ptr<RTFParagraphStyle>> mParagraphStyles;
    std::vector<std::shared_ptr<RTFCharacterStyle>> mCharacterStyles;
    // Texts of up to 24 characters are shared, as code fields share their tokens; the table
    // holds at most 1,024 of them for the read.
    static constexpr qsizetype kShortTextLength = 24;
    static constexpr size_t kShortTextSlots = 1024;
    std::unique_ptr<QString[]> mShortTexts;  // made at the first short text
};
