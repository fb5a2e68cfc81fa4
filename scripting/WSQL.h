#pragma once
// WSQL: the editor of one saved query ("SQL Creator"), kind 'SQL'. Saving an existing one
// leaves its kind alone. See WExtrasEditor.

#include "scripting/WExtrasEditor.h"

class WSQL : public WExtrasEditor {
public:
    WSQL(Database* database, const QString& rowid, QWidget* parent = nullptr);

    QLabel* HintLabel = nullptr;

    bool SaveSQL();

protected:
    bool save() override { return SaveSQL(); }
};
