#pragma once
// WNote: the note editor ("Note Creator"): a name, a free text and whether the note opens
// with the database (kind 'StartupNote', else 'Note'). See WExtrasEditor.

#include "scripting/WExtrasEditor.h"

class WNote : public WExtrasEditor {
public:
    WNote(Database* database, const QString& rowid, QWidget* parent = nullptr);

    QCheckBox* StartupCheckbox = nullptr;

    bool Save();

protected:
    bool save() override { return Save(); }
};
