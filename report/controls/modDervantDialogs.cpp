/*
 * Answers null on every call, as no stack is kept here.
 */
#include "report/controls/modDervantDialogs.h"

namespace modDervantDialogs {
QWidget* Dialog_GetFrontMostWindow() { return nullptr; }
}  // namespace modDervantDialogs
