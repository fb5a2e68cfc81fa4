#pragma once
// How a designer or editor window is run for the Design panel (the hooks of
// MainWindowHooks.h): Window is a dialog with a public bool `result`, false after
// construction and set to true by its own save just before it hides itself. The window is
// shown modally within the main window (through UiService, so tests answer it in code),
// its result is read, and it is closed; a window closed or cancelled without a save
// answers false.

#include <QDialog>

#include "platform/UiService.h"

template <typename Window>
bool RunDesigner(QWidget& owner, Window& designer) {
    designer.setParent(&owner, designer.windowFlags() | Qt::Dialog);
    designer.setWindowModality(Qt::WindowModal);
    UiService::instance().runDialog(&designer);
    const bool result = designer.result;
    designer.close();
    return result;
}
