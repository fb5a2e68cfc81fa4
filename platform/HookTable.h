#pragma once
// Hook tables: where a lower folder must start something a higher one provides, it calls a
// std::function of a table that the program's top sets at start. Each table names its hooks
// (a forEach over name and member) so that the top can check it left none unset; HoldsOnly
// makes a hook added to a table without its name fail to compile.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>

namespace HookTable {

// Collects the names of the hooks it is shown that are unset, each prefixed by its table.
class Unset {
public:
    explicit Unset(const char* table) : mTable(QString::fromLatin1(table)) {}
    template <typename F>
    void operator()(const char* name, const F& hook) {
        if (!hook) names << mTable + QStringLiteral("::") + QString::fromLatin1(name);
    }
    QStringList names;

private:
    QString mTable;
};

// True when a table of `count` named hooks has no member besides them.
template <typename Table>
constexpr bool HoldsOnly(std::size_t count) {
    return sizeof(Table) == count * sizeof(std::function<void()>);
}

}  // namespace HookTable
