#pragma once
// SettingsStore: the report layer's settings store. An ordered set of named sections, each a
// ListedValues of keyed items whose values are texts, read and written through typed
// accessors in the storage forms of ReportConvert.
//
// Addressing: a name "section=key=default" (section and key lower-cased, the default kept
// as written, further "=" belonging to it), or section, key and default given apart (the
// AsString_ByNames forms, taken exactly as passed).
//
// Item tags: 0 added unmarked, 1 added as a change, 2 changed, 3 a default a read
// remembered because the key was missing (not a change; the INI file writer leaves it out).
//
// Loading: Init runs the Item_Init hook once, on the first access (any section lookup,
// Section_Count, Section_Delete, an item or section added, a write, Save); Clear allows
// another. So a store is read, or refused, before anything is written from it. Subclasses attach a
// source through the hooks Item_Init, Item_Load, Item_Save, Item_SaveAll and IsWritable.
// Save answers -9 when not writable, -8 when nothing is modified, else Item_SaveAll's code.
// A store whose source was refused (LoadError not empty) is never written: what it holds is
// not what the source holds, so writing it would replace the source with a fraction of
// itself. Save answers -1 then, and LoadError still says why.
//
// The store catches nothing: an error in a hook or a list reaches the caller.

#include <QString>
#include <memory>
#include <optional>

#include "platform/Color.h"
#include "report/settings/ListedValues.h"
#include "report/util/ReportDate.h"

class QWidget;

class SettingsStore {
public:
    SettingsStore();
    virtual ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool AsBoolean(const QString& name);
    bool AsBoolean_ByNames(const QString& section, const QString& key, bool defaultValue);
    void SetAsBoolean(const QString& name, bool value);
    void SetAsBoolean_ByNames(const QString& section, const QString& key, bool value);
    Color AsColor(const QString& name);
    Color AsColor_ByNames(const QString& section, const QString& key, const Color& defaultValue);
    void SetAsColor(const QString& name, const Color& value);
    void SetAsColor_ByNames(const QString& section, const QString& key, const Color& value);
    ReportDate AsDateTime(const QString& name);
    std::optional<ReportDate> AsDateTime_ByNames(const QString& section, const QString& key,
                                                 const std::optional<ReportDate>& defaultValue);
    void SetAsDateTime(const QString& name, const std::optional<ReportDate>& value);
    void SetAsDateTime_ByNames(const QString& section, const QString& key, const std::optional<ReportDate>& value);
    double AsDouble(const QString& name);
    double AsDouble_ByNames(const QString& section, const QString& key, double defaultValue);
    void SetAsDouble(const QString& name, double value);
    void SetAsDouble_ByNames(const QString& section, const QString& key, double value);
    double AsFloat(const QString& name) { return AsDouble(name); }
    void SetAsFloat(const QString& name, double value) { SetAsDouble(name, value); }
    qint64 AsInteger(const QString& name);
    qint64 AsInteger_ByNames(const QString& section, const QString& key, qint64 defaultValue);
    void SetAsInteger(const QString& name, qint64 value);
    void SetAsInteger_ByNames(const QString& section, const QString& key, qint64 value);
    QString AsRTF(const QString& name);
    QString AsRTF_ByNames(const QString& section, const QString& key, const QString& defaultValue);
    void SetAsRTF(const QString& name, const QString& value);
    void SetAsRTF_ByNames(const QString& section, const QString& key, const QString& value);
    QString AsString(const QString& name);
    QString AsString_ByNames(const QString& section, const QString& key, const QString& defaultValue);
    void SetAsString(const QString& name, const QString& value);
    void SetAsString_ByNames(const QString& section, const QString& key, const QString& value);
    QString AsText(const QString& name);
    QString AsText_ByNames(const QString& section, const QString& key, const QString& defaultValue);
    void SetAsText(const QString& name, const QString& value);
    void SetAsText_ByNames(const QString& section, const QString& key, const QString& value);

    void Clear();
    void Copy(SettingsStore* source);
    QString DefaultValue(const QString& name) const;
    void Delete_ByNames(const QString& section, const QString& key);
    bool Exists(const QString& name);
    bool Exists_ByNames(const QString& section, const QString& key);
    void Init();
    virtual bool IsWritable();
    void Item_Add(const QString& section, const QString& key, const QString& value, bool mark);
    qint64 Save();

    std::shared_ptr<ListedValues> Section_Add(const QString& section);
    qint64 Section_Count();
    void Section_Delete(const QString& section);
    bool Section_Exists(const QString& section);
    std::shared_ptr<ListedValues> Section_Find(const QString& section);
    QString Section_Name(qint64 index) const;

    void WindowPos_Read(QWidget* window, const QString& name);
    void WindowPos_Save(QWidget* window, const QString& name);

    bool IsModified = false;
    bool WindowsANSI = false;

    // Why the store's source was not read (empty when it was, or when there was none to
    // read): a source too large, one that would take too much memory to hold, or a file
    // that exists but could not be opened. Also why Save refuses to write the store.
    QString LoadError() const { return mLoadError; }

protected:
    virtual bool Item_Init();
    virtual void Item_Load(const QString& section, const QString& key);
    virtual void Item_Save(const QString& section, const QString& key, const QString& value);
    virtual qint64 Item_SaveAll();

    // The sections: name -> ListedValues, in the order they were added.
    std::unique_ptr<NamedValues> mSections;
    // Set by a subclass's loader that refuses its source.
    QString mLoadError;

private:
    // The section the last lookup found, for the next lookup of the same name: a file's
    // items come section by section, and a form's reader asks each record several times.
    // Any change of the sections (add, delete, clear) forgets it.
    void forgetLastSection();
    QString mLastSectionName;
    std::shared_ptr<ListedValues> mLastSection;

    static bool Decode(const QString& name, QString& section, QString& key, QString& defaultValue);
    // The stored text of a key, or nothing when the section holds none.
    static std::optional<QString> storedText(const ListedValues& section, const QString& key);
    bool mInitDone = false;
};
