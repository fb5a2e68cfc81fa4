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
    : QWidget(&control, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ft(control) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbOption = new QListWidget(this);
    layout->addWidget(lbOption);
    lbOption->installEventFilter(this);
    connect(lbOption, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(lbOption->row(item)); });
    // A press anywhere but in the list closes it, also on a widget that takes no focus.
    qApp->installEventFilter(this);
}

void FTAutoCompleteWindow::Display(const QString& prefix, const QStringList& options) {
    lbOption->clear();
    lbOption->addItems(options);
    if (!options.isEmpty()) lbOption->setCurrentRow(0);
    m_sPrefix = prefix;
    const int rowHeight = std::max(lbOption->sizeHintForRow(0), 1);
    const int height = std::min(rowHeight * int(options.size()) + 4, std::max(m_ft.height(), 1));
    const QFontMetrics metrics(lbOption->font());
    int widest = 0;
    for (int i = 0; i < std::min<int>(int(options.size()), 100); ++i)
        widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(options[i]))));
    resize(std::clamp(widest, 150, 300), height);
}

void FTAutoCompleteWindow::choose(int row) {
    if (row < 0) row = lbOption->currentRow();
    if (row < 0 || row >= lbOption->count()) return;
    const QString text = lbOption->item(row)->text();
    const QString prefix = m_sPrefix;
    FormattedText& control = m_ft;
    control.hideAutoComplete();  // deletes this window later; locals only from here
    if (text.size() > prefix.size()) control.InsertTextWithUndo(text.mid(prefix.size()));
}

bool FTAutoCompleteWindow::handleKey(int key, const QString& text) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter: choose(); return true;
    case Qt::Key_Up: lbOption->setCurrentRow(std::max(0, lbOption->currentRow() - 1)); return true;
    case Qt::Key_Down: lbOption->setCurrentRow(std::min(lbOption->count() - 1, lbOption->currentRow() + 1)); return true;
    case Qt::Key_Escape: m_ft.hideAutoComplete(); return true;
    default: break;
    }
    QString key8 = text;
    if (key == Qt::Key_Backspace) key8 = QString(QChar(8));
    else if (key == Qt::Key_Delete) key8 = QString(QChar(127));
    if (key8.isEmpty()) return false;
    FormattedText& control = m_ft;
    if (!control.callKeyDown(key8)) return false;
    control.flushInput();
    control.updateAutoComplete();
    return true;
}

bool FTAutoCompleteWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::NonClientAreaMouseButtonPress) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && isVisible() && widget != this && !isAncestorOf(widget)) m_ft.hideAutoComplete();
        return false;
    }
    if (watched == lbOption && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        return handleKey(k->key(), k->text());
    }
    if (watched == lbOption && event->type() == QEvent::FocusOut) {
        auto* f = static_cast<QFocusEvent*>(event);
        if (f->reason() != Qt::PopupFocusReason) m_ft.hideAutoComplete();
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_FTAutoCompleteWindow.cpp"
