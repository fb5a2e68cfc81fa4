#pragma once
// Helpers of the source list tests: a list that shows its internal state, nodes with
// icons, and a recorder of the owner events.

#include "controls/sourcelist/SourceList.h"

#include <QPixmap>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "{" << l.join(", ").toStdString() << "}"; }
inline void PrintTo(const SourceListItemPtr& n, std::ostream* os) {
    *os << (n ? "node " + n->Name.toStdString() : std::string("nil"));
}

class TestableSourceList : public SourceList {
public:
    using SourceList::SourceList;
    using SourceList::EjectIcon;
    using SourceList::mHasFocus;
    using SourceList::mItemBeingDragged;
    using SourceList::ItemUnderMouse;
    using SourceList::mLastRowInvalidated;
    using SourceList::mMouseX;
    using SourceList::mMouseY;
    using SourceList::mRoot;
    using SourceList::RowNumberOfItem;
    using SourceList::Event_DragReorderRows;
    using SourceList::Event_DragRow;
    using SourceList::Event_Change;
    using SourceList::Event_MouseMove;

    // Every row's text, top to bottom.
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < ListCount(); ++i) out << Cell(i);
        return out;
    }
};

inline QPixmap testIcon(int w = 16, int h = 16, QColor c = QColor(0x40, 0x70, 0xB0)) {
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

// A node with a name and an icon, as owners make them.
inline SourceListItemPtr makeItem(const QString& name, qint64 badge = 0) {
    auto item = std::make_shared<SourceListItem>();
    item->Name = name;
    item->Icon = testIcon();
    item->BadgeCount = badge;
    return item;
}

// Records owner events as short lines: "SelectedItem A", "NoSelection", ...
struct EventLog {
    QStringList lines;

    void attach(SourceList& list) {
        auto named = [this](const char* event) {
            return [this, event](const SourceListItemPtr& item) {
                lines << QString::fromLatin1(event) + QLatin1Char(' ') +
                             (item ? item->Name : QStringLiteral("nil"));
            };
        };
        list.ClickedButton = named("ClickedButton");
        list.ClickedEjectButton = named("ClickedEjectButton");
        list.CollapsedItem = named("CollapsedItem");
        list.ContextualClickedItem = named("ContextualClickedItem");
        list.DoubleClickedItem = named("DoubleClickedItem");
        list.DraggingItem = named("DraggingItem");
        list.ExpandedItem = named("ExpandedItem");
        list.SelectedItem = named("SelectedItem");
        list.NoSelection = [this] { lines << QStringLiteral("NoSelection"); };
    }
    // Focus and pointer events come from the window system too, so only tests that ask see them.
    void attachFocusAndPointer(SourceList& list) {
        list.GotFocus = [this] { lines << QStringLiteral("GotFocus"); };
        list.LostFocus = [this] { lines << QStringLiteral("LostFocus"); };
        list.MouseEnter = [this] { lines << QStringLiteral("MouseEnter"); };
        list.MouseExit = [this] { lines << QStringLiteral("MouseExit"); };
    }
    QStringList take() {
        QStringList out = lines;
        lines.clear();
        return out;
    }
};
