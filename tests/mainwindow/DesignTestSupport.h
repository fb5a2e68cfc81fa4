#pragma once
// A main window on a database file that the sqlite3 tool made, with the Design page and
// its tree at hand, and the tool to read the file back.

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "controls/chrome/FooterCanvas.h"
#include "controls/sourcelist/SourceList.h"
#include "editors/CodeEditField.h"
#include "mainwindow/pages/design/DesignPage.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"

class DesignFixture {
public:
    // Makes the file with the tool's script and opens it in a window.
    WDatabase* open(const QString& script, const QString& name = QStringLiteral("design.db")) {
        path = f.file(name);
        SqliteTool::run(path, script.isEmpty() ? QStringLiteral("PRAGMA user_version;") : script);
        w = f.showFile(path);
        return w;
    }
    DesignPage& page() const { return w->designPage(); }
    SourceList* tree() const { return w->DesignListbox(); }
    QTableWidget* list() const { return w->DesignDetailsListBox(); }
    QStringList tool(const QString& script) const { return SqliteTool::lines(path, script); }

    // The names of the tree's sections, in order.
    QStringList sections() const {
        QStringList out;
        for (int row = 0; row < tree()->ListCount(); ++row)
            if (const auto node = tree()->ItemAtRowNumber(row); node && node->Section) out << node->Name;
        return out;
    }
    // The names of a section's items, in order.
    QStringList items(const QString& section) const {
        QStringList out;
        if (const auto s = tree()->GetSection(section))
            for (const auto& child : s->Children) out << child->Name;
        return out;
    }
    SourceListItemPtr item(const QString& section, const QString& name) const {
        if (const auto s = tree()->GetSection(section))
            for (const auto& child : s->Children)
                if (child->Name == name) return child;
        return nullptr;
    }
    // Selects an item as a click would: its section is opened first.
    void select(const QString& section, const QString& name) {
        tree()->ExpandSection(section);
        const auto node = item(section, name);
        ASSERT_TRUE(node) << section.toStdString() << " " << name.toStdString();
        for (int row = 0; row < tree()->ListCount(); ++row)
            if (tree()->ItemAtRowNumber(row) == node) {
                tree()->setListIndex(row);
                return;
            }
        FAIL() << "no row for " << name.toStdString();
    }
    // A column of the details list, row by row.
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < list()->rowCount(); ++r) out << (list()->item(r, c) ? list()->item(r, c)->text() : QString());
        return out;
    }
    QString status() const { return w->FooterField()->mMessage; }
    QString statement() const { return w->DesignEditField()->text(); }

    // Answers the next one-line prompt with text (OK).
    void answerPrompt(const QString& text) { f.answerPrompt(text); }
    // Answers the next yes/no question.
    void answerYes(bool yes) { f.ui.buttonAnswers.push_back(yes ? 0 : 1); }

    MainWindowFixture f;
    QString path;
    WDatabase* w = nullptr;
};
