#pragma once
// The example Lua scripts the program carries as resources and writes into the scripts
// folder at the first start, in this order: "Count Records", "Hello World", "Lua Version".

#include <QList>
#include <QString>

namespace ExampleScripts {
struct Script {
    QString name;       // the script's name, as the Script menu lists it
    QString resource;   // the resource's name: name + ".lua"
};
const QList<Script>& all();
// The text of a resource, read as UTF-8; empty when there is none of that name.
QString text(const QString& resource);
}  // namespace ExampleScripts
