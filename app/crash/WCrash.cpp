/*
 * Collects the user's note and e-mail address, adds version data and posts them as a feedback or
 * crash report. SetInfo fills the text and sets mIsCrash, which later picks the subject and
 * decides whether ending the window also ends the program. Send hands the form to Sender, and the
 * answer comes back through Sender_Finished: delivery leads to finish, anything else to
 * offerReport, where the user can save or copy the report. Closing the window drops a post that is
 * still running.
 */
#include "app/crash/WCrash.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/core/App.h"
#include "app/core/StartUp.h"
#include "app/crash/CrashPictures.h"
#include "app/crash/ProgressWheel.h"
#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WFatalError.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "controls/chrome/PushButtonFixed.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"

namespace {
const QString kCrashEol = QStringLiteral("\n");
// Its length, the trailing space included, enters the caret position in SetInfo.
const QString kHeader = QStringLiteral("== Please insert your note/description here == ");

QLabel* crashLabel(QWidget* parent, const QString& text, const QRect& r, const QFont& font) {
    return DialogKit::label(parent, text, r, font, Qt::AlignLeft | Qt::AlignTop);
}
}  // namespace

WCrash::WCrash(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Feedback"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    resize(508, 418);
    setMinimumSize(500, 360);
    // Both ways of ending after a crash, finish and Event_CancelClose, go through this member, so
    // what quitting means is set in one place.
    QuitApplication = [] { QCoreApplication::quit(); };
    // The widgets must exist before the connects below use the buttons.
    layOut();
    Sender = new ReportSender(this);
    Sender->Finished = [this](ReportSender::Outcome outcome, const QString& reason) { Sender_Finished(outcome, reason); };
    connect(SendButton, &QPushButton::clicked, this, [this] { SendButton_Action(); });
    connect(CheckVersionButton, &QPushButton::clicked, this, [this] { CheckVersionButton_Action(); });
    DialogKit::centreOnScreen(this);
}

WCrash::~WCrash() = default;

void WCrash::layOut() {
    // Positions are for the 508 by 418 window set in the constructor. The right-hand widgets share
    // an edge at x = 489: 20 + 469 for InfoField, 359 + 130 for SendButton, 473 + 16 for the
    // wheel. A change to one of them breaks the line unless the others follow.
    ErrorCanvas = new PaintCanvas(this);
    ErrorCanvas->setGeometry(0, 0, 508, 22);
    // The width is read at each paint, so the stripe is drawn for the canvas's present width.
    ErrorCanvas->Paint = [this](QPainter& g) { WFatalError::ErrorCanvas_Paint(g, ErrorCanvas->width()); };
    BugIconCanvas = new PaintCanvas(this);
    BugIconCanvas->setGeometry(20, 35, 50, 54);
    BugIconCanvas->Paint = [this](QPainter& g) {
        // The picture is chosen at each paint for the present pixel ratio, so a move to a screen
        // of another density can switch between the plain and the "@2x" form.
        g.drawPixmap(0, 0, CrashPictures::LoadFor(QStringLiteral("bug48"), BugIconCanvas->devicePixelRatioF()));
    };

    IntroLabel = crashLabel(this,
                            QStringLiteral("Use this form to submit feedback, crash reports or unexpected issues "
                                           // the maker's name as the crash window shows it
                                           "directly to the Orvane development team."),
                            QRect(82, 34, 407, 55), DialogKit::systemFont(true));
    IntroLabel->setWordWrap(true);
    InfoFieldLabel = crashLabel(this, QStringLiteral("Please describe the issue or write your feedback here:"),
                                QRect(20, 100, 433, 20), DialogKit::smallSystemFont());
    SendingWheel = new ProgressWheel(this);
    SendingWheel->setGeometry(473, 100, 16, 16);
    SendingWheel->setVisible(false);

    InfoField = new QPlainTextEdit(this);
    InfoField->setFont(DialogKit::smallSystemFont());
    InfoField->setGeometry(20, 125, 469, 196);
    InfoField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    InfoField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InfoField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would put a tab character into the text and the tab order below could not
    // be followed from here.
    InfoField->setTabChangesFocus(true);

    EMailLabel = crashLabel(this, QStringLiteral("E-mail address:"), QRect(20, 333, 108, 20), DialogKit::systemFont());
    EMailField = new QLineEdit(this);
    EMailField->setFont(DialogKit::smallSystemFont());
    EMailField->setGeometry(131, 334, 358, 22);

    ButtonsSeparator = DialogKit::separator(this, QRect(20, 365, 469, 1));
    CheckVersionButton = DialogKit::fixedButton(this, QStringLiteral("Check New Version"), QRect(20, 378, 148, 20));
    SendButton = DialogKit::fixedButton(this, QStringLiteral("Send Report"), QRect(359, 378, 130, 20));
    // Enter in the e-mail field presses this button; in InfoField it starts a new line.
    SendButton->setDefault(true);
    // Each call places its second widget right after its first, so the chain is built from front
    // to back.
    setTabOrder(InfoField, SendButton);
    setTabOrder(SendButton, CheckVersionButton);
    setTabOrder(CheckVersionButton, EMailField);

    using E = EdgeLocks;
    mLocks = new EdgeLocks(this);
    // Widgets above the text name Top and those below it name Bottom; InfoField alone names both.
    mLocks->lock(ErrorCanvas, E::Left | E::Top | E::Right);
    mLocks->lock(BugIconCanvas, E::Left | E::Top);
    mLocks->lock(IntroLabel, E::Left | E::Top | E::Right);
    mLocks->lock(InfoFieldLabel, E::Left | E::Top);
    mLocks->lock(SendingWheel, E::Right | E::Top);
    mLocks->lock(InfoField, E::Left | E::Top | E::Right | E::Bottom);
    mLocks->lock(EMailLabel, E::Left | E::Bottom);
    mLocks->lock(EMailField, E::Left | E::Right | E::Bottom);
    mLocks->lock(ButtonsSeparator, E::Left | E::Right | E::Bottom);
    mLocks->lock(CheckVersionButton, E::Left | E::Bottom);
    mLocks->lock(SendButton, E::Right | E::Bottom);
}

// ---- filling -------------------------------------------------------------------------------

QString WCrash::VersionBlock() {
    // Each entry ends with a line end, so the extra one that SetInfo adds makes an empty line
    // before the text. The last value is a constant written here, while the others are asked for
    // at each call.
    return QStringLiteral("Tabloria Version: ") + Utils::AppVersion() + kCrashEol + QStringLiteral("Build Date: ") +
           StartUp::ShortBuildDate() + kCrashEol + QStringLiteral("Platform: ") + Utils::Platform() + kCrashEol +
           QStringLiteral("AppStore Edition: ") + Pref::AppStoreEditionString() + kCrashEol +
           QStringLiteral("FT Version: ") + QStringLiteral("3.1.8") + kCrashEol;
}

void WCrash::SetInfo(const QString& text, bool isCrash) {
    mIsCrash = isCrash;
    // the maker's name as the crash window shows it
    InfoField->setPlainText(kHeader + kCrashEol.repeated(4) + QStringLiteral("== Information to send to Orvane ==") + kCrashEol +
                            VersionBlock() + kCrashEol + text);
    // Four line ends after the header make three empty lines, and the caret goes to the middle
    // one. The header has 47 characters, so the position is 47 + 2 = 49. A change to the number of
    // line ends above has to be matched here.
    QTextCursor caret = InfoField->textCursor();
    caret.setPosition(int(kHeader.size() + 2 * kCrashEol.size()));
    InfoField->setTextCursor(caret);
    InfoField->setFocus();
}

// ---- sending -------------------------------------------------------------------------------

QString WCrash::Subject() const {
    return (mIsCrash ? QStringLiteral("Crash report for Tabloria version ")
                     : QStringLiteral("Bug report for Tabloria version ")) +
           StartUp::ShortVersion();
}

QString WCrash::Message() const {
    return InfoField->toPlainText() + kCrashEol + kCrashEol + QStringLiteral("Email address: ") + EMailField->text();
}

// The single text used for saving and copying; the post sends subject and message as separate form
// fields instead.
QString WCrash::ReportText() const { return Subject() + kCrashEol + kCrashEol + Message() + kCrashEol; }

void WCrash::SendButton_Action() {
    // Checked before anything is disabled, so this return leaves the form ready for another click.
    if (EMailField->text().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral(
            "Please enter your email address so that we can ask you for more details about the bug if we need them."));
        return;
    }
    // Off until Sender_Finished, since another Send would drop the post still running.
    SendButton->setEnabled(false);
    SendingWheel->setVisible(true);
    // An unset report server needs no check here: On then gives an empty address, and Send reports
    // NotConfigured through Sender_Finished like other outcomes.
    Sender->Send(ReportEndpoints::On(ReportEndpoints::ReportServer(), ReportEndpoints::kReportPath),
                 {{QStringLiteral("subject"), Subject()}, {QStringLiteral("message"), Message()}});
}

void WCrash::Sender_Finished(ReportSender::Outcome outcome, const QString& reason) {
    SendingWheel->setVisible(false);
    if (outcome == ReportSender::Outcome::Delivered) {
        Dialogs::ShowMessage(QStringLiteral("Thanks a lot for your feedback!"));
        finish();
        return;
    }
    // Enabled before the dialog opens, so that Cancel, Copy or a failed save leaves the form ready
    // for another try.
    SendButton->setEnabled(true);
    switch (offerReport(outcome, reason)) {
    case Kept::Saved: finish(); break;
    case Kept::Copied: showCopied(); break;  // quitting now would take the clipboard's text along
    case Kept::Nothing: break;
    }
}

void WCrash::showCopied() {
    // The hint takes over the label above the text field, and nothing here changes it back, not
    // even a later attempt to send.
    InfoFieldLabel->setText(QStringLiteral("The report is on the clipboard: paste it before you quit."));
    InfoFieldLabel->setFont(DialogKit::smallSystemFont(true));
}

WCrash::Kept WCrash::offerReport(ReportSender::Outcome outcome, const QString& reason) {
    MessageBoxRequest r;
    r.title = windowTitle();
    r.icon = MessageBoxRequest::Warning;
    r.text = outcome == ReportSender::Outcome::NotConfigured
                 ? QStringLiteral("The report was not sent: no report server is set.")
                 : QStringLiteral("The report could not be sent.");
    // The reason is left out for NotConfigured because r.text already gives it.
    r.explanation = (outcome == ReportSender::Outcome::NotConfigured ? QString() : reason + u' ') +
                    QStringLiteral("You can save the report as a text file or copy it, and send it yourself.");
    r.buttons = {QStringLiteral("Save As..."), QStringLiteral("Copy"), QStringLiteral("Cancel")};
    r.defaultButton = 0;
    r.cancelButton = 2;
    // The answer is an index into r.buttons, so the cases must follow the order of that list.
    // Cancel (2) and any other value end in default.
    switch (UiService::instance().messageBox(this, r)) {
    case 0:
        return saveReport() ? Kept::Saved : Kept::Nothing;
    case 1:
        QGuiApplication::clipboard()->setText(ReportText());
        return Kept::Copied;
    default:
        return Kept::Nothing;
    }
}

bool WCrash::saveReport() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    const QString path = UiService::instance().chooseSaveFile(this, QStringLiteral("Save Report"),
                                                              folder + QStringLiteral("/Tabloria Report.txt"),
                                                              QStringLiteral("Text files (*.txt);;All files (*)"));
    // A dismissed file dialog is no error: nothing is shown, and offerReport returns
    // Kept::Nothing, which keeps the window open.
    if (path.isEmpty()) return false;
    // An empty refusal means the path may be written. It is asked before the save starts, because
    // commit would replace the file at that path.
    if (const QString refusal = OpenDatabases::WriteRefusal(path); !refusal.isEmpty()) {
        Dialogs::ShowError(QStringLiteral("The report could not be saved."), refusal, this);
        return false;
    }
    QSaveFile file(path);  // a failure leaves an existing file as it was
    const QByteArray bytes = ReportText().toUtf8();
    // The order matters: commit puts the new file in place only after open succeeded and the whole
    // report was written, and it can fail itself, so its result counts too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Dialogs::ShowError(QStringLiteral("The report could not be saved."), file.errorString(), this);
        return false;
    }
    return true;
}

void WCrash::finish() {
    // The crash case does not call close(): closeEvent would then reach QuitApplication a second
    // time through Event_CancelClose.
    if (mIsCrash) {
        QuitApplication();
        return;
    }
    close();
}

void WCrash::CheckVersionButton_Action() {
    // With no App object there is nothing to ask, and the click does nothing.
    if (App::exists()) App::instance().CheckNewVersion();
}

// ---- closing -------------------------------------------------------------------------------

bool WCrash::Event_CancelClose(bool) {
    // Closing a crash window quits the program whether or not a report went out. A return of true
    // would make closeEvent refuse the close; false is returned in both cases.
    if (mIsCrash) QuitApplication();
    return false;
}

void WCrash::closeEvent(QCloseEvent* event) {
    if (Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    // Drops a running post and any queued outcome, so Sender_Finished cannot open a message box
    // for a window already closed.
    Sender->Abort();
    QDialog::closeEvent(event);
}

// Escape closes the window as the close box does (a dialog would only hide itself).
void WCrash::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Other keys go on to QDialog, which also turns Enter into a click on the default button.
    QDialog::keyPressEvent(event);
}

#include "moc_WCrash.cpp"
