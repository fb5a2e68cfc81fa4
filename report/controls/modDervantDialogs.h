#pragma once
// The report layer's stack of open modal dialogs. Until the preview's dialogs arrive the
// stack stays empty: nothing pushes onto it, so no dialog is front-most.

class QWidget;

namespace modDervantDialogs {
// The dialog on top of the stack, or null when the stack is empty.
QWidget* Dialog_GetFrontMostWindow();
}  // namespace modDervantDialogs
