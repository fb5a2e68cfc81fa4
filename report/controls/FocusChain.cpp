/*
 * Moves the focus through the controls of one window. The walk first offers the successor a
 * control names, then collects the controls with a tab index, sorts them by their key and offers
 * them in turn. SetNextFocus_TryControl either refuses a candidate or gives the focus away, which
 * ends the walk. Tab pages matter twice: they are part of the key, and a candidate on another page
 * may have its page turned up first.
 */
#include "report/controls/FocusChain.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/KeyState.h"
#include "report/controls/ReportInterfaces.h"
#include "report/controls/ReportControls.h"

namespace ReportExtensions {

namespace {

// The tab widget whose page w is, or null.
QTabWidget* tabWidgetOfPage(const QWidget* w) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. A stack used on its own has no tab widget above it and gives null.
    QWidget* stack = w ? w->parentWidget() : nullptr;
    if (!qobject_cast<QStackedWidget*>(stack)) return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

// The number (from 1) of the tab page on which w lies, 0 for none.
int pageOf(const QWidget* w) {
    const QWidget* window = w ? w->window() : nullptr;
    for (const QWidget* a = w; a && a != window; a = a->parentWidget()) {
        // With nested tab widgets the innermost page counts. indexOf counts from 0, hence the + 1
        // that leaves 0 free for "no page".
        if (QTabWidget* tabs = tabWidgetOfPage(a)) return tabs->indexOf(const_cast<QWidget*>(a)) + 1;
    }
    return 0;
}

// The control that holds w: the nearest tab widget, group box or chain member above it.
QWidget* parentControl(const QWidget* w) {
    // The search starts above w and passes over a plain page widget, so a control lying directly
    // on a page answers the tab widget itself.
    const QWidget* window = w->window();
    for (QWidget* a = w->parentWidget(); a && a != window; a = a->parentWidget()) {
        if (qobject_cast<QTabWidget*>(a) || qobject_cast<QGroupBox*>(a) || ReportControls::HasTabIndex(a)) return a;
    }
    return nullptr;
}

// Hidden by itself or a container; a tab page that is not shown does not count.
bool isHiddenInWindow(const QWidget* w) {
    const QWidget* window = w->window();
    for (const QWidget* a = w; a && a != window; a = a->parentWidget()) {
        // Qt hides the pages that are not current. Without the exception their controls would
        // count as hidden, and the walk could never reach another page.
        if (a->isHidden() && !tabWidgetOfPage(a)) return true;
    }
    return false;
}

bool isSeparator(const QWidget* w) {
    const auto* frame = qobject_cast<const QFrame*>(w);
    // The exact class is compared because QLabel and other widgets also derive from QFrame.
    return frame && frame->metaObject() == &QFrame::staticMetaObject &&
           (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

void giveFocus(QWidget* w) {
    // Not the Tab reason: a line edit would select its whole text by itself.
    w->setFocus(Qt::OtherFocusReason);
}

void walk(QWidget* start, bool pressOK, bool selectText, bool enterStopsOnly) {
    // The named successor faces the same tests as any other candidate, and Shift does not affect
    // it. If it is refused, the sorted walk follows.
    if (auto* successor = dynamic_cast<NextFocusControl*>(start)) {
        if (QWidget* next = successor->GetNextFocusControl()) {
            if (SetNextFocus_TryControl(start, next, pressOK, selectText, enterStopsOnly)) return;
        }
    }
    QWidget* window = start ? start->window() : nullptr;
    if (!window) return;
    std::vector<std::pair<QString, QWidget*>> list;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children)
        if (ReportControls::HasTabIndex(child)) list.emplace_back(FocusKey(child), child);
    if (list.empty()) return;
    // Keys have a fixed width with leading zeros, so comparing text orders them by number:
    // 00010009 comes before 00010010.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Reversing after the stable sort also turns round controls with equal keys, so Shift retraces
    // the forward order exactly.
    if (KeyStateTracker::instance().isShiftDown()) std::reverse(list.begin(), list.end());

    // Stays -1 until the start control is met; a start control that is not in the list gets
    // neither round.
    qsizetype startPos = -1;
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i) {
        QWidget* control = list[size_t(i)].second;
        if (startPos >= 0) {
            if (SetNextFocus_TryControl(start, control, pressOK, selectText, enterStopsOnly)) return;
        } else if (control == start) {
            startPos = i;
        }
    }
    // Round again from the top, the start control included.
    if (startPos > 0) {
        for (qsizetype i = 0; i <= startPos; ++i)
            if (SetNextFocus_TryControl(start, list[size_t(i)].second, pressOK, selectText, enterStopsOnly)) return;
    }
}

}  // namespace

// Tab index 7 directly on the second page of an outermost tab widget gives 00020007. Inside a
// group box on that page the parent has page 2 as well, which gives 02020007 and sorts later.
QString FocusKey(QWidget* control) {
    const QWidget* parent = parentControl(control);
    return QStringLiteral("%1%2%3")
        .arg(parent ? pageOf(parent) : 0, 2, 10, QLatin1Char('0'))
        .arg(pageOf(control), 2, 10, QLatin1Char('0'))
        .arg(ReportControls::TabIndex(control), 4, 10, QLatin1Char('0'));
}

void SetNextFocus(QWidget* start, bool pressOK, bool selectText, bool enterStopsOnly) {
    try {
        walk(start, pressOK, selectText, enterStopsOnly);
    } catch (...) {
        // A failing step ends the walk; what happened before it stays.
    }
}

// Every refusal comes before any page turn, focus change or click, so after false the walk can
// simply go on.
bool SetNextFocus_TryControl(QWidget* start, QWidget* candidate, bool pressOK, bool selectText, bool enterStopsOnly) {
    if (!start || !candidate) return false;
    if (!candidate->isEnabled() || isHiddenInWindow(candidate)) return false;
    if (enterStopsOnly) {
        if (auto* stop = dynamic_cast<ReportEnterStop*>(candidate); stop && !stop->EnterStop) return false;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(candidate); radio && !radio->isChecked()) return false;
    if (qobject_cast<QLabel*>(candidate) || qobject_cast<QToolButton*>(candidate) || isSeparator(candidate)) return false;
    if (candidate->focusPolicy() == Qt::NoFocus) return false;
    if (qobject_cast<QStackedWidget*>(candidate) || qobject_cast<QTabWidget*>(candidate) ||
        qobject_cast<QGroupBox*>(candidate))
        return false;
    if (auto* button = qobject_cast<QPushButton*>(candidate)) {
        const QString name = button->objectName().toLower();
        if (pressOK && name == QLatin1String("btncancel")) {
            // Reaching Cancel with pressOK jumps to the OK button and clicks it. If the window has
            // no such push button, Cancel just takes the focus and is not clicked.
            if (auto* ok = qobject_cast<QPushButton*>(ReportControls::FindControl(button->window(), QStringLiteral("btnok")))) {
                giveFocus(ok);
                ok->click();
                return true;
            }
        }
        giveFocus(button);
        if (pressOK && name == QLatin1String("btnok")) button->click();
        return true;
    }
    const int page = pageOf(candidate);
    if (page != pageOf(start)) {
        // The page is turned before the focus is given, so that the candidate is showing by then;
        // pageOf counts from 1, setCurrentIndex from 0.
        if (auto* tabs = qobject_cast<QTabWidget*>(parentControl(candidate))) tabs->setCurrentIndex(page - 1);
    }
    SetFocus_TextEndOwnControls(candidate, selectText);
    return true;
}

void SetFocus_TextEndOwnControls(QWidget* control, bool selectAll) {
    if (!control) return;
    if (auto* text = dynamic_cast<ReportTextFocus*>(control)) text->FocusAtTextEnd(selectAll);
    giveFocus(control);
}

}  // namespace ReportExtensions
