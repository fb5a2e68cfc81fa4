/*
 * Plain text is drawn from the editor's XML by loading it into a real editor field and reading the
 * document back. The constructor lays out and configures the fields of a fixed-size window, then
 * opens the editor field; the conversion function builds such a window for each call.
 */
#include "formattedtext/FTConverterWindow.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTEditField.h"
#include "platform/EdgeLocks.h"

#include <QTextEdit>

FTConverterWindow::FTConverterWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // No close, minimise, maximise or full-screen buttons; never resized by the user.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("FT Converter"));
    // Qt treats a window with this attribute as usual but keeps it off the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    setFixedSize(300, 300);
    mLocks = new EdgeLocks(this);

    mTarget = new FTEditField(this);
    mTarget->setObjectName(QStringLiteral("Target"));
    mTarget->setGeometry(20, 14, 260, 103);
    mTarget->setDefaultFont(QStringLiteral("Arial"));
    mTarget->setDefaultFontSize(12);
    mTarget->setDefaultTabStop(0.5);
    mTarget->UndoLimit = 128;
    mTarget->AllowPictures = true;
    mTarget->ReadOnly = false;
    mTarget->Mode = 0;
    mTarget->SpellCheckWhileTyping = false;
    mTarget->defaultHyperLinkColor = Color(0, 0, 255);
    mTarget->defaultHyperLinkColorRollover = Color(255, 0, 0);
    mTarget->defaultHyperLinkColorVisited = Color(128, 0, 128);
    mTarget->defaultHyperLinkColorDisabled = Color(0, 0, 0);
    mLocks->lock(mTarget, true, true, true, true);

    mTargetTextArea = new QTextEdit(this);
    mTargetTextArea->setObjectName(QStringLiteral("TargetTextArea"));
    mTargetTextArea->setGeometry(100, 154, 100, 100);
    mTargetTextArea->setAcceptRichText(true);
    mLocks->lock(mTargetTextArea, true, true, false, false);

    // Opened last, after the defaults and limits above have been set.
    mTarget->open();
}

FTConverterWindow::~FTConverterWindow() = default;

namespace FTUtilities {

QString convertXMLToText(const QString& xml) {
    // A local object: the window and its child fields are destroyed on return and also when setXML
    // throws. Being a widget, it needs a running QApplication and the GUI thread.
    FTConverterWindow window;
    window.Target()->setXML(xml);
    return window.Target()->getDoc()->getText();
}

}  // namespace FTUtilities

#include "moc_FTConverterWindow.cpp"
