#pragma once
// WProgress: the small window that long work shows while it runs on the event-loop thread.
// It shows a stage message, a running count at the right end of that line, a progress bar
// and the hint "Press ESC key to cancel current operation.". The work asks CheckAbort
// after each unit whether Escape was pressed since it last asked (or since the window was
// made), and decides itself what stopping means. A press read from the key events, not
// only the key's state now: a short tap while the work held the event loop is not lost.
//
// States: the bar stays at 0 until SetProgressMaxValue sets a maximum; that starts the
// 800 ms timer, whose ticks copy ProgressValue to the bar and stop once ProgressValue has
// reached the maximum. A maximum of 0 shows an empty bar (never Qt's busy animation).
//
// The count line changes only on the 1st, 501st, 1001st... call of SetSecondaryMessage:
// the other calls cost an integer test. Closing with the close box is never refused and
// tells the work nothing; the calls stay safe on a closed window.

#include <QDialog>
#include <QString>
#include <memory>

class KeyPressWatch;
class QLabel;
class QProgressBar;
class QTimer;

class WProgress : public QDialog {
    Q_OBJECT

public:
    // message: the title (for good) and the first stage message; hideHint hides the hint.
    WProgress(const QString& message, bool hideHint, QWidget* parent = nullptr);
    ~WProgress() override;

    void SetMessage(const QString& text);
    void SetSecondaryMessage(const QString& text);
    void SetProgressMaxValue(qint64 maximum);
    // Runs pending events (key presses and repaints among them), then answers whether
    // Escape was pressed since the previous call (the first: since the window was made) or
    // is held down now.
    bool CheckAbort();
    // Shows the window over parent (or over the whole application without one), without
    // blocking: the caller goes on with its work.
    void ShowWithin(QWidget* parent);
    // Shows the window over parent blocking no window: the caller holds parent's input back.
    void ShowOver(QWidget* parent);

    qint64 ProgressValue = 0;

    QLabel* MsgField = nullptr;
    QLabel* MsgField2 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* MsgLabel = nullptr;
    QTimer* BarTimer = nullptr;

    void BarTimer_Action();
    qint64 counter() const { return mCounter; }
    qint64 barValue() const { return mBarValue; }
    qint64 barMaximum() const { return mBarMaximum; }

protected:
    // Escape is the work's to read (CheckAbort): it does not close the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showOnBar();

    qint64 mCounter = 0;
    qint64 mBarValue = 0;
    qint64 mBarMaximum = 0;
    std::unique_ptr<KeyPressWatch> mEscape;
};
