/*
 * Shows a new window without blocking the caller; the returned pointer dangles once that window
 * has closed and deleted itself.
 */
#include "transfer/TransferWindows.h"

namespace TransferWindows {

namespace {
template <typename Window>
Window* present(Window* window, QWidget* parent) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), because Qt ignores a modality change on a visible window.
    window->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
}  // namespace

WExport* showExport(QWidget* parent, WExport::Setup setup) {
    return present(new WExport(std::move(setup), parent), parent);
}

WImport* showImport(QWidget* parent, WImport::Setup setup) {
    return present(new WImport(std::move(setup), parent), parent);
}

}  // namespace TransferWindows
