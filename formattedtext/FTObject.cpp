/*
 * Gives inline items their shared state: position numbers, decorations, selection tests and the
 * entry points for measuring and painting. Those entry points pass straight to the Event_ hooks of
 * the item's kind, and painting a foreground may then record where the item went. Rare attributes
 * sit in a separately allocated block: reads fall back to shared defaults when it is absent,
 * writes create it, and several setters release it again once it equals the defaults. Selection
 * answers compare the document's range with the item's position numbers, so the paragraph must
 * have renumbered its items first.
 */
#include "formattedtext/FTObject.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

// Without newId the id stays 0.
FTObject::FTObject(FTOwner* control, bool newId) : FTBase(control) {
    if (newId) id = FTUtilities::getNewID();
}

FTObject::~FTObject() = default;

// The result shares all state with this item, so changing one changes the other. The item must
// already be owned by a shared_ptr, otherwise shared_from_this throws.
std::shared_ptr<FTObject> FTObject::clone() {
    return std::static_pointer_cast<FTObject>(shared_from_this());
}

void FTObject::copy(FTObject& t) const {
    FTBase::copy(t);
    t.endPosition = endPosition;
    t.startPosition = startPosition;
    t.backgroundColor = backgroundColor;
    t.useBackgroundColorFlag = useBackgroundColorFlag;
    // The copy keeps the id, so searches by id such as FTLine::containsPicture match it as well.
    t.id = id;
    t.markColor = markColor;
    t.marked = marked;
    t.strikeThrough = strikeThrough;
    t.textColor = textColor;
    t.underline = underline;
    // The selection band, the new-window flag, the link, the shadow and the colour's
    // transparency: all of the extras.
    // The target keeps its own place on the page.
    FTInt page = 0, x = 0, y = 0;
    // Read before the extras are replaced, because the target's place is stored in them.
    t.getLastDrawnCoordinates(page, x, y);
    if (mExtraData) t.mExtraData = std::make_unique<Extras>(*mExtraData);
    else t.mExtraData.reset();
    // Also undoes the source's place that came along with the extras. If nothing but defaults
    // remains, the block is released.
    t.setLastDrawnCoordinates(page, x, y);
}

void FTObject::copyLinkAndShadow(FTObject& t) const {
    t.changeOpacity(colorOpacity());
    // When neither side has extras there is nothing to copy and nothing is allocated. When only
    // the source lacks them, the defaults are copied and clear the target's link and shadow.
    if (!mExtraData && !t.mExtraData) return;
    const Extras& from = extras();
    Extras& to = t.editExtras();
    to.HyperLink = from.HyperLink;
    to.hyperLinkColor = from.hyperLinkColor;
    to.hyperLinkColorRollover = from.hyperLinkColorRollover;
    to.hyperLinkColorVisited = from.hyperLinkColorVisited;
    to.hyperLinkColorDisabled = from.hyperLinkColorDisabled;
    to.useCustomHyperLinkColor = from.useCustomHyperLinkColor;
    to.noHyperlinkUlNormal = from.noHyperlinkUlNormal;
    to.noHyperlinkUlRollover = from.noHyperlinkUlRollover;
    to.noHyperlinkUlVisited = from.noHyperlinkUlVisited;
    to.noHyperlinkUlDisabled = from.noHyperlinkUlDisabled;
    to.hasShadow = from.hasShadow;
    to.shadowColor = from.shadowColor;
    to.shadowBlur = from.shadowBlur;
    to.shadowOffset = from.shadowOffset;
    to.shadowAngle = from.shadowAngle;
    to.shadowOpacity = from.shadowOpacity;
    t.compactExtras();
}

// Serves both as the fallback for reading and as the yardstick for compactExtras.
const FTObject::Extras FTObject::kNoExtras;

// The reference is valid only until the next compactExtras, which may free the block.
FTObject::Extras& FTObject::editExtras() {
    if (!mExtraData) mExtraData = std::make_unique<Extras>();
    return *mExtraData;
}

void FTObject::changeOpacity(double value) {
    // Compares with the effective value, so setting 0 on an item without extras allocates nothing.
    if (value == colorOpacity()) return;
    editExtras().colorOpacity = value;
    compactExtras();
}

void FTObject::compactExtras() {
    // Every field counts, so a saved selection band or a recorded drawing place is enough to keep
    // the block.
    if (mExtraData && *mExtraData == kNoExtras) mExtraData.reset();
}

// ---- positions ------------------------------------------------------------------------

void FTObject::setPosition(FTInt position) {
    startPosition = position;
    // Computed from the length at this moment; after a change of length the end is stale until the
    // item is numbered again. Position 5 with length 3 gives 5 to 7.
    endPosition = position + getLength() - 1;
}

// The link is weak, so the returned pointer also keeps the paragraph alive while the caller works
// with it.
std::shared_ptr<FTParagraph> FTObject::requireParagraph() const {
    auto p = mParagraph.lock();
    if (!p) throwNilObject("paragraph of an inline item");
    return p;
}

// ---- measuring ---------------------------------------------------------------------------

double FTObject::getAscent(double scale) { return Event_Ascent(scale); }
double FTObject::getHeight(double scale) { return Event_Height(scale); }
double FTObject::getWidth(double scale, double xOffset) { return Event_Width(scale, xOffset); }

double FTObject::getWidth(FTInt first, FTInt last, double scale, double xOffset) {
    return Event_PartialWidth(first, last, scale, xOffset);
}

// Must choose as FTLine::drawScale does, or items would be painted at another scale than the line
// measured them.
double FTObject::getObjectScale(bool printing, double scale) const {
    return printing ? scale : control().getDisplayScale();
}

// ---- text ---------------------------------------------------------------------------------

QString FTObject::getText(bool withPictures) const {
    // The NUL form is a string of one character, not an empty one, so text lengths still agree
    // with getLength.
    return withPictures ? QString(QChar(0)) : QStringLiteral(" ");
}

QString FTObject::getText(FTInt, FTInt) const { return QStringLiteral(" "); }

QString FTObject::getCharacter(FTInt) const { return QStringLiteral("@"); }

// ---- attribute commands ------------------------------------------------------------------

void FTObject::changeBackgroundColor(const Color& c) {
    // The colour and its flag are separate: switching the background off clears only the flag and
    // leaves the colour stored.
    backgroundColor = c;
    useBackgroundColorFlag = true;
}

void FTObject::changeStyle(FTInt code, bool value) {
    switch (code) {
    // Code 0 ignores value and returns to plain black text, but leaves the mark and the background
    // alone.
    case 0:
        underline = false;
        strikeThrough = false;
        textColor = Colors::Black;
        break;
    case 3: underline = value; break;
    case 4: strikeThrough = value; break;
    // Other codes are passed over silently, so a command can be sent to items of mixed kinds.
    default: break;
    }
}

void FTObject::changeMark(const Color& c) {
    marked = true;
    markColor = c;
}

void FTObject::changeShadow(bool on, const Color& color, double offset, double blur,
                            double opacity, double angle) {
    // The settings are stored even when the shadow is switched off, and the extras are not
    // compacted here.
    editExtras().hasShadow = on;
    editExtras().shadowColor = color;
    editExtras().shadowOffset = offset;
    editExtras().shadowBlur = blur;
    editExtras().shadowOpacity = opacity;
    editExtras().shadowAngle = angle;
}

void FTObject::changeHyperLink(const QString& link, bool newWindow) {
    editExtras().HyperLink = link;
    editExtras().inNewWindow = newWindow;
}

void FTObject::changeHyperLinkColor(const Color& normal, const Color& rollover,
                                    const Color& visited, const Color& disabled, bool ulNormal,
                                    bool ulRollover, bool ulVisited, bool ulDisabled) {
    // Giving the colours the item already holds switches back to the control's defaults.
    if (normal != extras().hyperLinkColor || rollover != extras().hyperLinkColorRollover ||
        visited != extras().hyperLinkColorVisited || disabled != extras().hyperLinkColorDisabled) {
        editExtras().useCustomHyperLinkColor = true;
        editExtras().hyperLinkColor = normal;
        editExtras().hyperLinkColorRollover = rollover;
        editExtras().hyperLinkColorVisited = visited;
        editExtras().hyperLinkColorDisabled = disabled;
    } else {
        editExtras().useCustomHyperLinkColor = false;
    }
    // The parameters say whether to underline, the fields say not to, so that the default false
    // means underlined.
    editExtras().noHyperlinkUlNormal = !ulNormal;
    editExtras().noHyperlinkUlRollover = !ulRollover;
    editExtras().noHyperlinkUlVisited = !ulVisited;
    editExtras().noHyperlinkUlDisabled = !ulDisabled;
}

Color FTObject::getHyperLinkColor(FTInt state) const {
    // Guards the array lookups below; the order of both arrays is the state number.
    if (state < 0 || state > 3) return Colors::Black;
    if (extras().useCustomHyperLinkColor) {
        const Color own[4] = {extras().hyperLinkColor, extras().hyperLinkColorRollover, extras().hyperLinkColorVisited,
                              extras().hyperLinkColorDisabled};
        return own[state];
    }
    const FTOwner& c = control();
    const Color defaults[4] = {c.defaultHyperLinkColor, c.defaultHyperLinkColorRollover,
                               c.defaultHyperLinkColorVisited, c.defaultHyperLinkColorDisabled};
    return defaults[state];
}

void FTObject::getHyperLinkColorAndUnderline(Color& normal, Color& rollover, Color& visited,
                                             Color& disabled, bool& ulNormal, bool& ulRollover,
                                             bool& ulVisited, bool& ulDisabled) const {
    // Reports the stored colours even when the custom flag is off, so they can differ from what
    // getHyperLinkColor answers.
    normal = extras().hyperLinkColor;
    rollover = extras().hyperLinkColorRollover;
    visited = extras().hyperLinkColorVisited;
    disabled = extras().hyperLinkColorDisabled;
    ulNormal = !extras().noHyperlinkUlNormal;
    ulRollover = !extras().noHyperlinkUlRollover;
    ulVisited = !extras().noHyperlinkUlVisited;
    ulDisabled = !extras().noHyperlinkUlDisabled;
}

void FTObject::removeHyperlinks() {
    const FTOwner& c = control();
    Extras& e = editExtras();
    e.HyperLink.clear();
    e.hyperLinkColor = c.defaultHyperLinkColor;
    e.hyperLinkColorRollover = c.defaultHyperLinkColorRollover;
    e.hyperLinkColorVisited = c.defaultHyperLinkColorVisited;
    e.hyperLinkColorDisabled = c.defaultHyperLinkColorDisabled;
    e.useCustomHyperLinkColor = false;
    e.noHyperlinkUlNormal = e.noHyperlinkUlRollover = e.noHyperlinkUlVisited = e.noHyperlinkUlDisabled = false;
    // The block goes only if the control's default colours equal the built-in ones and no other
    // attribute is set. The reference e may dangle after this.
    compactExtras();
}

void FTObject::updateWithStyle(const FTCharacterStyle* style) {
    // A null style, or one that defines no background, leaves the item as it is.
    if (style && style->isBackgroundColorDefined()) changeBackgroundColor(style->getBackgroundColor());
}

void FTObject::setTrimSide(FTInt value) {
    // Rarely set: kept with the other rare attributes.
    if (value != 0 || mExtraData) {
        // Setting 0 on an item without extras skips this, as 0 is already what it reads.
        editExtras().trimSide = value;
        compactExtras();
    }
    // Runs even when the value has not changed; the base does nothing, and kinds with state to
    // discard override it.
    reset();
}

Color FTObject::getObjectColor() const {
    Color c = control().getFocusState() ? FTGraphics::highlightColor() : Color(0xDA, 0xDA, 0xDA);
    // The unfocused grey 218 becomes 168, which keeps the selection visible on a coloured item.
    if (useBackgroundColor()) c = Color(c.red - 50, c.green - 50, c.blue - 50);  // clamps at 0
    return c;
}

// ---- selection ------------------------------------------------------------------------------

void FTObject::getSelection(FTInt& first, FTInt& last) {
    first = -1;
    last = -1;
    // Cleared on each call, so the flag describes the latest call only.
    emptySelect = false;
    std::shared_ptr<FTInsertionOffset> start, end;
    requireDoc()->getSelectionRange(start, end);
    if (!start || !end) throwNilObject("selection offset");
    const auto para = requireParagraph();
    // Offsets lie between characters, so the first selected character is one after the start
    // offset: offsets 2 to 5 select characters 3 to 5.
    const FTInt S = start->offset + 1, E = end->offset, P = para->getAbsoluteIndex();
    const FTInt SP = startPosition, EP = endPosition;
    if (!(start->paragraph <= P && P <= end->paragraph)) return;
    // An empty paragraph has no positions to report, so the flag tells the caller that the
    // selection covers it.
    if (para->getLength() == 0) {
        emptySelect = true;
        return;
    }
    if (start->paragraph < P && P < end->paragraph) {
        first = 1;
        last = getLength();
    } else if (start->paragraph == end->paragraph) {
        // Three ways to overlap: the selection covers the item, starts inside it or ends inside
        // it.
        if ((S <= SP && EP <= E) || (SP <= S && S <= EP) || (SP <= E && E <= EP)) {
            // Not clamped to the item: with S 3 and E 5, an item at 4 to 8 yields 0 to 2.
            first = S - SP + 1;
            last = E - SP + 1;
        }
    } else if (start->paragraph == P) {
        // The selection continues in a later paragraph, so it runs to the item's end: S 6 in an
        // item at 4 to 8 gives 3 to 5.
        first = S - SP + 1;
        last = getLength();
    } else {
        first = 1;
        last = E - SP + 1;
    }
}

bool FTObject::isSelected() const {
    std::shared_ptr<FTInsertionOffset> start, end;
    requireDoc()->getSelectionRange(start, end);
    // No range at all simply means not selected, whereas getSelection throws in that case. A range
    // with one end missing is an error in both.
    if (!start && !end) return false;
    if (!start || !end) throwNilObject("selection offset");
    // A bare caret would pass the overlap tests: at offset 5, S is 6 and E is 5, and an item at 4
    // to 8 contains both.
    if (start->compare(end.get()) == 0) return false;
    const auto para = requireParagraph();
    const FTInt S = start->offset + 1, E = end->offset, P = para->getAbsoluteIndex();
    const FTInt SP = startPosition, EP = endPosition;
    if (!(start->paragraph <= P && P <= end->paragraph)) return false;
    if (start->paragraph < P && P < end->paragraph) return true;
    // The first test can be strict because equal edges of an item with length are caught by the
    // other two. A zero-length item counts only when characters on both sides of it are selected.
    if (start->paragraph == end->paragraph)
        return (S < SP && EP < E) || (SP <= S && S <= EP) || (SP <= E && E <= EP);
    if (start->paragraph == P) return getLength() == 0 || S <= EP;
    return getLength() == 0 || SP <= E;
}

bool FTObject::isFirstPositionSelected() {
    FTInt first, last;
    // Goes through getSelection, so it also refreshes emptySelect and throws when there is no
    // range.
    getSelection(first, last);
    return first == 1;
}

bool FTObject::isLastPositionSelected() {
    FTInt first, last;
    getSelection(first, last);
    // A selection reaching beyond the item gives a last greater than the length, hence the
    // comparison with >=. The -1 for no selection fails it even at length 0.
    return last >= getLength();
}

void FTObject::saveSelectDimensions(FTInt x, FTInt y, FTInt width, FTInt height) {
    // Always creates extras, which then stay with the item. FTLine::getSelectionDimensions
    // combines these bands.
    editExtras().selectX = x;
    editExtras().selectY = y;
    editExtras().selectWidth = width;
    editExtras().selectHeight = height;
}

void FTObject::getSelectionDimensions(FTInt& x, FTInt& y, FTInt& width, FTInt& height) const {
    x = extras().selectX;
    y = extras().selectY;
    width = extras().selectWidth;
    height = extras().selectHeight;
}

// ---- painting entry points -------------------------------------------------------------------

void FTObject::drawBackground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge, FTInt rightEdge,
                              double top, double height, bool printing, double scale) {
    Event_PaintBackground(g, x, y, leftEdge, rightEdge, top, height, printing, scale);
}

void FTObject::drawForeground(FTGraphics& g, FTInt page, FTInt x, FTInt y, FTInt leftEdge,
                              FTInt rightEdge, double spaceBefore, double spaceAfter,
                              bool printing, double scale) {
    Event_PaintForeground(g, x, y, leftEdge, rightEdge, spaceBefore, spaceAfter, printing, scale);
    // Recorded after the hook, so during painting the hook still reads the previous place. The y
    // kept is the baseline.
    if (remembersDrawnPlace()) setLastDrawnCoordinates(page, x, y);
}

void FTObject::getLastDrawnCoordinates(FTInt& page, FTInt& x, FTInt& y) const {
    page = lastDrawnPage();
    x = lastDrawnX();
    y = lastDrawnY();
}

void FTObject::setLastDrawnCoordinates(FTInt page, FTInt x, FTInt y) {
    // An unchanged place must not create extras, which matters for copy, as it writes the place
    // back each time.
    if (page == lastDrawnPage() && x == lastDrawnX() && y == lastDrawnY()) return;
    Extras& e = editExtras();
    e.lastDrawnPage = std::int32_t(page);
    e.lastDrawnX = std::int32_t(x);
    e.lastDrawnY = std::int32_t(y);
    // Writing the default place back can leave the block without content, so it is released here.
    compactExtras();
}

// ---- diagnostics ---------------------------------------------------------------------------

void FTObject::dump(QStringList& lines) const {
    lines << QStringLiteral("Start Position: %1").arg(startPosition)
          << QStringLiteral("End Position: %1").arg(endPosition);
}
