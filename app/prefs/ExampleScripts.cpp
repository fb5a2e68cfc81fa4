#include "app/prefs/ExampleScripts.h"

#include <QFile>

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerExampleScripts() {
    static const bool done = [] {
        Q_INIT_RESOURCE(examplescripts);
        return true;
    }();
    (void)done;
}

namespace ExampleScripts {

const QList<Script>& all() {
    static const QList<Script> scripts = {
        {QStringLiteral("Count Records"), QStringLiteral("Count Records.lua")},
        {QStringLiteral("Hello World"), QStringLiteral("Hello World.lua")},
        {QStringLiteral("Lua Version"), QStringLiteral("Lua Version.lua")},
    };
    return scripts;
}

QString text(const QString& resource) {
    registerExampleScripts();
    QFile file(QStringLiteral(":/scripts/") + resource);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

}  // namespace ExampleScripts
