/*
 * Shows completions in a floating list and writes the missing end of the chosen word into the
 * control. setOptions fills the list and keeps the prefix the options belong to; keys and clicks
 * then lead to choose, to a move of the selection or to the control's key engine. Closing goes
 * through the control's hideAutoComplete, since the control manages this window's life.
 */
#include "formattedtext/FTAutoCompleteWindow.h"

#include "formattedtext/FormattedText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

FTAutoCompleteWindow::FTAutoCompleteWindow(FormattedText& control)
    : QWidget(&control, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mControl(control) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mList = new QListWidget(this);
    layout->addWidget(mList);
    mList->installEventFilter(this);
    connect(mList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(mList->row(item)); });
    // A press anywhere but in the list closes it, also on a widget that takes no focus.
    qApp->installEventFilter(this);
}

void FTAutoCompleteWindow::setOptions(const QString& prefix, const QStringList& options) {
    mList->clear();
    mList->addItems(options);
    if (!options.isEmpty()) mList->setCurrentRow(0);
    mPrefix = prefix;
    // sizeHintForRow answers -1 when the list has no row, so the floor of 1 keeps the height
    // positive. Ten rows of 18 pixels ask for 184, cut to the control's height if that is less.
    const int rowHeight = std::max(mList->sizeHintForRow(0), 1);
    const int height = std::min(rowHeight * int(options.size()) + 4, std::max(mControl.height(), 1));
    const QFontMetrics metrics(mList->font());
    int widest = 0;
    for (int i = 0; i < std::min<int>(int(options.size()), 100); ++i)
        widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(options[i]))));
    resize(std::clamp(widest, 150, 300), height);
}

// A negative row stands for the current one; in an empty list that is -1 too, and nothing happens.
void FTAutoCompleteWindow::choose(int row) {
    if (row < 0) row = mList->currentRow();
    if (row < 0 || row >= mList->count()) return;
    const QString text = mList->item(row)->text();
    const QString prefix = mPrefix;
    FormattedText& control = mControl;
    control.hideAutoComplete();  // deletes this window later; locals only from here
    // Only the part after the prefix goes in, so the typed letters keep their case: prefix "SEL"
    // and option "select" insert "ect". An option no longer than the prefix only closes the list.
    if (text.size() > prefix.size()) control.insertTextWithUndo(text.mid(prefix.size()));
}

bool FTAutoCompleteWindow::handleKey(int key, const QString& text) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter: choose(); return true;
    case Qt::Key_Up: mList->setCurrentRow(std::max(0, mList->currentRow() - 1)); return true;
    case Qt::Key_Down: mList->setCurrentRow(std::min(mList->count() - 1, mList->currentRow() + 1)); return true;
    case Qt::Key_Escape: mControl.hideAutoComplete(); return true;
    default: break;
    }
    // The key engine takes characters, so the two deletion keys are passed as codes 8 and 127
    // whatever text the event carried.
    QString key8 = text;
    if (key == Qt::Key_Backspace) key8 = QString(QChar(8));
    else if (key == Qt::Key_Delete) key8 = QString(QChar(127));
    if (key8.isEmpty()) return false;
    FormattedText& control = mControl;
    if (!control.callKeyDown(key8)) return false;
    control.flushInput();
    control.updateAutoComplete();
    return true;
}

bool FTAutoCompleteWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::NonClientAreaMouseButtonPress) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        // The filter on the application sees presses for non-widget objects as well; the cast
        // skips those. Returning false lets the press still reach its target.
        if (widget && isVisible() && widget != this && !isAncestorOf(widget)) mControl.hideAutoComplete();
        return false;
    }
    if (watched == mList && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        return handleKey(k->key(), k->text());
    }
    if (watched == mList && event->type() == QEvent::FocusOut) {
        auto* f = static_cast<QFocusEvent*>(event);
        // A pop-up taking the focus, such as a context menu, leaves the list open.
        if (f->reason() != Qt::PopupFocusReason) mControl.hideAutoComplete();
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_FTAutoCompleteWindow.cpp"
