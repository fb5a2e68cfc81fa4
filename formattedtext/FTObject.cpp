#include "formattedtext/FTObject.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

FTObject::FTObject(FTOwner* control, bool newId) : FTBase(control) {
    if (newId) id = FTUtilities::getNewID();
}

FTObject::~FTObject() = default;

std::shared_ptr<FTObject> FTObject::clone() {
    return std::static_pointer_cast<FTObject>(shared_from_this());
}

void FTObject::copy(FTObject& t) const {
    FTBase::copy(t);
    t.endPosition = endPosition;
    t.startPosition = startPosition;
    t.backgroundColor = backgroundColor;
    t.useBackgroundColorFlag = useBackgroundColorFlag;
    t.id = id;
    t.trimSide = trimSide;
    t.markColor = markColor;
    t.marked = marked;
    t.strikeThrough = strikeThrough;
    t.textColor = textColor;
    t.underline = underline;
    t.selectX = selectX;
    t.selectY = selectY;
    t.selectWidth = selectWidth;
    t.selectHeight = selectHeight;
    t.inNewWindow = inNewWindow;
    copyLinkAndShadow(t);
}

void FTObject::copyLinkAndShadow(FTObject& t) const {
    t.HyperLink = HyperLink;
    t.hyperLinkColor = hyperLinkColor;
    t.hyperLinkColorRollover = hyperLinkColorRollover;
    t.hyperLinkColorVisited = hyperLinkColorVisited;
    t.hyperLinkColorDisabled = hyperLinkColorDisabled;
    t.useCustomHyperLinkColor = useCustomHyperLinkColor;
    t.noHyperlinkUlNormal = noHyperlinkUlNormal;
    t.noHyperlinkUlRollover = noHyperlinkUlRollover;
    t.noHyperlinkUlVisited = noHyperlinkUlVisited;
    t.noHyperlinkUlDisabled = noHyperlinkUlDisabled;
    t.colorOpacity = colorOpacity;
    t.hasShadow = hasShadow;
    t.shadowColor = shadowColor;
    t.shadowBlur = shadowBlur;
    t.shadowOffset = shadowOffset;
    t.shadowAngle = shadowAngle;
    t.shadowOpacity = shadowOpacity;
}

// ---- positions ------------------------------------------------------------------------

void FTObject::setPosition(FTInt position) {
    startPosition = position;
    endPosition = position + getLength() - 1;
}

std::shared_ptr<FTParagraph> FTObject::requireParagraph() const {
    auto p = paragraph.lock();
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

double FTObject::getObjectScale(bool printing, double scale) const {
    return printing ? scale : control().getDisplayScale();
}

// ---- text ---------------------------------------------------------------------------------

QString FTObject::getText(bool withPictures) const {
    return withPictures ? QString(QChar(0)) : QStringLiteral(" ");
}

QString FTObject::getText(FTInt, FTInt) const { return QStringLiteral(" "); }

QString FTObject::getCharacter(FTInt) const { return QStringLiteral("@"); }

// ---- attribute commands ------------------------------------------------------------------

void FTObject::changeBackgroundColor(const Color& c) {
    backgroundColor = c;
    useBackgroundColorFlag = true;
}

void FTObject::changeStyle(FTInt code, bool value) {
    switch (code) {
    case 0:
        underline = false;
        strikeThrough = false;
        textColor = Colors::Black;
        break;
    case 3: underline = value; break;
    case 4: strikeThrough = value; break;
    default: break;
    }
}

void FTObject::changeMark(const Color& c) {
    marked = true;
    markColor = c;
}

void FTObject::ChangeShadow(bool on, const Color& color, double offset, double blur,
                            double opacity, double angle) {
    hasShadow = on;
    shadowColor = color;
    shadowOffset = offset;
    shadowBlur = blur;
    shadowOpacity = opacity;
    shadowAngle = angle;
}

void FTObject::ChangeHyperLink(const QString& link, bool newWindow) {
    HyperLink = link;
    inNewWindow = newWindow;
}

void FTObject::ChangeHyperLinkColor(const Color& normal, const Color& rollover,
                                    const Color& visited, const Color& disabled, bool ulNormal,
                                    bool ulRollover, bool ulVisited, bool ulDisabled) {
    // Giving the colours the item already holds switches back to the control's defaults.
    if (normal != hyperLinkColor || rollover != hyperLinkColorRollover ||
        visited != hyperLinkColorVisited || disabled != hyperLinkColorDisabled) {
        useCustomHyperLinkColor = true;
        hyperLinkColor = normal;
        hyperLinkColorRollover = rollover;
        hyperLinkColorVisited = visited;
        hyperLinkColorDisabled = disabled;
    } else {
        useCustomHyperLinkColor = false;
    }
    noHyperlinkUlNormal = !ulNormal;
    noHyperlinkUlRollover = !ulRollover;
    noHyperlinkUlVisited = !ulVisited;
    noHyperlinkUlDisabled = !ulDisabled;
}

Color FTObject::getHyperLinkColor(FTInt state) const {
    if (state < 0 || state > 3) return Colors::Black;
    if (useCustomHyperLinkColor) {
        const Color own[4] = {hyperLinkColor, hyperLinkColorRollover, hyperLinkColorVisited,
                              hyperLinkColorDisabled};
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
    normal = hyperLinkColor;
    rollover = hyperLinkColorRollover;
    visited = hyperLinkColorVisited;
    disabled = hyperLinkColorDisabled;
    ulNormal = !noHyperlinkUlNormal;
    ulRollover = !noHyperlinkUlRollover;
    ulVisited = !noHyperlinkUlVisited;
    ulDisabled = !noHyperlinkUlDisabled;
}

void FTObject::removeHyperlinks() {
    const FTOwner& c = control();
    HyperLink.clear();
    hyperLinkColor = c.defaultHyperLinkColor;
    hyperLinkColorRollover = c.defaultHyperLinkColorRollover;
    hyperLinkColorVisited = c.defaultHyperLinkColorVisited;
    hyperLinkColorDisabled = c.defaultHyperLinkColorDisabled;
    useCustomHyperLinkColor = false;
    noHyperlinkUlNormal = noHyperlinkUlRollover = noHyperlinkUlVisited = noHyperlinkUlDisabled = false;
}

void FTObject::updateWithStyle(const FTCharacterStyle* style) {
    if (style && style->isBackgroundColorDefined()) changeBackgroundColor(style->getBackgroundColor());
}

void FTObject::setTrimSide(FTInt value) {
    trimSide = value;
    reset();
}

Color FTObject::getObjectColor() const {
    Color c = control().getFocusState() ? FTGraphics::highlightColor() : Color(0xDA, 0xDA, 0xDA);
    if (useBackgroundColor()) c = Color(c.red - 50, c.green - 50, c.blue - 50);  // clamps at 0
    return c;
}

// ---- selection ------------------------------------------------------------------------------

void FTObject::getSelection(FTInt& first, FTInt& last) {
    first = -1;
    last = -1;
    emptySelect = false;
    std::shared_ptr<FTInsertionOffset> start, end;
    requireDoc()->getSelectionRange(start, end);
    if (!start || !end) throwNilObject("selection offset");
    const auto para = requireParagraph();
    const FTInt S = start->offset + 1, E = end->offset, P = para->getAbsoluteIndex();
    const FTInt SP = startPosition, EP = endPosition;
    if (!(start->paragraph <= P && P <= end->paragraph)) return;
    if (para->getLength() == 0) {
        emptySelect = true;
        return;
    }
    if (start->paragraph < P && P < end->paragraph) {
        first = 1;
        last = getLength();
    } else if (start->paragraph == end->paragraph) {
        if ((S <= SP && EP <= E) || (SP <= S && S <= EP) || (SP <= E && E <= EP)) {
            first = S - SP + 1;
            last = E - SP + 1;
        }
    } else if (start->paragraph == P) {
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
    if (!start && !end) return false;
    if (!start || !end) throwNilObject("selection offset");
    if (start->operator_compare(end.get()) == 0) return false;
    const auto para = requireParagraph();
    const FTInt S = start->offset + 1, E = end->offset, P = para->getAbsoluteIndex();
    const FTInt SP = startPosition, EP = endPosition;
    if (!(start->paragraph <= P && P <= end->paragraph)) return false;
    if (start->paragraph < P && P < end->paragraph) return true;
    if (start->paragraph == end->paragraph)
        return (S < SP && EP < E) || (SP <= S && S <= EP) || (SP <= E && E <= EP);
    if (start->paragraph == P) return getLength() == 0 || S <= EP;
    return getLength() == 0 || SP <= E;
}

bool FTObject::isFirstPositionSelected() {
    FTInt first, last;
    getSelection(first, last);
    return first == 1;
}

bool FTObject::isLastPositionSelected() {
    FTInt first, last;
    getSelection(first, last);
    return last >= getLength();
}

void FTObject::saveSelectDimensions(FTInt x, FTInt y, FTInt width, FTInt height) {
    selectX = x;
    selectY = y;
    selectWidth = width;
    selectHeight = height;
}

void FTObject::getSelectionDimensions(FTInt& x, FTInt& y, FTInt& width, FTInt& height) const {
    x = selectX;
    y = selectY;
    width = selectWidth;
    height = selectHeight;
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
    lastDrawnPage = page;
    lastDrawnX = x;
    lastDrawnY = y;
}

void FTObject::getLastDrawnCoordinates(FTInt& page, FTInt& x, FTInt& y) const {
    page = lastDrawnPage;
    x = lastDrawnX;
    y = lastDrawnY;
}

// ---- diagnostics ---------------------------------------------------------------------------

void FTObject::dump(QStringList& lines) const {
    lines << QStringLiteral("Start Position: %1").arg(startPosition)
          << QStringLiteral("End Position: %1").arg(endPosition);
}
