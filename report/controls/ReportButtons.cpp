#include "report/controls/ReportButtons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

void joinChain(QWidget* control) {
    if (!modControls::HasTabIndex(control)) modControls::SetTabIndex(control, 0);
}

bool isTab(const QString& key) { return !key.isEmpty() && key.at(0).unicode() == 9; }

// The owner's key handler first; then Tab moves the focus on with none of the walk's flags.
bool buttonKeyDown(QWidget* control, const std::function<bool(const QString&)>& owner, const QString& key) {
    if (owner && owner(key)) return true;
    if (isTab(key)) {
        modExtends::SetNextFocus(control, false, false, false);
        return true;
    }
    return false;
}

QWidget* askSuccessor(const std::function<QWidget*()>& owner) { return owner ? owner() : nullptr; }

// The owner's Action, never again while it runs; the guard reopens on every way out.
void runGuardedAction(bool& inAction, const std::function<void()>& action) {
    if (inAction) return;
    inAction = true;
    ReportScopeExit clear([&inAction] { inAction = false; });
    if (action) action();
}

// The disabled look: the icon drawn on background, the whole copy at 75 of 255 parts.
QPixmap greyedCopy(const QImage& icon, const QColor& background) {
    QImage copy(icon.size(), QImage::Format_RGB32);
    copy.fill(background);
    {
        QPainter p(&copy);
        p.drawImage(0, 0, icon);
    }
    QImage translucent = copy.convertToFormat(QImage::Format_ARGB32);
    {
        QPainter p(&translucent);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(translucent.rect(), QColor(0, 0, 0, 75));
    }
    return QPixmap::fromImage(translucent);
}

QIcon iconForAllModes(const QPixmap& pixmap) {
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

}  // namespace

// ---- btnPushButton

btnPushButton::btnPushButton(QWidget* parent) : QPushButton(parent) {
    joinChain(this);
    connect(this, &QPushButton::clicked, this, [this] { Event_Action(); });
}

QWidget* btnPushButton::GetNextFocusControl() { return askSuccessor(OnGetNextFocusControl); }

void btnPushButton::Event_Action() { runGuardedAction(ebAlreadyInAction, Action); }

bool btnPushButton::Event_KeyDown(QString& key) { return buttonKeyDown(this, OnKeyDown, key); }

bool btnPushButton::event(QEvent* e) {
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QPushButton::event(e);
}

void btnPushButton::showEvent(QShowEvent* e) {
    mOpen([this] { modControls::InitControl(this); });
    QPushButton::showEvent(e);
}

// ---- btnToolButton

btnToolButton::btnToolButton(QWidget* parent) : QToolButton(parent) {
    joinChain(this);
    connect(this, &QToolButton::clicked, this, [this] { Event_Action(); });
}

QWidget* btnToolButton::GetNextFocusControl() { return askSuccessor(OnGetNextFocusControl); }

void btnToolButton::Event_Action() { runGuardedAction(ebAlreadyInAction, Action); }

bool btnToolButton::Event_KeyDown(QString& key) { return buttonKeyDown(this, OnKeyDown, key); }

void btnToolButton::setEnabledDervant(bool enabled) {
    if (eoIcon.isNull()) {
        setEnabled(enabled);
        return;
    }
    if (enabled) {
        setIcon(QIcon(QPixmap::fromImage(eoIcon)));
        setEnabled(true);
        return;
    }
    if (eoIcon.width() >= 1 && eoIcon.height() >= 1)
        setIcon(iconForAllModes(greyedCopy(eoIcon, palette().color(QPalette::Button))));
    else
        setIcon(QIcon(QPixmap::fromImage(eoIcon)));
    setEnabled(false);
}

void btnToolButton::setIconDervant(const QImage& icon) {
    setIcon(QIcon(QPixmap::fromImage(icon)));
    eoIcon = icon;
    setEnabledDervant(isEnabled());
}

void btnToolButton::Event_Open() {
    modControls::ApplyDefaultFont(this, QStringLiteral("Tahoma"));
    // The icon of the layout; one given through setIconDervant before the first show stays.
    if (eoIcon.isNull() && !icon().isNull()) eoIcon = icon().pixmap(iconSize()).toImage();
    setEnabledDervant(isEnabled());
    if (OnOpen) OnOpen();
    if (IsNextToEditField && size() == QSize(22, 22)) setGeometry(x() - 1, y() - 1, 24, 24);
}

bool btnToolButton::event(QEvent* e) {
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QToolButton::event(e);
}

void btnToolButton::showEvent(QShowEvent* e) {
    mOpen([this] { Event_Open(); });
    QToolButton::showEvent(e);
}

// ---- labLabel

labLabel::labLabel(QWidget* parent) : QLabel(parent) {}
labLabel::labLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void labLabel::Event_Open() {
    modControls::ApplyDefaultFont(this, font().bold() ? QStringLiteral("Tahoma") : QStringLiteral("SmallSystem"));
}

void labLabel::showEvent(QShowEvent* e) {
    mOpen([this] { Event_Open(); });
    QLabel::showEvent(e);
}

// ---- chkCheckBox

chkCheckBox::chkCheckBox(QWidget* parent) : chkCheckBox(QString(), parent) {}

chkCheckBox::chkCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    EnterStop = false;
    joinChain(this);
    connect(this, &QCheckBox::toggled, this, [this] { Event_Action(); });
}

QWidget* chkCheckBox::GetNextFocusControl() { return askSuccessor(OnGetNextFocusControl); }

bool chkCheckBox::Event_KeyDown(QString& key) { return buttonKeyDown(this, OnKeyDown, key); }

void chkCheckBox::Event_Open() {
    modControls::ApplyDefaultFont(this, QStringLiteral("Tahoma"));
    ebLastValue = isChecked();
}

void chkCheckBox::mousePressEvent(QMouseEvent* e) {
    if (mOpen.done()) {
        if (ebDoChange) return;
        if (OnCanChange) {
            bool allow = true;
            OnCanChange(ebLastValue, isChecked(), allow);
            if (!allow) return;
        }
    }
    QCheckBox::mousePressEvent(e);
}

void chkCheckBox::Event_Action() {
    // Before the box opens its value is the layout's to set.
    if (!mOpen.done()) return;
    bool allow = !ebDoChange;
    if (allow && OnCanChange) OnCanChange(ebLastValue, isChecked(), allow);
    if (!allow) {
        setChecked(ebLastValue);
        return;
    }
    ebDoChange = true;
    ReportScopeExit settle([this] {
        ebLastValue = isChecked();
        ebDoChange = false;
    });
    if (OnChange) OnChange();
}

bool chkCheckBox::event(QEvent* e) {
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QCheckBox::event(e);
}

void chkCheckBox::showEvent(QShowEvent* e) {
    mOpen([this] { Event_Open(); });
    QCheckBox::showEvent(e);
}

// ---- radRadioButton

radRadioButton::radRadioButton(QWidget* parent) : radRadioButton(QString(), parent) {}

radRadioButton::radRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    EnterStop = false;
    joinChain(this);
}

QWidget* radRadioButton::GetNextFocusControl() { return askSuccessor(OnGetNextFocusControl); }

bool radRadioButton::Event_KeyDown(QString& key) {
    if (OnKeyDown && OnKeyDown(key)) return true;
    if (modControls::KeyDown_IsEnter(this, key)) return OnKeyEndOfLine && OnKeyEndOfLine(key);
    return buttonKeyDown(this, nullptr, key);
}

bool radRadioButton::event(QEvent* e) {
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QRadioButton::event(e);
}

void radRadioButton::showEvent(QShowEvent* e) {
    mOpen([this] { modControls::ApplyDefaultFont(this, QStringLiteral("Tahoma")); });
    QRadioButton::showEvent(e);
}
