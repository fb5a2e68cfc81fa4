/*
 * Filters the application object's events through the preview for exactly this object's lifetime,
 * so the preview must outlive it.
 */
#include "report/preview/PreviewRunEscape.h"

#include <QCoreApplication>

#include "report/preview/PrintPreview.h"

PreviewRunEscape::PreviewRunEscape(PrintPreview& preview)
    : mPreview(preview), mOwnPresses(Qt::Key_Escape, preview.window()) {
    QCoreApplication::instance()->installEventFilter(&mPreview);
}

PreviewRunEscape::~PreviewRunEscape() { QCoreApplication::instance()->removeEventFilter(&mPreview); }
