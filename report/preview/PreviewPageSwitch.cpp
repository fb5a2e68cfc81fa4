/*
 * Shows a page position as "index / count" between two arrow buttons, with an optional list
 * button, and turns presses into page changes. A press goes through Event_MouseDown, which steps
 * the index or opens the page list; the new index is then stored, reported through ItemChanged and
 * repainted. Drawing and pressing are tied together: draw stores the width of the list button, and
 * the hit test reads it. setCount puts the index back to 1, so setIndex has to come after it.
 * Neither setter raises ItemChanged.
 */
#include "report/preview/PreviewPageSwitch.h"

#include "platform/Color.h"
#include "platform/Draw.h"
#include "platform/UiService.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// The two arrow buttons are 20 pixels wide whatever the last paint stored.
constexpr int kPageSwitchButton = 20;

// The page list names every page up to this many; beyond, the pages around the current one,
// the first and the last, and "Go to page...", so that it stays a short menu.
constexpr qint64 kPageListWhole = 30;
constexpr qint64 kPageListAround = 10;
// Page entries carry their digits as name, so this one cannot be mistaken for a page.
const char* const kGoToPageName = "goto";

// openPageList reads the text back as a number, so it must stay plain digits: "1,200" with a group
// separator would not convert.
PopupItem pageListItem(qint64 page) {
    PopupItem item;
    item.text = QString::number(page);
    item.name = item.text;
    return item;
}

PopupItem pageListSeparator() {
    PopupItem item;
    item.text = QStringLiteral("-");
    return item;
}

enum class PageSwitchArrow { Left, Right, Select };

// One 20 x 20 button face: a filled triangle (or a small list mark for the page select),
// dark when enabled, grey when not.
QImage makePageSwitchPicture(PageSwitchArrow kind, bool enabled) {
    // The list mark is 16 pixels a side, not 20; draw relies on this when it sets the mark 16
    // above the bottom edge.
    const int side = kind == PageSwitchArrow::Select ? 16 : 20;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(0x30, 0x30, 0x30) : QColor(0xB0, 0xB0, 0xB0));
    QPainterPath path;
    // The left and right triangles mirror each other about x = 10: 13 becomes 7 and 6 becomes 14.
    if (kind == PageSwitchArrow::Left) {
        path.moveTo(13, 5);
        path.lineTo(6, 10);
        path.lineTo(13, 15);
    } else if (kind == PageSwitchArrow::Right) {
        path.moveTo(7, 5);
        path.lineTo(14, 10);
        path.lineTo(7, 15);
    } else {
        path.moveTo(4, 6);
        path.lineTo(12, 6);
        path.lineTo(8, 11);
    }
    path.closeSubpath();
    p.drawPath(path);
    return img;
}

}  // namespace

PreviewPageSwitch::PreviewPageSwitch(QWidget* parent) : QWidget(parent) {
    // A press on the strip leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // The right press is the control's own (the page list); Qt's context-menu event must
    // not reach the parent's menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

PreviewPageSwitch::~PreviewPageSwitch() = default;

// The names are keys for faces drawn in code, not files to load. Each face is drawn at its first
// use and then shared by all switches. The reference points into the hash, and a later call that
// inserts a face may invalidate it, so use it at once. No lock guards the hash.
const QImage& PreviewPageSwitch::picture(const QString& name) {
    static QHash<QString, QImage> pictures;
    auto found = pictures.constFind(name);
    if (found != pictures.constEnd()) return *found;
    QImage img;
    if (name == QLatin1String("pageDown.jpg")) img = makePageSwitchPicture(PageSwitchArrow::Left, true);
    else if (name == QLatin1String("pageDownDisabled.jpg")) img = makePageSwitchPicture(PageSwitchArrow::Left, false);
    else if (name == QLatin1String("pageUp.jpg")) img = makePageSwitchPicture(PageSwitchArrow::Right, true);
    else if (name == QLatin1String("pageUpDisabled.jpg")) img = makePageSwitchPicture(PageSwitchArrow::Right, false);
    else if (name == QLatin1String("pageSelect.jpg")) img = makePageSwitchPicture(PageSwitchArrow::Select, true);
    // An unknown name is stored too, as a null image, which draws nothing.
    return *pictures.insert(name, img);
}

void PreviewPageSwitch::setCount(qint64 n) {
    if (n > 0) {
        mShownCount = n;
        mShownIndex = 1;
    } else {
        mShownCount = 0;
        mShownIndex = 0;
    }
    update();
}

// The value is taken unchecked; keeping it within 1 to the count is up to the caller.
void PreviewPageSwitch::setIndex(qint64 n) {
    mShownIndex = n;
    update();
}

// The answer tells the caller whether the index moved and so whether to raise ItemChanged. At 5 /
// 5 the test is 6 > 5, and the index stays.
bool PreviewPageSwitch::IncItemIndex() {
    if (mShownIndex + 1 > mShownCount) return false;
    ++mShownIndex;
    return true;
}

bool PreviewPageSwitch::DecItemIndex() {
    if (mShownIndex - 1 < 1) return false;
    --mShownIndex;
    return true;
}

QString PreviewPageSwitch::caption() const {
    return QStringLiteral("%1 / %2").arg(mShownIndex).arg(mShownCount);
}

QList<PopupItem> PreviewPageSwitch::CustomMenu() const {
    QList<PopupItem> items;
    if (mShownCount <= 1) return items;
    if (mShownCount <= kPageListWhole) {
        for (qint64 page = 1; page <= mShownCount; ++page) items.append(pageListItem(page));
        return items;
    }
    // The index may lie outside the count, since setIndex does not check it. With 100 pages and
    // index 50 the list is 1, a separator, 40 to 60, a separator, 100, a separator and "Go to
    // page...".
    const qint64 current = std::clamp<qint64>(mShownIndex, 1, mShownCount);
    const qint64 first = std::max<qint64>(1, current - kPageListAround);
    const qint64 last = std::min(mShownCount, current + kPageListAround);
    if (first > 1) {
        items.append(pageListItem(1));
        // A separator stands only where pages are left out: at index 12 the run starts at 2 and
        // follows page 1 directly.
        if (first > 2) items.append(pageListSeparator());
    }
    for (qint64 page = first; page <= last; ++page) items.append(pageListItem(page));
    if (last < mShownCount) {
        if (last < mShownCount - 1) items.append(pageListSeparator());
        items.append(pageListItem(mShownCount));
    }
    items.append(pageListSeparator());
    PopupItem goTo;
    goTo.text = QStringLiteral("Go to page...");
    goTo.name = QLatin1String(kGoToPageName);
    items.append(goTo);
    return items;
}

// Empty both when the question is dismissed and when the entry is no page; the second case shows a
// message first and does not ask again.
std::optional<qint64> PreviewPageSwitch::askPageNumber() {
    const QString range = QStringLiteral("%1 to %2").arg(1).arg(mShownCount);
    const std::optional<QString> typed = UiService::instance().askText(
        this, QStringLiteral("Go to page"), QStringLiteral("Page (%1):").arg(range), QString::number(mShownIndex));
    if (!typed) return std::nullopt;
    bool ok = false;
    const qint64 page = typed->trimmed().toLongLong(&ok);
    // ok is false for an empty entry, for "2.5" and for a number too large for 64 bits, so the
    // range test sees whole numbers only.
    if (ok && page >= 1 && page <= mShownCount) return page;
    UiService::instance().showMessage(this, QStringLiteral("Go to page"),
                                      QStringLiteral("\u201C%1\u201D is no page of this report.").arg(typed->trimmed()),
                                      QStringLiteral("Type a page number from %1.").arg(range),
                                      MessageBoxRequest::Warning);
    return std::nullopt;
}

// At width 200 with the list button shown, a plain press up to x = 20 steps back, one from 180
// steps forward, and 160 to 179 opens the list. Without that button the whole middle can open it.
// True means that a plain press was claimed, even if nothing moved; a right press answers false in
// every case.
bool PreviewPageSwitch::Event_MouseDown(int x, int y, bool contextual) {
    if (PageChanging) return false;
    if (mShownCount <= 0) return false;
    const int w = width();
    if (!contextual) {
        if (x <= kPageSwitchButton) {
            if (DecItemIndex()) {
                // Raised only after a real step, with the index already moved, so the handler sees
                // the new page.
                if (ItemChanged) ItemChanged(mShownIndex);
                update();
            }
            return true;
        }
        if (x >= w - kPageSwitchButton) {
            if (IncItemIndex()) {
                if (ItemChanged) ItemChanged(mShownIndex);
                update();
            }
            return true;
        }
        if (!ShowPopUp_LeftButtonClick) return true;
        if (mShownCount <= 1) return true;
        if (ShowPageSelectButton && x < w - mCenterButtonWidth - kPageSwitchButton) return true;
        openPageList(x, y);
        return true;
    }
    // A right press: its middle starts at x = 20, one pixel further left than a plain one's.
    if (x < kPageSwitchButton || x >= w - kPageSwitchButton) return false;
    // ShowPopUp_LeftButtonClick is not asked here, as it limits plain presses only.
    if (mShownCount <= 1) return false;
    if (ShowPageSelectButton && x < w - mCenterButtonWidth - kPageSwitchButton) return false;
    openPageList(x, y);
    return false;
}

void PreviewPageSwitch::openPageList(int x, int y) {
    const std::optional<PopupItem> chosen =
        UiService::instance().popupMenu(this, mapToGlobal(QPoint(x, y)), CustomMenu());
    // A dismissed menu leaves the index alone and reports nothing. Choosing the page already shown
    // does raise ItemChanged again.
    if (!chosen) return;
    if (chosen->name == QLatin1String(kGoToPageName)) {
        const std::optional<qint64> page = askPageNumber();
        if (!page) return;
        mShownIndex = *page;
        if (ItemChanged) ItemChanged(mShownIndex);
        update();
        return;
    }
    // The caption read as a decimal number, truncated.
    bool ok = false;
    const double page = chosen->text.trimmed().toDouble(&ok);
    // Infinity and NaN must be kept from the cast, whose result would be undefined. A caption that
    // is no number gives index 0, which is reported like any other.
    mShownIndex = ok && std::isfinite(page) ? qint64(std::trunc(page)) : 0;
    if (ItemChanged) ItemChanged(mShownIndex);
    update();
}

// Paints the whole strip into mBufferImage and copies it to g in one step at the end.
void PreviewPageSwitch::draw(QPainter& g, qreal surfaceWidth, qreal surfaceHeight) {
    if (surfaceWidth < 1 || surfaceHeight < 1) return;
    // Drawn at the surface's own density, so a dense screen gets sharp text.
    const qreal ratio = g.device() ? std::max<qreal>(1, g.device()->devicePixelRatioF()) : 1;
    mBufferImage = QImage(int(std::trunc(surfaceWidth) * ratio), int(std::trunc(surfaceHeight) * ratio),
                          QImage::Format_ARGB32_Premultiplied);
    // At ratio 2 a 200 x 20 strip has 400 x 40 pixels; this call keeps the coordinates below at
    // 200 x 20.
    mBufferImage.setDevicePixelRatio(ratio);
    const QPalette pal = palette();
    // A new QImage has undefined pixels, so the fill must come before any drawing.
    mBufferImage.fill(pal.color(QPalette::Window));
    const Color textColour = Color::fromQColor(pal.color(QPalette::WindowText));

    const QString text = caption();
    mCenterButtonWidth = ShowPageSelectButton && mShownCount > 1 ? kPageSwitchButton : 0;
    mRightButtonWidth = kPageSwitchButton;
    mLeftButtonWidth = kPageSwitchButton;
    const qint64 L = mLeftButtonWidth, R = mRightButtonWidth, C = mCenterButtonWidth;

    // At 1 / 5 the previous arrow is grey, at 5 / 5 the next one; index 0 greys both.
    mNextPicture = mShownIndex > 0 && mShownIndex < mShownCount ? QStringLiteral("pageUp.jpg") : QStringLiteral("pageUpDisabled.jpg");
    mPreviousPicture = mShownIndex > 1 ? QStringLiteral("pageDown.jpg") : QStringLiteral("pageDownDisabled.jpg");

    const QFontMetricsF metrics(g.font());
    const qreal th = metrics.height();
    const qreal ascent = metrics.ascent();
    const qreal sw = metrics.horizontalAdvance(text);
    // Height 20, line height 14 and ascent 11 give 10 + 14 - 11 + 2 = 15.
    const int baseline = int(std::trunc(surfaceHeight / 2 + std::trunc(th) - ascent + 2));
    int x = 0;
    // With width 200, three buttons of 20 and a text 40 wide, 60 < 160 holds and x is (200 - 20 -
    // 40) / 2 + 20 - 20 = 70, centred between the buttons.
    if (qint64(std::trunc(sw + L)) < qint64(std::trunc(surfaceWidth - R - C))) {
        x = int(std::trunc((surfaceWidth - L - (R + C)) / 2 + L - sw / 2));
        // Clears the tip that an earlier, narrower paint may have set.
        setToolTip(QString());
    } else {
        // Too long to fit: the text starts at the left button's edge, and the tip gives the
        // caption in full.
        x = int(L);
        setToolTip(text);
    }

    QPainter p(&mBufferImage);
    // The position was measured with g's font, so the buffer's painter must use the same one.
    p.setFont(g.font());
    Draw::textAtBaseline(p, text, x, baseline, textColour);
    // Half of the 20-pixel face is taken off the middle: at height 24 it starts at y = 2.
    if (L != 0) p.drawImage(QPointF(0, surfaceHeight / 2 - 10), picture(mPreviousPicture));
    if (R != 0) p.drawImage(QPointF(surfaceWidth - R, surfaceHeight / 2 - 10), picture(mNextPicture));
    if (ShowPageSelectButton && C != 0)
        p.drawImage(QPointF(surfaceWidth - (R + C), surfaceHeight - 16), picture(QStringLiteral("pageSelect.jpg")));

    const Color bevel = Color::fromQColor(pal.color(QPalette::Dark));
    const int w = int(std::trunc(surfaceWidth)), h = int(std::trunc(surfaceHeight));
    Draw::rectOutline(p, 0, 0, w, h, bevel);
    if (L != 0) Draw::rectOutline(p, 0, 0, int(L), h, bevel);
    if (R != 0) Draw::rectOutline(p, int(w - R), 0, int(R), h, bevel);
    if (ShowPageSelectButton && C != 0) Draw::rectOutline(p, int(w - R - C), 0, int(R + C), h, bevel);
    // Painting on the buffer has to be finished before the buffer is drawn itself.
    p.end();

    g.drawImage(0, 0, mBufferImage);
}

void PreviewPageSwitch::paintEvent(QPaintEvent*) {
    QPainter g(this);
    draw(g, width(), height());
}

void PreviewPageSwitch::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const bool contextual = e->button() == Qt::RightButton;
    if (e->button() != Qt::LeftButton && !contextual) return QWidget::mousePressEvent(e);
    Event_MouseDown(at.x(), at.y(), contextual);
    e->accept();
}

// A quick second press is a press like any other.
void PreviewPageSwitch::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt sends the second of two quick presses as a double click; handled as a press, two on the
    // next arrow lead from 3 / 9 to 5 / 9.
    mousePressEvent(e);
}

void PreviewPageSwitch::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mOpened) return;
    // Set before the callback, so a show raised from within Open does not raise it again.
    mOpened = true;
    if (Open) Open();
    update();
}

