/*
 * Gives buttons, labels, check boxes and radio buttons their common behaviour in the report layer.
 * Apart from the label, each joins the focus chain on construction and routes key presses to its
 * Event_KeyDown, where the owner's handler comes before the Tab walk; what neither handles goes on
 * to Qt. Set-up runs through mOpen when the control is shown, ahead of the base class's show
 * handling. The check box also relies on mOpen to tell values set by the layout from real changes.
 */
#include "report/controls/ReportButtons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Having an index, even 0, is what lets the walk find the control. An index already given is kept.
void joinChain(QWidget* control) {
    if (!ReportControls::HasTabIndex(control)) ReportControls::SetTabIndex(control, 0);
}

bool isTab(const QString& key) { return !key.isEmpty() && key.at(0).unicode() == 9; }

// The owner's key handler first; then Tab moves the focus on with none of the walk's flags.
bool buttonKeyDown(QWidget* control, const std::function<bool(const QString&)>& owner, const QString& key) {
    // An owner that answers true consumes the key, Tab included, and the focus then stays where it
    // is.
    if (owner && owner(key)) return true;
    if (isTab(key)) {
        ReportExtensions::SetNextFocus(control, false, false, false);
        return true;
    }
    return false;
}

// Null, also when no handler is set, sends the walk to its sorted list.
QWidget* askSuccessor(const std::function<QWidget*()>& owner) { return owner ? owner() : nullptr; }

// The owner's Action, never again while it runs; the guard reopens on every way out.
void runGuardedAction(bool& inAction, const std::function<void()>& action) {
    // A second click that arrives through a nested event loop, such as a dialog opened by the
    // action, is dropped, not queued. The flag belongs to the button, so the button must outlive
    // its action.
    if (inAction) return;
    inAction = true;
    ReportScopeExit clear([&inAction] { inAction = false; });
    if (action) action();
}

// The disabled look: the icon drawn on background, the whole copy at 75 of 255 parts.
QPixmap greyedCopy(const QImage& icon, const QColor& background) {
    // RGB32 has no transparency, so the see-through parts of the icon take the background colour
    // and the whole rectangle fades evenly later.
    QImage copy(icon.size(), QImage::Format_RGB32);
    copy.fill(background);
    {
        // The inner block ends the painter before the image is read again.
        QPainter p(&copy);
        p.drawImage(0, 0, icon);
    }
    QImage translucent = copy.convertToFormat(QImage::Format_ARGB32);
    {
        QPainter p(&translucent);
        // DestinationIn multiplies the alpha already there by that of the fill: 255 becomes 75.
        // The fill's colour plays no part, but the image needs an alpha channel, hence the
        // conversion to ARGB32.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(translucent.rect(), QColor(0, 0, 0, 75));
    }
    return QPixmap::fromImage(translucent);
}

QIcon iconForAllModes(const QPixmap& pixmap) {
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    // Without a pixmap for the disabled mode Qt would derive one itself and grey the icon a second
    // time.
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

}  // namespace

// ---- ReportPushButton

ReportPushButton::ReportPushButton(QWidget* parent) : QPushButton(parent) {
    joinChain(this);
    // A click made by code, like the one the focus chain sends to btnOK, emits clicked too and so
    // also runs Action.
    connect(this, &QPushButton::clicked, this, [this] { Event_Action(); });
}

QWidget* ReportPushButton::GetNextFocusControl() { return askSuccessor(OnGetNextFocusControl); }

void ReportPushButton::Event_Action() { runGuardedAction(mAlreadyInAction, Action); }

bool ReportPushButton::Event_KeyDown(QString& key) { return buttonKeyDown(this, OnKeyDown, key); }

bool ReportPushButton::event(QEvent* e) {
    // Caught in event() because QWidget::event uses Tab for Qt's own focus change before
    // keyPressEvent would see it.
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QPushButton::event(e);
}

void ReportPushButton::showEvent(QShowEvent* e) {
    mOpen([this] { ReportControls::InitControl(this); });
    QPushButton::showEvent(e);
}

// ---- ReportToolButton

ReportToolButton::ReportToolButton(QWidget* parent) : QToolButton(parent) {
    joinChain(this);
    connect(this, &QToolButton::clicked, this, [this] { Event_Action(); });
}

QWidget* ReportToolButton::GetNextFocusControl() { return askSuccessor(OnGetNextFocusControl); }

void ReportToolButton::Event_Action() { runGuardedAction(mAlreadyInAction, Action); }

bool ReportToolButton::Event_KeyDown(QString& key) { return buttonKeyDown(this, OnKeyDown, key); }

// The icon is always made anew from mKeptIcon, so switching back and forth never greys a copy that
// is already grey. Without a kept image only the enabled state changes.
void ReportToolButton::setEnabledGreyingIcon(bool enabled) {
    if (mKeptIcon.isNull()) {
        setEnabled(enabled);
        return;
    }
    if (enabled) {
        setIcon(QIcon(QPixmap::fromImage(mKeptIcon)));
        setEnabled(true);
        return;
    }
    if (mKeptIcon.width() >= 1 && mKeptIcon.height() >= 1)
        setIcon(iconForAllModes(greyedCopy(mKeptIcon, palette().color(QPalette::Button))));
    else
        setIcon(QIcon(QPixmap::fromImage(mKeptIcon)));
    setEnabled(false);
}

void ReportToolButton::setGreyableIcon(const QImage& icon) {
    setIcon(QIcon(QPixmap::fromImage(icon)));
    // Must be set before the call below, which draws from it; that call greys the new icon at once
    // if the button is disabled.
    mKeptIcon = icon;
    setEnabledGreyingIcon(isEnabled());
}

void ReportToolButton::Event_Open() {
    ReportControls::ApplyDefaultFont(this, QStringLiteral("Tahoma"));
    // The icon of the layout; one given through setGreyableIcon before the first show stays.
    if (mKeptIcon.isNull() && !icon().isNull()) mKeptIcon = icon().pixmap(iconSize()).toImage();
    // Applies the current state again, so a button disabled before it was shown gets its grey icon
    // now.
    setEnabledGreyingIcon(isEnabled());
    if (OnOpen) OnOpen();
    // Grows by one pixel on every side: 22 x 22 at (10, 10) becomes 24 x 24 at (9, 9). The exact
    // size test leaves other sizes alone.
    if (IsNextToEditField && size() == QSize(22, 22)) setGeometry(x() - 1, y() - 1, 24, 24);
}

bool ReportToolButton::event(QEvent* e) {
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QToolButton::event(e);
}

void ReportToolButton::showEvent(QShowEvent* e) {
    mOpen([this] { Event_Open(); });
    QToolButton::showEvent(e);
}

// ---- ReportLabel

ReportLabel::ReportLabel(QWidget* parent) : QLabel(parent) {}
ReportLabel::ReportLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// A label takes no tab index, so the walk never lists it. Its weight is read first because it
// decides which font is asked for.
void ReportLabel::Event_Open() {
    ReportControls::ApplyDefaultFont(this, font().bold() ? QStringLiteral("Tahoma") : QStringLiteral("SmallSystem"));
}

void ReportLabel::showEvent(QShowEvent* e) {
    mOpen([this] { Event_Open(); });
    QLabel::showEvent(e);
}

// ---- ReportCheckBox

ReportCheckBox::ReportCheckBox(QWidget* parent) : ReportCheckBox(QString(), parent) {}

ReportCheckBox::ReportCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // Enter passes over the box, while Tab, which walks without enterStopsOnly, still stops here.
    EnterStop = false;
    joinChain(this);
    // toggled, unlike clicked, also fires when code changes the value, so those changes go through
    // the same check.
    connect(this, &QCheckBox::toggled, this, [this] { Event_Action(); });
}

QWidget* ReportCheckBox::GetNextFocusControl() { return askSuccessor(OnGetNextFocusControl); }

bool ReportCheckBox::Event_KeyDown(QString& key) { return buttonKeyDown(this, OnKeyDown, key); }

void ReportCheckBox::Event_Open() {
    ReportControls::ApplyDefaultFont(this, QStringLiteral("Tahoma"));
    // The starting point for OnCanChange and the value a refused change returns to.
    mLastValue = isChecked();
}

void ReportCheckBox::mousePressEvent(QMouseEvent* e) {
    if (mOpen.done()) {
        if (mDoChange) return;
        if (OnCanChange) {
            bool allow = true;
            OnCanChange(mLastValue, isChecked(), allow);
            // A refused press never reaches Qt, so the box does not toggle. An allowed one is
            // asked about again in Event_Action, once the value has changed.
            if (!allow) return;
        }
    }
    QCheckBox::mousePressEvent(e);
}

void ReportCheckBox::Event_Action() {
    // Before the box opens its value is the layout's to set.
    if (!mOpen.done()) return;
    bool allow = !mDoChange;
    if (allow && OnCanChange) OnCanChange(mLastValue, isChecked(), allow);
    if (!allow) {
        // Going back emits toggled and enters this method again, now with both values equal. A
        // second refusal sets the value already held, which emits nothing, so the recursion ends.
        setChecked(mLastValue);
        return;
    }
    mDoChange = true;
    // Runs after OnChange, even if that throws, and reads the box afresh, so a value changed by
    // OnChange itself becomes the last value.
    ReportScopeExit settle([this] {
        mLastValue = isChecked();
        mDoChange = false;
    });
    if (OnChange) OnChange();
}

bool ReportCheckBox::event(QEvent* e) {
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QCheckBox::event(e);
}

void ReportCheckBox::showEvent(QShowEvent* e) {
    mOpen([this] { Event_Open(); });
    QCheckBox::showEvent(e);
}

// ---- ReportRadioButton

ReportRadioButton::ReportRadioButton(QWidget* parent) : ReportRadioButton(QString(), parent) {}

ReportRadioButton::ReportRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    EnterStop = false;
    joinChain(this);
}

QWidget* ReportRadioButton::GetNextFocusControl() { return askSuccessor(OnGetNextFocusControl); }

bool ReportRadioButton::Event_KeyDown(QString& key) {
    if (OnKeyDown && OnKeyDown(key)) return true;
    // Enter goes to OnKeyEndOfLine and its answer decides; without that handler the key is left to
    // Qt.
    if (ReportControls::KeyDown_IsEnter(this, key)) return OnKeyEndOfLine && OnKeyEndOfLine(key);
    // The owner has already been asked above, so null is passed to keep it from seeing the key
    // twice.
    return buttonKeyDown(this, nullptr, key);
}

bool ReportRadioButton::event(QEvent* e) {
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QRadioButton::event(e);
}

void ReportRadioButton::showEvent(QShowEvent* e) {
    mOpen([this] { ReportControls::ApplyDefaultFont(this, QStringLiteral("Tahoma")); });
    QRadioButton::showEvent(e);
}
