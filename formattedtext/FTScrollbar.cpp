#include "formattedtext/FTScrollbar.h"

#include "formattedtext/FormattedText.h"

#include <QStyle>

FTScrollbar::FTScrollbar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), mHorizontalScroll(orientation == Qt::Horizontal) {
    // The style's thickness until the owner sets another; the control sets the length.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QScrollBar::resize(mHorizontalScroll ? 100 : extent, mHorizontalScroll ? extent : 100);
    connect(this, &QScrollBar::valueChanged, this, [this](int) { Event_ValueChanged(); });
}

FTScrollbar::~FTScrollbar() { Event_Close(); }

void FTScrollbar::setTarget(FormattedText* editor) { mTarget = editor; }

void FTScrollbar::Event_Open() {
    mOpened = true;
    mHorizontalScroll = orientation() == Qt::Horizontal;
    if (Open) Open();
}

void FTScrollbar::Event_ValueChanged() {
    // A bar that no editor has bound yet only tells its owner.
    if (mTarget) {
        if (mHorizontalScroll) mTarget->hScroll(value());
        else mTarget->vScroll(value());
    }
    if (ValueChanged) ValueChanged();
}

void FTScrollbar::Event_Close() {
    if (Close) Close();
    Close = nullptr;
    mTarget = nullptr;
}

void FTScrollbar::showEvent(QShowEvent* event) {
    QScrollBar::showEvent(event);
    if (!mOpened) Event_Open();
}

#include "moc_FTScrollbar.cpp"
