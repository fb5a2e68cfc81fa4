/*
 * Builds and tears down the styled-text control and carries calls from the document model out to
 * the owner's handler slots. The constructor makes a document and then its undo manager, and
 * setDoc and Event_Close keep the two in step when the document is replaced or released. The call
 * methods test a slot before running it, so an unset handler gives a neutral answer such as false,
 * null or an empty value. The contextual menu works in two calls: building it stores the picture
 * under the click and the caret, and the chosen entry later acts on both. After Event_Close the
 * document is null, which the methods using it test for.
 */
#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTCustom.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FTViewTimers.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/KeyState.h"
#include "platform/Text.h"

#include <QFocusEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <iterator>
#include <utility>

using FTUtilities::toInt;

// The settings come before the document and the document before the undo manager, because each
// step uses the one before it. The document gets this control as its owner while the constructor
// is still running, so only the base class and the members with initialisers can be relied on at
// that point.
FormattedText::FormattedText(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The control is its own text-input canvas; held keys come from the key tracker.
    setAttribute(Qt::WA_InputMethodEnabled);
    // A starting value only: setUpAcceptDrops decides again at open from the read-only state and
    // DragAndDrop.
    setAcceptDrops(true);
    // The pointer's shape follows the point (links, picture handles).
    setMouseTracking(true);
    KeyStateTracker::instance();
    // The control's own defaults: page view without pictures, a blue-grey desk around the
    // pages, light margin guides and blue marks for the invisibles.
    Mode = 0;
    AllowPictures = false;
    BackgroundColor = Color(160, 173, 205);
    MarginGuideColor = Color(202, 202, 202);
    InvisiblesColor = Color(0x52, 0x6A, 0xFF);
    // The desk colour is passed by argument here, so BackgroundColor has to be assigned above this
    // line.
    mDoc = FTDocument::create(this, BackgroundColor);
    mDoc->addDefaultTabStops(1, mDefaultTabStop);
    // UndoLimit still has its initial 128 here, since an owner can set the field only once the
    // constructor has ended.
    mUndo = std::make_shared<FTUndoManager>(this, UndoLimit);
    mUndo->clear();
}

// Also works after an earlier Event_Close: mDoc and mUndo are null then, and the remaining steps
// do nothing.
FormattedText::~FormattedText() {
    // The timers go first: neither may reach a control half taken down.
    updateTimer.reset();
    insertionPointTimer.reset();
    // An exception leaving a destructor would end the program, so whatever a Close handler throws
    // stops here.
    try {
        Event_Close();
    } catch (...) {
        // An owner's Close handler cannot stop the control from going.
    }
    // Still needed when the handler threw: Event_Close was then left before it released mUndo and
    // mDoc.
    if (mUndo) mUndo->dispose();
    if (mDoc) mDoc->releaseThreads();
}

void FormattedText::Event_Close() {
    if (!mDoc) return;
    // This second reference keeps the document alive to the end of the method, even if the Close
    // handler gives the control another document or closes it again.
    const auto closing = mDoc;
    closing->releaseThreads();
    // Raised once: the handler is dropped before it runs.
    if (const auto handler = std::exchange(Close, nullptr)) handler();
    // Disposed only after the handler has run, so the owner can still read the document and the
    // undo manager while handling Close.
    closing->dispose();
    if (mUndo) mUndo->dispose();
    mAnchorLeft.reset();
    mAnchorOffset.reset();
    mAnchorRight.reset();
    mCurrentInsertionOffset.reset();
    displayPicture = QImage();
    mDoc.reset();
    mImageResizeOffset.reset();
    insertionPointTimer.reset();
    mLastEndPosition.reset();
    mContextualInsertionOffset.reset();
    styleBinding.reset();
    mUndo.reset();
    updateTimer.reset();
    mCurrentResizePicture.reset();
    targetResizePicture.reset();
    mTargetCustomObject.reset();
    mContextualMenuTarget.reset();
    // Typing hides the mouse pointer; without this a control closed in that state would leave it
    // hidden.
    setVisibleCursorState(true);
}

// The table is built anew on each call, so the answer reflects the handlers set at that moment;
// Close, for example, answers false once it has been raised. SpeechOutput has no row and answers
// false even when set.
bool FormattedText::IsEventImplemented(const QString& name) const {
    // One row per event of the control, in the order of their names.
    const std::pair<const char*, bool> events[] = {
        {"AutoCompleteOptions", bool(AutoCompleteOptions)},
        {"Close", bool(Close)},
        {"ConstructContextualMenu", bool(ConstructContextualMenu)},
        {"ContextualMenuAction", bool(ContextualMenuAction)},
        {"DefaultParagraphStyle", bool(DefaultParagraphStyle)},
        {"DoCommand", bool(DoCommand)},
        {"DoubleClick", bool(DoubleClick)},
        {"DragEnter", bool(DragEnter)},
        {"DragExit", bool(DragExit)},
        {"DrawLine", bool(DrawLine)},
        {"DropFolderItem", bool(DropFolderItem)},
        {"DropObject", bool(DropObject)},
        {"EnableMenuItems", bool(EnableMenuItems)},
        {"GetHorizontalScrollbar", bool(GetHorizontalScrollbar)},
        {"GetVerticalScrollbar", bool(GetVerticalScrollbar)},
        {"GotFocus", bool(GotFocus)},
        {"HyperlinkClick", bool(HyperlinkClick)},
        {"InsertImage", bool(InsertImage)},
        {"InsertionPointChanged", bool(InsertionPointChanged)},
        {"KeyPress", bool(KeyPress)},
        {"LostFocus", bool(LostFocus)},
        {"MouseDown", bool(MouseDown)},
        {"MouseDrag", bool(MouseDrag)},
        {"MouseEnter", bool(MouseEnter)},
        {"MouseExit", bool(MouseExit)},
        {"MouseMove", bool(MouseMove)},
        {"MouseUp", bool(MouseUp)},
        {"MouseWheel", bool(MouseWheel)},
        {"NewDocument", bool(NewDocument)},
        {"NewPage", bool(NewPage)},
        {"ObjectDoubleClick", bool(ObjectDoubleClick)},
        {"Open", bool(Open)},
        {"Paint", bool(Paint)},
        {"PasteAction", bool(PasteAction)},
        {"PostDisplayDraw", bool(PostDisplayDraw)},
        {"PostPageDraw", bool(PostPageDraw)},
        {"PreDisplayDraw", bool(PreDisplayDraw)},
        {"PrePageDraw", bool(PrePageDraw)},
        {"ScrollChanged", bool(ScrollChanged)},
        {"SelectionChanged", bool(SelectionChanged)},
        {"SingleClick", bool(SingleClick)},
        {"SpellCheckParagraph", bool(SpellCheckParagraph)},
        {"SpellCheckWord", bool(SpellCheckWord)},
        {"TextChanged", bool(TextChanged)},
        {"TripleClick", bool(TripleClick)},
        {"UnrecognizedXmlObject", bool(UnrecognizedXmlObject)},
        {"UnrecognizedXmlObjectFromAttributeList", bool(UnrecognizedXmlObjectFromAttributeList)},
        {"XmlDecodeTag", bool(XmlDecodeTag)},
        {"XmlEncodeTag", bool(XmlEncodeTag)},
        {"XmlObjectCreate", bool(XmlObjectCreate)},
        {"XmlObjectCreateFromAttributeList", bool(XmlObjectCreateFromAttributeList)},
    };
    // Stops the build when a row is added or dropped without changing the count, a reminder to
    // keep the table and the slots in step.
    static_assert(std::size(events) == 51);
    for (const auto& [eventName, set] : events)
        if (name.compare(QLatin1String(eventName), Qt::CaseInsensitive) == 0) return set;
    return false;
}

// Giving the current document again only rebuilds its default tab stops and keeps the undo
// history. A null document leaves the control without one and disposes the undo manager.
void FormattedText::setDoc(std::shared_ptr<FTDocument> document) {
    // The old document may live on through other references, so its threads are stopped explicitly
    // and not left to its destruction.
    if (mDoc && mDoc != document) mDoc->releaseThreads();
    // Compared before the move below, after which mDoc already equals the new document.
    const bool other = mDoc != document;
    mDoc = std::move(document);
    if (mDoc) mDoc->addDefaultTabStops(1, mDefaultTabStop);
    if (other && mUndo) {
        if (mDoc)
            mUndo->clear();
        else
            mUndo->dispose();
    }
}

void FormattedText::setDefaultTabStop(double inches) {
    // For example, -1 and 0 both store 0.5, while 0.75 is stored as given.
    mDefaultTabStop = inches <= 0 ? 0.5 : inches;
    if (mDoc) mDoc->addDefaultTabStops(1, mDefaultTabStop);
}

void FormattedText::callDrawLine(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                                 FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge,
                                 FTInt rightEdge, FTInt alignment, bool printing, double scaleUsed) {
    if (DrawLine)
        DrawLine(proxy, line, g, drawSpaceBefore, firstIndent, page, x, y, leftEdge, rightEdge, alignment,
                 printing, scaleUsed);
}

std::shared_ptr<FTPage> FormattedText::callNewPage() { return NewPage ? NewPage() : nullptr; }

void FormattedText::callPrePageDraw(FTGraphics& g, FTPage& page, bool printing, double scaleUsed) {
    if (PrePageDraw) PrePageDraw(g, page, printing, scaleUsed);
}

void FormattedText::callPostPageDraw(FTGraphics& g, FTPage& page, bool printing, double scaleUsed) {
    if (PostPageDraw) PostPageDraw(g, page, printing, scaleUsed);
}

// Finds the picture under the click by moving the real caret there, since findInsertionPoint works
// on the document's own insertion point. The picture is asked first, and the owner's handler runs
// only when there is none or it answers false.
bool FormattedText::callConstructContextualMenu(MenuItem* base, FTInt x, FTInt y) {
    mContextualMenuTarget.reset();
    if (mDoc) {
        // The caret is probed at the click and put back at once: the owner acts on the
        // caret as it was.
        FTDocument& d = *mDoc;
        // Kept beyond this call for callContextualMenuAction; the separate clone below serves only
        // to undo the probe.
        mContextualInsertionOffset = d.getInsertionOffset()->clone();
        const auto restore = d.getInsertionOffset()->clone();
        bool bias = false;
        d.findInsertionPoint(x, y, bias);
        FTInt page = 0, pageX = 0, pageY = 0;
        convertDisplayToPageCoordinates(x, y, page, pageX, pageY);
        // Read before the caret is put back, otherwise this would be the caret's old paragraph and
        // not the clicked one.
        const auto paragraph = d.getInsertionPoint()->getCurrentParagraph();
        d.setInsertionPoint(restore, false);
        // The search takes page coordinates, hence the conversion above from the display position
        // of the click.
        if (paragraph) mContextualMenuTarget = paragraph->findPictureItem(pageX, pageY);
    }
    if (mContextualMenuTarget && mContextualMenuTarget->callConstructContextualMenu(base, x, y))
        return true;
    return ConstructContextualMenu ? ConstructContextualMenu(base, x, y) : false;
}

// Answers false at once without a document, or when the caret's paragraph index no longer leads to
// a paragraph. A picture that handles the entry ends the call before the caret is touched.
bool FormattedText::callContextualMenuAction(MenuItem* hitItem) {
    if (!mDoc || !mDoc->getParagraph(mDoc->getInsertionPoint()->getOffset()->paragraph)) return false;
    if (mContextualMenuTarget && mContextualMenuTarget->callContextualMenuAction(hitItem)) return true;
    if (mContextualInsertionOffset) mDoc->setInsertionPoint(mContextualInsertionOffset, false);
    // The destructor runs on both a normal return and a throwing handler, so neither the press
    // flag nor the picture outlives the owner's action.
    struct Clear {
        FormattedText& c;
        ~Clear() {
            c.inMouseDownEvent = false;
            c.mContextualMenuTarget.reset();
        }
    } clear{*this};
    return ContextualMenuAction ? ContextualMenuAction(hitItem) : false;
}

void FormattedText::callObjectDoubleClick(const std::shared_ptr<FTObject>& item) {
    if (ObjectDoubleClick) ObjectDoubleClick(item);
}

QString FormattedText::callXmlEncodeTag(const FTBase& object) {
    return XmlEncodeTag ? XmlEncodeTag(object) : QString();
}

void FormattedText::callSelectionChangedEvent() {
    if (SelectionChanged) SelectionChanged();
}

void FormattedText::callInsertionPointChangedEvent(const std::shared_ptr<FTInsertionOffset>& oldPosition,
                                                   const std::shared_ptr<FTInsertionOffset>& newPosition) {
    // A caret that leaves the completed word closes the completion pop-up.
    if (isAutoCompleteOpen()) updateAutoComplete();
    // Only the pop-up is kept current before initialisation; the owner's event and the live spell
    // check wait for it.
    if (!initialized) return;
    if (InsertionPointChanged) InsertionPointChanged(oldPosition, newPosition);
    // Comes after the owner's handler, so the check sees any change that handler made to the text.
    checkSpellingLive(oldPosition, newPosition);
}

std::vector<FTSpellCheckWord> FormattedText::callSpellCheckParagraphEvent(const QString& text) {
    return SpellCheckParagraph ? SpellCheckParagraph(text) : std::vector<FTSpellCheckWord>();
}

bool FormattedText::checkPicture(const std::shared_ptr<FTPicture>& picture) {
    return InsertImage ? InsertImage(picture) : false;
}

void FormattedText::checkSpelling(bool inBackground) {
    if (mDoc) mDoc->checkSpelling(inBackground);
}

// The marks are cleared and every paragraph optimized first, so one compose and draw at the end
// covers the whole document.
void FormattedText::clearMisspelledIndicators() {
    if (!mDoc) return;
    mDoc->clearMisspelledIndicators();
    for (const auto& p : mDoc->paragraphs) p->optimizeParagraph();
    update(true, true);
}

void FormattedText::speakText(const QString& text, bool interrupt) {
    if (SpeechOutput) SpeechOutput(text, interrupt);
}

// Answers whether the shape changed. With mouse tracking on, pointer moves arrive constantly, and
// the comparison spares setting the same cursor again.
bool FormattedText::setPointerShape(Qt::CursorShape shape) {
    if (cursor().shape() == shape) return false;
    setCursor(QCursor(shape));
    return true;
}

#include "moc_FormattedText.cpp"
