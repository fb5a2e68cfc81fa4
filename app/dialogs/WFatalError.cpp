/*
 * Shows an error in a window that is sized once, in the constructor, to fit its text. The controls
 * are placed and locked to their edges at the starting size, then the text is measured and the
 * label and window grow together before the size is fixed. The message is kept twice: cleaned in
 * the label for the user, and as given in mPrivate for the report. OK closes the window at once,
 * while a report closes it when the post ends.
 */
#include "app/dialogs/WFatalError.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include "app/core/StartUp.h"
#include "app/crash/CrashPictures.h"
#include "app/crash/ReportSender.h"
#include "app/dialogs/DialogKit.h"
#include "controls/chrome/PushButtonFixed.h"
#include "platform/EdgeLocks.h"
#include "platform/Text.h"

namespace {
const QString kMessageEol = QStringLiteral("\n");

PushButtonFixed* pushButton(QWidget* parent, const QString& caption, const QRect& r) {
    PushButtonFixed* b = DialogKit::fixedButton(parent, caption, r);
    b->setFont(DialogKit::smallSystemFont());
    return b;
}
}  // namespace

WFatalError::WFatalError(const QString& title, const QString& message, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Fatal Error"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    resize(445, 233);

    ErrorCanvas = new PaintCanvas(this);
    ErrorCanvas->setGeometry(0, 0, 445, 22);
    ErrorCanvas->Paint = [this](QPainter& g) { ErrorCanvas_Paint(g, ErrorCanvas->width()); };

    ErrorLabel = DialogKit::label(this, QString(), QRect(20, 34, 405, 131), DialogKit::smallSystemFont(true),
                                  Qt::AlignLeft | Qt::AlignTop);
    ErrorLabel->setWordWrap(true);

    ButtonsSeparator = DialogKit::separator(this, QRect(20, 177, 405, 4));

    OKButton = pushButton(this, QStringLiteral("OK"), QRect(345, 193, 80, 20));
    OKButton->setDefault(true);
    // the maker's name as the button shows it
    ReportButton = pushButton(this, QStringLiteral("Report to Orvane"), QRect(197, 193, 136, 20));
    ReportButton->setVisible(false);
    Sender = new ReportSender(this);

    // The locks are set while the controls stand at their places in the 445 by 233 window, before
    // anything grows. The label is not locked to the bottom, so its height changes only through
    // the code below.
    mLocks = new EdgeLocks(this);
    mLocks->lock(ErrorCanvas, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right);
    mLocks->lock(ErrorLabel, EdgeLocks::Left | EdgeLocks::Top);
    mLocks->lock(ButtonsSeparator, EdgeLocks::Left | EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(OKButton, EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(ReportButton, EdgeLocks::Right | EdgeLocks::Bottom);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
    connect(ReportButton, &QPushButton::clicked, this, [this] { ReportButton_Action(); });

    const QString text = title + kMessageEol + kMessageEol + Prettify(message);
    // The label grows to the wrapped text's height; the window grows by as much, and the
    // bottom-locked controls move down with its bottom edge.
    const int oldHeight = ErrorLabel->height();
    const QFontMetrics metrics(ErrorLabel->font(), ErrorLabel);
    // The rectangle is made so tall that only the label's width limits the text.
    const int needed =
        metrics.boundingRect(QRect(0, 0, ErrorLabel->width(), 1 << 20), Qt::TextWordWrap, text).height();
    // If the text needs 200 where the label has 131, both label and window grow by 69: the window
    // goes from 233 to 302 high, and the separator moves from 177 to 246.
    if (oldHeight < needed) {
        mLocks->setGeometry(ErrorLabel, QRect(ErrorLabel->pos(), QSize(ErrorLabel->width(), needed)));
        resize(width(), height() + needed - oldHeight);
        mLocks->apply();
    }
    // This has to follow the growth, as a fixed size set earlier would hold resize() to the old
    // height.
    setFixedSize(size());
    mPrivate = message;
    ErrorLabel->setText(text);
    DialogKit::centreOnScreen(this);
}

// "Disk full\n  #Progress 40\n" splits into three pieces: the first is kept, the second dropped,
// and the empty last one adds a line end of its own, giving "Disk full\n\n". Trimming also removes
// a carriage return left over from a "\r\n" line end.
QString WFatalError::Prettify(const QString& message) {
    QString result;
    for (const QString& line : message.split(kMessageEol)) {
        const QString trimmed = line.trimmed();
        if (Text::containsIgnoreCase(trimmed, QStringLiteral("#PROGRESS"))) continue;
        result += trimmed + kMessageEol;
    }
    return result;
}

void WFatalError::ErrorCanvas_Paint(QPainter& g, int canvasWidth) {
    const QPixmap tile = CrashPictures::Load(QStringLiteral("red_background.png"));
    // The step is in logical units: a tile 40 pixels wide at ratio 2 covers 20, so a canvas of 445
    // takes 23 tiles, the last one running past the edge.
    const int w = qRound(tile.width() / tile.devicePixelRatio());
    // A step of 0 would keep the loop below from ever ending.
    if (tile.isNull() || w <= 0) return;
    for (int x = 0; x < canvasWidth; x += w) g.drawPixmap(x, 0, tile);
}

void WFatalError::OKButton_Action() { close(); }

void WFatalError::ReportButton_Action() {
    // The label gives the title and the cleaned message; mPrivate adds the message as given, with
    // the "#PROGRESS" lines that the window leaves out.
    const QString body = QStringLiteral("Version: ") + StartUp::ShortVersion() + kMessageEol + ErrorLabel->text() + kMessageEol + mPrivate;
    // With both buttons off, neither can send a second report or close the window during the post.
    OKButton->setEnabled(false);
    ReportButton->setEnabled(false);
    // The outcome is not shown: the window only waits for the post to end.
    Sender->Finished = [this](ReportSender::Outcome, const QString&) { close(); };
    Sender->Send(ReportEndpoints::On(ReportEndpoints::WebServer(), ReportEndpoints::kReportPath),
                 {{QStringLiteral("subject"), QStringLiteral("Tabloria FatalError Report (version 4)")},
                  {QStringLiteral("message"), body}});
}

#include "moc_WFatalError.cpp"
