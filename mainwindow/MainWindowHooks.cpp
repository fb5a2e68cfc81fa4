#include "mainwindow/MainWindowHooks.h"

MainWindowHooks& MainWindowHooks::instance() {
    static MainWindowHooks hooks;
    return hooks;
}
