#pragma once
// One paragraph of a document: its inline items in reading order, its attributes and tab
// stops, and what line composition builds from them (lines and per-page proxies).
//
// Positions: characters are numbered from 1; items are numbered by updatePositions, the
// first at 1 and each next one past the previous item's endPosition (a zero-length item
// shares its start with the next item). Positions are valid only after updatePositions;
// operations that change the list set positionsChanged (through makeDirty) instead.
//
// Invariants: a constructed paragraph holds one empty style run; appending never leaves
// two neighbouring style runs of one style (addObject folds the second into the first).
// Caches hold -1 (or an empty text) while not computed; reset puts them back.
//
// Ownership: the paragraph owns its lines, proxies and tab stops and shares its items
// (an item's back link names the paragraph that last took it). Its link to the document
// is weak (FTBase).
//
// Files: FTParagraph.cpp (construction, items, caches, layout bookkeeping),
// FTParagraphContent.cpp (appending items, paragraphs and text).

#include "formattedtext/FTBase.h"
#include "formattedtext/FTUtilities.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class FTParagraph : public FTBase {
public:
    // A paragraph in the given paragraph style, holding one empty style run.
    static std::shared_ptr<FTParagraph> create(FormattedText* control, FTInt absoluteIndex,
                                               FTInt paragraphStyle);
    // A paragraph taking the source's style, attributes and tab stops.
    static std::shared_ptr<FTParagraph> create(FormattedText* control, FTInt absoluteIndex,
                                               const FTParagraph& source);
    // The bare object: no items, no attributes set (the factories finish it).
    explicit FTParagraph(FormattedText* control);
    ~FTParagraph() override;

    // ---- identity and items ---------------------------------------------------------------------
    FTInt getAbsoluteIndex() const { return absoluteIndex; }
    void setAbsoluteIndex(FTInt index) { absoluteIndex = index; }
    FTInt getId() const { return id; }
    FTInt getLength();
    FTInt getItemCount() const { return FTInt(items.size()); }
    // The item at a 0-based index, or null outside the list.
    std::shared_ptr<FTObject> getItem(FTInt index) const;
    // Plain text (tabs as TAB, pictures as a space) or, with the flag, text with pictures
    // (each picture, custom object or marker one NUL). Cached.
    QString getText(bool withPictures);

    // ---- caches and layout bookkeeping -----------------------------------------------------------
    void reset();
    void makeDirty();
    void updatePositions(bool force);
    void makeSpellingDirty();
    void notifyChangeScale();
    void updateData();
    bool isDirty() const { return dirty; }

    // ---- attributes -------------------------------------------------------------------------------
    FTInt getParagraphStyle() const { return pa.paragraphStyle; }
    // Records the paragraph style. Applying the style's attribute values to the paragraph
    // arrives with the formatting commands; for now only the id is stored.
    void setParagraphStyle(FTInt styleId, bool flag);
    // Takes the source's style id (with the flag), attributes and tab stops (clones).
    void copyParagraphStyle(const FTParagraph& source, bool flag);
    FTUtilities::ParagraphAttributes getParagraphAttributes() const { return pa; }
    void setParagraphAttributes(const FTUtilities::ParagraphAttributes& attributes) { pa = attributes; }

    // ---- content (FTParagraphContent.cpp) ---------------------------------------------------------
    void addObject(const std::shared_ptr<FTObject>& item);
    void addObjectFast(const std::shared_ptr<FTObject>& item);
    void addObjects(const std::vector<std::shared_ptr<FTObject>>& newItems);
    void addParagraph(const FTParagraph& other);
    void addText(const QString& text, FTInt length);
    void addTestItems(bool simple, const QString& prefix, FTInt count);

    // ---- pictures and markers --------------------------------------------------------------------
    void deselectResizePictures();
    void removeMarkers();

    // ---- comparison and diagnostics ----------------------------------------------------------------
    // 0 when both hold the same content, -1 otherwise.
    FTInt operator_compare(FTParagraph& other);
    void dump(QStringList& lines) const;

    // ---- fields -------------------------------------------------------------------------------------
    std::vector<std::shared_ptr<FTObject>> items;
    std::vector<std::shared_ptr<FTLine>> lines;
    std::vector<std::shared_ptr<FTParagraphProxy>> proxies;
    std::vector<std::shared_ptr<FTTabStop>> tabStops;
    bool addDefaultTabStops = true;
    FTInt length = -1;
    double height = -1.0;
    double afterParagraphSpaceCache = -1.0;
    double beforeParagraphSpaceCache = -1.0;
    double singleLineWidth = -1.0;
    double wrapWidthCache = -1.0;
    FTInt wordCountCache = -1;
    FTInt absoluteIndex = 0;
    FTInt id = 0;
    FTInt characterInsertionPoint = 0;
    QString currentText;
    QString currentTextWithPictures;
    FTUtilities::ParagraphAttributes pa;
    bool dirty = false;
    bool positionsChanged = false;
    bool spellingDirty = false;
    bool selected = false;
    bool selectPilcrow = false;

private:
    void construct(FTInt index);
    std::shared_ptr<FTParagraph> self();
};
