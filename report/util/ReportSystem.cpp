/*
 * Reads and writes the clipboard, screen resolution, environment and mouse cursor through Qt. Two
 * pieces of state outlive a call: the resolution, kept in ReportRun, and the file-local record of
 * the application-wide cursor. The wait cursor and the application-wide cursor share Qt's one
 * override stack, so the App_ functions compare their record with the stack before they rely on
 * it.
 */
#include "report/util/ReportSystem.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "report/util/ReportRun.h"

namespace ReportSystem {

void Clipboard_Init() {}

QString Clipboard_ReadText() {
    Clipboard_Init();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void Clipboard_WriteText(const QString& text) {
    Clipboard_Init();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

// The reference writes straight into the ReportRun field, where a negative value means not read
// yet.
qint64 System_Screen_DPI() {
    qint64& dpi = ReportRun::instance().screenDpi;
    if (dpi >= 0) return dpi;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double logical = screen->logicalDotsPerInch();
        if (std::isfinite(logical)) dpi = qint64(std::lround(logical));
    }
    // Catches a missing screen (still negative), a resolution that is not finite and one that
    // rounds to 0; 95.6 rounds to 96 above.
    if (dpi < 1) dpi = 96;
    return dpi;
}

// Fields count from 0, so "a|b|c" gives "b" and "a|" gives an empty text.
QString System_Text(const QString& text) {
    if (!text.contains(u'|')) return text;
    return text.section(u'|', 1, 1);
}

QString User_Name() {
    QString name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty()) name = qEnvironmentVariable("USER");
    return name;
}

void WaitCursor_Start() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

// Each restore pops one entry, so the loop runs until the stack is empty, which also removes an
// App_SetCursor entry.
void WaitCursor_Stop() {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

namespace {
// Whether the one application-wide cursor is on Qt's override stack, and which.
bool gAppCursorHeld = false;
Qt::CursorShape gAppCursorShape = Qt::ArrowCursor;
// Also false before any application object exists, since casting null gives null.
bool guiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

void App_SetCursor(Qt::CursorShape shape) {
    if (!guiApplication()) return;
    // WaitCursor_Stop may have emptied the stack under us.
    if (gAppCursorHeld && !QGuiApplication::overrideCursor()) gAppCursorHeld = false;
    if (gAppCursorHeld) {
        if (gAppCursorShape != shape) QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        gAppCursorHeld = true;
    }
    gAppCursorShape = shape;
}

void App_ClearCursor() {
    if (!guiApplication()) return;
    if (gAppCursorHeld && QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    gAppCursorHeld = false;
    gAppCursorShape = Qt::ArrowCursor;
}

Qt::CursorShape App_Cursor() { return gAppCursorHeld ? gAppCursorShape : Qt::ArrowCursor; }
bool App_CursorSet() { return gAppCursorHeld; }

}  // namespace ReportSystem
