#pragma once
// The start wizard's icon: the program's picture scaled to the canvas and a drop target for
// files. While a drag that carries a file is over it, a blue frame of two pixels runs along
// its edge. No drag is refused; dropping hands the dragged files (local paths, in the
// drag's order) to DropObject, and a drop without a file does nothing.

#include <QStringList>
#include <QWidget>
#include <functional>

class QMimeData;

class WizardIconCanvas : public QWidget {
public:
    explicit WizardIconCanvas(QWidget* parent = nullptr);

    std::function<void(const QStringList& files)> DropObject;

    bool dragOver() const { return mDragOver; }
    // The local files a drag carries, in its order.
    static QStringList filesOf(const QMimeData* data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDragOver(bool on);
    bool mDragOver = false;
};
