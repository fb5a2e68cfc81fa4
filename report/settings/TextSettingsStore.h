#pragma once
// TextSettingsStore: the settings store kept in a text (Stream) instead of a file. The text
// is read on the store's first access; Save rebuilds Stream from the whole store.
//
// Differences from the file store: an empty or blank text reads as false; with WindowsANSI
// the text is cut at CR LF only, after trailing white space of the whole text goes, and
// written with CR LF between lines and none after the last; every section gets a header
// ("[]" for the empty name); items with an empty value are written "key="; defaults that
// reads recorded (tag 3) are written too; the store is always writable. A text is refused
// on the same bounds as a file (LoadError says why).

#include <QString>
#include <QStringList>

#include "report/settings/SettingsStore.h"

class TextSettingsStore : public SettingsStore {
public:
    QString Stream;

    bool IsWritable() override { return true; }

protected:
    bool Item_Init() override;
    qint64 Item_SaveAll() override;
    QString ArrayString_Text(const QStringList& lines) const;
    bool Stream_Load(const QString& text);
};
