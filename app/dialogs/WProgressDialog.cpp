/*
 * Shows a stage message, a count and a bar for long work, and reports Escape to it. The
 * constructor lays out the widgets, centres the window and sets the first message; after that the
 * work calls the setters as it goes and asks CheckAbort whether to stop. The key watch starts with
 * the window, so it is in place before the first question.
 */
#include "app/dialogs/WProgressDialog.h"

#include <QLabel>
#include <QProgressBar>

#include "app/dialogs/DialogKit.h"
#include "platform/KeyState.h"

WProgressDialog::WProgressDialog(const QString& message, bool hideHint, QWidget* parent)
    : QDialog(parent), mEscape(std::make_unique<KeyPressWatch>(Qt::Key_Escape)) {
    setWindowTitle(message);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(480, 98);
    MsgField = DialogKit::label(this, QStringLiteral("Dumping database..."), QRect(20, 14, 365, 20),
                                DialogKit::systemFont(true), Qt::AlignLeft | Qt::AlignVCenter);
    MsgField2 = DialogKit::label(this, QString(), QRect(397, 14, 63, 20), DialogKit::systemFont(true),
                                 Qt::AlignRight | Qt::AlignVCenter);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setGeometry(20, 39, 440, 20);
    // A maximum of 0 would make Qt animate a busy bar: the bar stays empty instead.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    MsgLabel = DialogKit::label(this, QStringLiteral("Press ESC key to cancel current operation..."),
                                QRect(20, 64, 440, 20), DialogKit::smallSystemFont(), Qt::AlignCenter);
    if (hideHint) MsgLabel->setVisible(false);
    DialogKit::centreOnScreen(this);
    // Replaces the label's initial text, so the caller's message is both the title and the first
    // stage shown.
    SetMessage(message);
}

void WProgressDialog::SetMessage(const QString& text) {
    MsgField->setText(text);
    MsgField->update();
}

void WProgressDialog::SetSecondaryMessage(const QString& text) {
    // The 1st, 11th, 21st call and so on reach the label; the calls between only raise the
    // counter, so a last count may stay unshown.
    if (mCounter % 10 == 0) {
        MsgField2->setText(text);
        MsgField2->update();
    }
    ++mCounter;
}

// Destroying mEscape needs the full KeyPressWatch type, which is known in this file.
WProgressDialog::~WProgressDialog() = default;

// The answer comes from take() on the watch, so ask once per unit of work and act on that result.
bool WProgressDialog::CheckAbort() { return mEscape->take(); }
