/*
 * Each call first adds its text line to calls, then answers from plain fields that a test sets
 * beforehand. Writing, deleting, listing and reading details share one map keyed by identifier, so
 * a later read or list gives back what a write left there. Reported field edits go into changes as
 * well, which keeps the values that the text line leaves out. The permission answers ignore the
 * identifier, and neither writing nor deleting consults them.
 */
#pragma once
// A store of saved input sets for the preview's tests: it keeps its sets in memory,
// answers permissions from its fields and writes down every call in order. The program
// attaches no store; this one stands for a host that does.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "report/preview/PreviewStore.h"
#include "report/settings/NamedValues.h"

class FakePreviewStore : public PreviewStore {
public:
    struct Set {
        QString caption;
        ReportDate date;
        bool privat = false;
        bool editable = false;
        bool showoptions = false;
    };
    // One reported change of a field.
    struct Change {
        qint64 page = 0;
        QString name;
        ReportValue newValue;
        ReportValue oldValue;
    };

    // The sets by identifier, listed in this order.
    std::map<qint64, Set> sets;
    // What OnStore_GetList puts into its selection argument (empty: leaves it).
    ReportValue selectionAnswer;
    // Makes OnStore_GetList answer a null pointer instead of an empty list. The selection argument
    // is still filled first.
    bool listIsNull = false;

    bool canCreateNew = true;
    bool canDelete = true;
    bool canEditElements = true;
    bool canEditPreferences = true;
    bool handlesEdit = false;   // OnStore_Edit answers this
    bool handlesNew = false;    // OnStore_New answers this
    QString captionAnswer;      // OnStore_GetCaption answers this
    qint64 nextId = 100;        // OnStore_Write gives a new set this id; 0: writes nothing

    std::vector<Change> changes;
    QStringList calls;

    bool OnStore_CanCreateNew(PrintPreview*) override {
        calls << QStringLiteral("CanCreateNew");
        return canCreateNew;
    }
    bool OnStore_CanDelete(PrintPreview*, const ReportValue& id) override {
        calls << QStringLiteral("CanDelete %1").arg(id.toText());
        return canDelete;
    }
    bool OnStore_CanEditElements(PrintPreview*, const ReportValue& key) override {
        calls << QStringLiteral("CanEditElements %1").arg(key.toText());
        return canEditElements;
    }
    bool OnStore_CanEditPreferences(PrintPreview*, const ReportValue& id) override {
        calls << QStringLiteral("CanEditPreferences %1").arg(id.toText());
        return canEditPreferences;
    }
    void OnStore_Delete(PrintPreview*, const ReportValue& id) override {
        calls << QStringLiteral("Delete %1").arg(id.toText());
        // Erasing an identifier that is not in the map does nothing, but the call is logged all
        // the same.
        sets.erase(id.toInteger());
    }
    bool OnStore_Edit(PrintPreview*, const ReportValue& id) override {
        calls << QStringLiteral("Edit %1").arg(id.toText());
        return handlesEdit;
    }
    void OnStore_ElementValueChanged(PrintPreview*, qint64 page, const QString& name, const ReportValue& newValue,
                                     const ReportValue& oldValue) override {
        // The logged line names only page and field. Both values go into changes with their types,
        // so a test can tell a boolean from its text.
        calls << QStringLiteral("ElementValueChanged %1 %2").arg(page).arg(name);
        changes.push_back({page, name, newValue, oldValue});
    }
    QString OnStore_GetCaption(PrintPreview*, const ReportValue& id) override {
        calls << QStringLiteral("GetCaption %1").arg(id.toText());
        return captionAnswer;
    }
    std::shared_ptr<NamedValues> OnStore_GetList(PrintPreview*, const QString& reportKey, ReportDocument*,
                                                  ReportValue& selection) override {
        calls << QStringLiteral("GetList %1").arg(reportKey);
        if (!selectionAnswer.isEmpty()) selection = selectionAnswer;
        if (listIsNull) return nullptr;
        auto list = std::make_shared<NamedValues>();
        // The map is walked by ascending identifier: sets 100 and 5 are listed as 5, then 100,
        // whichever was written first.
        for (const auto& [id, set] : sets) list->Append(set.caption, ReportValue(id), false);
        return list;
    }
    bool OnStore_New(PrintPreview*) override {
        calls << QStringLiteral("New");
        return handlesNew;
    }
    void OnStore_ReadDetails(PrintPreview*, const ReportValue& id, ReportDate& date, QString& caption, bool& privat,
                             bool& editable, bool& showoptions) override {
        calls << QStringLiteral("ReadDetails %1").arg(id.toText());
        const auto found = sets.find(id.toInteger());
        // An unknown identifier leaves all five output arguments as the caller passed them.
        if (found == sets.end()) return;
        date = found->second.date;
        caption = found->second.caption;
        privat = found->second.privat;
        editable = found->second.editable;
        showoptions = found->second.showoptions;
    }
    ReportValue OnStore_Write(PrintPreview*, const ReportValue& id, const ReportDate& date, const QString& caption,
                              bool privat, bool editable) override {
        calls << QStringLiteral("Write %1 %2").arg(id.toText(), caption);
        qint64 written = id.toInteger();
        // Identifier 0 asks for a new set. With nextId at 100 the first such write is stored under
        // 100 and leaves nextId at 101. With nextId at 0 the call is logged, no set is touched and
        // 0 is returned.
        if (written == 0) {
            if (nextId == 0) return ReportValue(qint64(0));
            written = nextId++;
        }
        // An identifier other than 0 overwrites its set, or creates it when the map has none. The
        // arguments carry no showoptions, so an existing set keeps its own and a new one starts
        // with false.
        Set& set = sets[written];
        set.date = date;
        set.caption = caption;
        set.privat = privat;
        set.editable = editable;
        return ReportValue(written);
    }
};
