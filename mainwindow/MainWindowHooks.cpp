/*
 * Keeps the program's single set of hooks, made empty at the first call of instance().
 */
#include "mainwindow/MainWindowHooks.h"

#include "platform/HookTable.h"

static_assert(HookTable::HoldsOnly<MainWindowHooks>(MainWindowHooks::kHookCount),
              "every hook is named in forEach");

MainWindowHooks& MainWindowHooks::instance() {
    static MainWindowHooks hooks;
    return hooks;
}
