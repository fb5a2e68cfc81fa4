#pragma once
// What the maintenance commands start in folders beside them: the import window for
// delimited text. The program's top sets each hook once the folder that answers it exists;
// a command whose hook is unset says so in the status line.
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
};
