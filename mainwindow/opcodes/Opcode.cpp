#include "mainwindow/opcodes/Opcode.h"

#include <QFile>
#include <memory>

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerOpcodeResources() { Q_INIT_RESOURCE(opcodes); }

namespace {
std::unique_ptr<QHash<QString, QString>> gOpcodeDictionary;

void InitOpcodesDictionary() {
    registerOpcodeResources();
    gOpcodeDictionary = std::make_unique<QHash<QString, QString>>();
    QFile file(QStringLiteral(":/opcodes/opcodes.tsv"));
    if (!file.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0) continue;
        gOpcodeDictionary->insert(QString::fromLatin1(line.left(tab)), QString::fromLatin1(line.mid(tab + 1)));
    }
}
}  // namespace

namespace Opcode {

const QHash<QString, QString>& Table() {
    if (!gOpcodeDictionary) InitOpcodesDictionary();
    return *gOpcodeDictionary;
}

QString Desc(const QString& name) {
    const QHash<QString, QString>& table = Table();
    const auto it = table.constFind(name);
    return it == table.constEnd() ? QStringLiteral("N/A") : *it;
}

}  // namespace Opcode
