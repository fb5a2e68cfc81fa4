#pragma once
// What the maintenance commands start in folders beside them: the import window for
// delimited text. The program's top (wiring/Wiring.h) sets each hook at start; a command
// whose hook is unset throws NilObjectException naming it.
//
// Event-loop thread only.

#include <QString>
#include <functional>

#include "platform/TextEncoding.h"

class Database;
class QWidget;

struct MaintenanceHooks {
    // Opens the import window (not modal) within window, on its connection, for file read in
    // encoding. The log of the connection's statements is paused; the import window calls
    // resumeTrace when it is cancelled or its import is done.
    std::function<void(QWidget* window, Database* db, const QString& file, const TextEncoding& encoding,
                       std::function<void()> resumeTrace)>
        OpenImportWindow;

    static MaintenanceHooks& instance();

    // Each hook with its name, for the check that the program's top set them all.
    template <typename Visit>
    void forEach(Visit&& visit) const {
        visit("OpenImportWindow", OpenImportWindow);
    }
    static constexpr int kHookCount = 1;
};
