#pragma once
// A strip of column headings placed directly above a multi-column list at the list's left
// edge: heading i starts 6 pixels right of the left edge of the list's column i, with a
// two-tone separator at every column boundary but the last, all in an embossed look, in
// a one-pixel frame. The widths come from the list at every paint, so the headings follow
// its columns (not its horizontal scroll). Without a list the headings stand 4 pixels
// apart, which with one heading makes a plain title strip; so do headings beyond the
// list's last column.

#include "controls/chrome/ChromeCanvas.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemView;

class HeaderListBox : public ChromeCanvas {
public:
    explicit HeaderListBox(QWidget* parent = nullptr) : ChromeCanvas(parent) {}

    // Forgets the list and the headings; repaints at once when asked.
    void Reset(bool repaintNow);
    // Headings from a comma-separated text, each field exactly as it stands; list may be
    // none. Repaints at once.
    void SetHeader(const QString& names, QAbstractItemView* list);

    // The list's current width of column i, or -1 when it has no such column.
    int columnWidth(int i) const;

    std::function<void()> Open;

    QPointer<QAbstractItemView> mList;
    QStringList mNames;
    qint64 Tag = 0;
    QString Tag2;

protected:
    void Event_Open() override;
    void Event_Paint(QPainter& g) override;
};
