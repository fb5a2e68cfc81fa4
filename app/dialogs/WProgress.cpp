/*
 * Shows the progress of long work and tells that work when Escape was pressed. The work writes
 * ProgressValue directly, at no drawing cost; a timer started by SetProgressMaxValue copies it to
 * the bar, so the ticks need the event loop to run now and then. Messages go straight to their
 * labels, and the key watch, made with the window, is read through CheckAbort.
 */
#include "app/dialogs/WProgress.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "app/dialogs/DialogKit.h"
#include "platform/KeyState.h"

namespace {
// This is 1073741824, which fits in an int with room to spare.
constexpr qint64 kBarSteps = 1 << 30;  // QProgressBar counts in int

QLabel* label(QWidget* parent, const QRect& r, const QFont& font, Qt::Alignment align) {
    return DialogKit::label(parent, QString(), r, font, align | Qt::AlignVCenter);
}
}  // namespace

WProgress::WProgress(const QString& message, bool hideHint, QWidget* parent)
    : QDialog(parent), mEscape(std::make_unique<KeyPressWatch>(Qt::Key_Escape)) {
    setWindowTitle(message);
    setFixedSize(480, 98);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    MsgField = label(this, QRect(20, 14, 365, 20), DialogKit::systemFont(true), Qt::AlignLeft);
    MsgField2 = label(this, QRect(397, 14, 63, 20), DialogKit::systemFont(true), Qt::AlignRight);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setGeometry(20, 39, 440, 20);
    ProgressBar->setTextVisible(false);
    MsgLabel = label(this, QRect(20, 64, 440, 20), DialogKit::smallSystemFont(), Qt::AlignHCenter);
    MsgLabel->setText(QStringLiteral("Press ESC key to cancel current operation."));
    MsgLabel->setVisible(!hideHint);

    BarTimer = new QTimer(this);
    BarTimer->setInterval(800);
    connect(BarTimer, &QTimer::timeout, this, [this] { BarTimer_Action(); });
    showOnBar();
    SetMessage(message);
}

void WProgress::SetMessage(const QString& text) {
    MsgField->setText(text);
    MsgField->update();
}

void WProgress::SetSecondaryMessage(const QString& text) {
    // The counter is tested before it is raised, so the very first call passes with 0 and shows
    // its text at once.
    if (mCounter % 500 == 0) {
        MsgField2->setText(text);
        MsgField2->update();
    }
    ++mCounter;
}

void WProgress::SetProgressMaxValue(qint64 maximum) {
    // The value last copied is kept, so a new maximum rescales it until the next tick brings the
    // current ProgressValue.
    mBarMaximum = maximum;
    showOnBar();
    BarTimer->start();
}

void WProgress::BarTimer_Action() {
    if (mBarValue != ProgressValue) {
        mBarValue = ProgressValue;
        showOnBar();
        ProgressBar->repaint();
    }
    // Tested after the copy, so the final value is drawn before the timer stops. If the work goes
    // on past this point, only another SetProgressMaxValue restarts the ticks.
    if (mBarMaximum <= ProgressValue) BarTimer->stop();
}

// The bar in int steps: a maximum above int's range is scaled down, and a maximum of 0
// shows an empty bar (Qt's range 0..0 would be its busy animation).
void WProgress::showOnBar() {
    if (mBarMaximum <= 0) {
        ProgressBar->setRange(0, 1);
        ProgressBar->setValue(0);
        return;
    }
    // For a maximum of 4294967296 the scale is 0.25: a value of 2147483648 becomes 536870912 of
    // 1073741824, still half. A maximum of 200 keeps scale 1.
    const double scale = mBarMaximum > kBarSteps ? double(kBarSteps) / double(mBarMaximum) : 1.0;
    // A value past the maximum shows a full bar and a negative one an empty bar; QProgressBar
    // ignores values outside its range.
    const qint64 value = std::clamp<qint64>(mBarValue, 0, mBarMaximum);
    ProgressBar->setRange(0, int(double(mBarMaximum) * scale));
    ProgressBar->setValue(int(double(value) * scale));
}

// Defined here because deleting the KeyPressWatch needs its full type, which the header only
// declares.
WProgress::~WProgress() = default;

bool WProgress::CheckAbort() { return mEscape->take(); }

void WProgress::ShowWithin(QWidget* parent) {
    // Passing the flags keeps this a window; setParent without them would embed it in the parent.
    // Reparenting also hides it, so show() has to follow.
    if (parent && parent != parentWidget()) setParent(parent, windowFlags());
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    show();
}

void WProgress::ShowOver(QWidget* parent) {
    if (parent && parent != parentWidget()) setParent(parent, windowFlags());
    setWindowModality(Qt::NonModal);
    show();
}

void WProgress::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject on Escape and hide the window while the work still runs.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

#include "moc_WProgress.cpp"
