/*
 * The control's calls are turned into the events an owner's subclass overrides, with points
 * converted to the picture's own coordinates on the way. Painting fills the picture white and then
 * raises Paint, both for the original picture and for drawing on screen or in print. Focus starts
 * an idle timer when the subclass asks for one, and losing it drops the timer. The mouse calls
 * share mouseInside for enter and exit events and the last click's time for double clicks.
 */
#include "formattedtext/FTCustom.h"

#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"

#include <QDomElement>

// ---- idle timer ----------------------------------------------------------------------------

FTCustomTimer::FTCustomTimer(FTCustom* object) : obj(object), mTimer(new QTimer) {
    mTimer->setSingleShot(false);
    QObject::connect(mTimer.get(), &QTimer::timeout, [this] {
        if (obj) obj->callIdle();
    });
}

FTCustomTimer::~FTCustomTimer() {
    // The QTimer is only deleted later and so outlives this object for a while. Stopping and
    // disconnecting it keeps its handler from running with a dangling this.
    mTimer->stop();
    mTimer->disconnect();
}

void FTCustomTimer::setPeriod(FTInt milliseconds) {
    // Between 1 millisecond and one day (86,400,000 ms), which also fits the int that QTimer
    // takes.
    mTimer->setInterval(int(std::clamp<FTInt>(milliseconds, 1, 24 * 3600 * 1000)));
}

void FTCustomTimer::setMode(int mode) {
    if (mode == 0) mTimer->stop();
    else mTimer->start();
}

// ---- construction ------------------------------------------------------------------------

FTCustom::FTCustom(FTOwner* control, FTInt width, FTInt height, bool newId)
    : FTPicture(control, createNewPicture(width, height, 32), newId, false) {}

FTCustom::~FTCustom() = default;

void FTCustom::open() {
    // Open comes first, so that the first Paint finds whatever the subclass set up there.
    Open();
    repaintOriginal();
}

void FTCustom::repaintOriginal() {
    FTGraphics g(originalPicture);
    callPaint(g, false, 1.0);
}

QDomElement FTCustom::SaveXML(QDomDocument&) { return QDomElement(); }

QDomElement FTCustom::callSaveXML(QDomDocument& document) { return SaveXML(document); }

// ---- painting ---------------------------------------------------------------------------------

void FTCustom::callPaint(FTGraphics& g, bool printing, double scale) {
    // Each painting starts from a white ground, so nothing of an earlier Paint shows through where
    // the subclass draws nothing.
    g.setForeColor(Colors::White);
    g.fillRect(0, 0, g.width(), g.height());
    Paint(g, printing, scale);
}

void FTCustom::Event_PicturePaintForeground(FTGraphics& g, FTInt, FTInt, FTInt, FTInt, double,
                                            double, bool printing, double scale) {
    // On screen g is the object's own current picture; when printing, a fresh picture of
    // the printed size.
    callPaint(g, printing, scale);
}

void FTCustom::callResize() {
    // Until a scaled picture exists, the event gets the display picture.
    FTGraphics g(scaledPicture.isNull() ? display : scaledPicture);
    Resize(g);
}

void FTCustom::callResized() {
    FTGraphics g(scaledPicture.isNull() ? display : scaledPicture);
    Resized(g);
}

void FTCustom::resetSize() {
    FTPicture::resetSize();
    repaintOriginal();
}

void FTCustom::updateContents() {
    // The picture is painted before the control is told, so the redraw that follows has the new
    // contents to work from.
    repaintOriginal();
    control().documentChanged();
}

// ---- focus and idle ----------------------------------------------------------------------------

void FTCustom::callGotFocus() {
    const FTInt period = GotFocus();
    // An answer below 1 means no idle events: no timer is made.
    if (period < 1) return;
    idleTimer = std::make_unique<FTCustomTimer>(this);
    idleTimer->setPeriod(period);
    idleTimer->setMode(2);
}

void FTCustom::callIdle() {
    const FTInt period = Idle();
    // Idle runs first and may lead to a loss of focus that drops the timer, hence the test of
    // idleTimer after it. An answer of 0 leaves the period as it is.
    if (period >= 1 && idleTimer) idleTimer->setPeriod(period);
}

void FTCustom::callLostFocus() {
    if (idleTimer) {
        // The timer goes before LostFocus is raised, so no Idle follows that event.
        idleTimer->setMode(0);
        idleTimer.reset();
    }
    mouseInside = false;
    LostFocus();
}

// ---- coordinates ----------------------------------------------------------------------------------

void FTCustom::plainLocal(FTInt& x, FTInt& y) const {
    x = x - lastDrawnX();
    // lastDrawnY is the picture's bottom edge, so the height is added to measure from the top.
    // With the bottom at 200 and a height of 50, a point at y 160 becomes 10.
    y = y - lastDrawnY() + getPictureHeight();
}

void FTCustom::convertToLocalCoordinates(FTInt& x, FTInt& y) const {
    const FTOwner& c = control();
    const double scale = c.getScale();
    FTInt page, px, py;
    c.convertDisplayToPageCoordinates(x, y, page, px, py);
    FTInt lx = lastDrawnX(), ly = lastDrawnY();
    // In page view the last drawn position is used as it stands. In the other views it is
    // converted like the point itself, so that both are in page coordinates before they are
    // subtracted.
    if (!c.isPageViewMode()) {
        FTInt lp;
        if (scale < 1.0)
            c.convertDisplayToPageCoordinates(FTUtilities::toInt(double(lx) * scale),
                                              FTUtilities::toInt(double(ly) * scale), lp, lx, ly);
        else
            c.convertDisplayToPageCoordinates(lastDrawnX(), lastDrawnY(), lp, lx, ly);
    }
    x = px - lx;
    y = py - ly + getPictureHeight();
}

bool FTCustom::isPointOnSamePage(FTInt x, FTInt y) const {
    const FTOwner& c = control();
    if (!c.isPageViewMode()) return true;
    FTInt page, px, py;
    c.convertDisplayToPageCoordinates(x, y, page, px, py);
    return page == lastDrawnPage();
}

// ---- mouse ------------------------------------------------------------------------------------------

void FTCustom::callMouseMovement(FTInt x, FTInt y) {
    if (!isPointOnSamePage(x, y)) return;
    convertToLocalCoordinates(x, y);
    const QImage& shown = getPicture();
    const bool inside = 0 <= x && x <= shown.width() && 0 <= y && y <= shown.height();
    // Enter and exit are raised once for each crossing and before MouseMove, which is raised for
    // points outside the picture too.
    if (inside && !mouseInside) {
        mouseInside = true;
        MouseEnter();
    } else if (!inside && mouseInside) {
        mouseInside = false;
        MouseExit();
    }
    MouseMove(x, y);
}

void FTCustom::callMouseDown(FTInt x, FTInt y) {
    plainLocal(x, y);
    MouseDown(x, y);
    const FTInt now = FTUtilities::ticks();
    // clickedBefore keeps the very first click from pairing with the initial time of 0. MouseDown
    // has already been raised for both clicks of a pair.
    if (clickedBefore && now - lastClickTime < FTUtilities::getDoubleClickTime()) {
        // A double click does not renew the stored time: a third quick click pairs again.
        control().callObjectDoubleClick(std::static_pointer_cast<FTObject>(shared_from_this()));
    } else {
        lastClickTime = now;
        clickedBefore = true;
    }
}

bool FTCustom::callMouseDrag(FTInt x, FTInt y) {
    // The point is passed by value, so x and y are still control coordinates when plainLocal
    // converts them. Enter, exit and move events therefore come before MouseDrag.
    callMouseMovement(x, y);
    plainLocal(x, y);
    return MouseDrag(x, y);
}

void FTCustom::callMouseUp(FTInt x, FTInt y) {
    plainLocal(x, y);
    MouseUp(x, y);
}

bool FTCustom::callMouseWheel(FTInt x, FTInt y, FTInt deltaX, FTInt deltaY) {
    plainLocal(x, y);
    return MouseWheel(x, y, deltaX, deltaY);
}
