#pragma once
// Anchoring of child widgets to their parent's edges, as every window lays itself out.
//
// A locked child keeps its distances to the locked edges of its parent: locked left and
// right it stretches with the parent's width, locked right only it moves with the right
// edge, neither it stays put (likewise for top and bottom). The distances are taken from
// a base: the child's geometry and the parent's size when it was locked. Code that moves
// or resizes a locked child at run time calls setGeometry (or rebase) so the new place
// becomes its base.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

class EdgeLocks : public QObject {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    explicit EdgeLocks(QWidget* parent);

    // Locks child (a child of the parent) to the given edges, taking its current geometry
    // as the base. Locking again replaces the edges.
    void lock(QWidget* child, bool left, bool top, bool right, bool bottom);
    void lock(QWidget* child, int edges);
    void unlock(QWidget* child);

    // Places child at r now and makes r its base for the parent's current size.
    void setGeometry(QWidget* child, const QRect& r);
    // Takes child's current geometry as its base.
    void rebase(QWidget* child);
    // Lays out every locked child for the parent's current size.
    void apply();

    // The geometry child gets for a parent of size s (pure; used by apply and tests).
    QRect geometryFor(const QWidget* child, const QSize& parentSize) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> child;
        int edges = Left | Top;
        QRect base;
        QSize parentBase;
    };
    Entry* find(const QWidget* child);
    const Entry* find(const QWidget* child) const;

    QPointer<QWidget> mParent;
    std::vector<Entry> mEntries;
};
