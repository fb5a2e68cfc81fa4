#pragma once
// WFatalError: the window that tells the user about an error after which the program
// cannot go on. Dialogs::ShowFatalError makes it with a title and a message, runs it
// modally and ends the program when it closes.
//
// Layout: a red stripe over the top, the title and the cleaned message (Prettify) in a
// bold label, a separator, OK. The label grows (never shrinks) to fit the text, and the
// window grows with it, so the separator and the buttons keep their distance to the
// bottom edge. The window is not resizable otherwise.
//
// ReportButton is never shown; pressed anyway, it posts the error to the maker's web
// server (ReportEndpoints::WebServer) and closes the window when the post has ended,
// whatever its outcome.

#include <QDialog>
#include <QString>

class EdgeLocks;
class PaintCanvas;
class PushButtonFixed;
class QFrame;
class QLabel;
class QPainter;
class ReportSender;

class WFatalError : public QDialog {
    Q_OBJECT

public:
    WFatalError(const QString& title, const QString& message, QWidget* parent = nullptr);

    // Each line (split at the line end) trimmed and followed by a line end; lines holding
    // "#PROGRESS" in any case are left out.
    static QString Prettify(const QString& message);
    // Tiles the stripe picture across a canvas of that width, from x = 0.
    static void ErrorCanvas_Paint(QPainter& g, int canvasWidth);

    void OKButton_Action();
    void ReportButton_Action();

    // The message as given, before cleaning.
    QString mPrivate;

    PaintCanvas* ErrorCanvas = nullptr;
    QLabel* ErrorLabel = nullptr;
    QFrame* ButtonsSeparator = nullptr;
    PushButtonFixed* OKButton = nullptr;
    PushButtonFixed* ReportButton = nullptr;
    ReportSender* Sender = nullptr;

private:
    EdgeLocks* mLocks = nullptr;
};
