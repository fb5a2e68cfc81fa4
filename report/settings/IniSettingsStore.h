#pragma once
// IniSettingsStore: the settings store kept in an INI file (Windows-1252, lines ending in
// CR LF). The file is read on the store's first access and written whole by Save.
//
// Writing goes through a temporary file beside the target that replaces it on success
// (ReportExtensions::CreateBinaryFile_TryFiveTimes), so a failed save answers -1, keeps the old
// file and keeps IsModified. IsWritable reads permissions only (the folder's for a file
// not there yet); it never writes. A file over 64 MiB is not read, nor one whose lines
// would make the store hold more than IniText::kMaxHeldBytes, nor one that exists but cannot
// be opened: the store stays as it was, LoadError says why, and neither Save nor SaveWithAuth
// writes it over the file it did not read (-1).
//
// Item lines: "key=value"; a key with an empty value alone; defaults that reads recorded
// (tag 3) are left out. The section with the empty name has no header when it comes first
// and "[]" anywhere else.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "report/settings/SettingsStore.h"
#include "report/util/FolderItem.h"

class IniSettingsStore : public SettingsStore {
public:
    // The file's bytes being written, line by line (each line already ends with its line end).
    struct LineSink {
        QByteArray bytes;
    };

    const FolderItem& File() const { return mStoreFile; }
    // Binds the file; when it is missing, a lower-case or title-case name beside it that
    // exists is taken instead.
    void SetFile(const FolderItem& file);
    void SetFilename(const QString& path);
    void Load(const FolderItem& file = FolderItem());
    bool IsWritable() override;
    qint64 SaveWithAuth();

protected:
    bool Item_Init() override;
    qint64 Item_SaveAll() override;
    virtual bool File_Load(const FolderItem& file);
    virtual void Item_Save_WriteLine(LineSink& out, QStringView line);

private:
    qint64 Item_SaveAll_ToFile(const FolderItem& file);
    FolderItem mStoreFile;
    qint64 mIsWriteable = -1;
};
