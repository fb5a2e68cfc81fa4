#pragma once
// WCrash: the window through which the user sends a report to the maker, after a crash
// (crash mode: opened without being modal by the unhandled-error handler) or as feedback
// (feedback mode: run modally from the Help menu).
//
// SetInfo fills the text area once: a header line for the user's note, three empty lines,
// the information block (versions) and the given text; the caret starts on the middle
// empty line. Send refuses an empty e-mail field; otherwise it posts the subject and the
// whole text (plus the e-mail address) to the report server (ReportSender), with the Send
// button disabled and the wheel turning meanwhile.
//
// Outcome: only a delivered report is thanked for; then crash mode ends the program and
// feedback mode closes the window. A report that was not delivered (no report server set,
// or the post failed) is never lost without a choice: the window says so and offers to save
// the report as a text file or copy it. Saved, it goes on as after a delivery. Copied, the
// window stays open and says that the report is on the clipboard until the user closes it:
// on X11 the clipboard's text belongs to the program that put it there and, without a
// clipboard manager, leaves with it. Otherwise the user is back in the window with Send
// enabled. Closing the window (close box or Escape) ends the program in crash mode and
// never is refused.

#include <QDialog>
#include <QString>
#include <functional>

#include "app/crash/ReportSender.h"

class EdgeLocks;
class PaintCanvas;
class ProgressWheel;
class PushButtonFixed;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class WCrash : public QDialog {
    Q_OBJECT

public:
    explicit WCrash(QWidget* parent = nullptr);
    ~WCrash() override;

    void SetInfo(const QString& text, bool isCrash);
    void SendButton_Action();
    void CheckVersionButton_Action();
    // Always false: the window closes. In crash mode the program ends.
    bool Event_CancelClose(bool appQuitting);

    // The five lines of version data, each ending with a line end.
    static QString VersionBlock();
    // The form as Send posts it.
    QString Subject() const;
    QString Message() const;
    // The report as it is saved or copied: the subject, an empty line, the message.
    QString ReportText() const;

    bool mIsCrash = false;

    // Ends the program; QCoreApplication::quit by default.
    std::function<void()> QuitApplication;

    PaintCanvas* ErrorCanvas = nullptr;
    PaintCanvas* BugIconCanvas = nullptr;
    QLabel* IntroLabel = nullptr;
    QLabel* InfoFieldLabel = nullptr;
    ProgressWheel* SendingWheel = nullptr;
    QPlainTextEdit* InfoField = nullptr;
    QLabel* EMailLabel = nullptr;
    QLineEdit* EMailField = nullptr;
    QFrame* ButtonsSeparator = nullptr;
    PushButtonFixed* CheckVersionButton = nullptr;
    PushButtonFixed* SendButton = nullptr;
    ReportSender* Sender = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layOut();
    void Sender_Finished(ReportSender::Outcome outcome, const QString& reason);
    enum class Kept { Nothing, Saved, Copied };
    // Offers to save or copy an undelivered report.
    Kept offerReport(ReportSender::Outcome outcome, const QString& reason);
    // Says in the window that the report is on the clipboard.
    void showCopied();
    bool saveReport();
    // After the report reached the user or the maker: crash mode quits, feedback closes.
    void finish();

    EdgeLocks* mLocks = nullptr;
};
