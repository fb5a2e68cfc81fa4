/*
 * A widget that starts hidden and takes no focus by Tab or click.
 */
#include "mainwindow/controls/PopOverPlaceholder.h"

PopOverPlaceholder::PopOverPlaceholder(QWidget* parent) : QWidget(parent) {
    setVisible(false);
    setFocusPolicy(Qt::NoFocus);
}

void PopOverPlaceholder::HidePopOver() { hide(); }
