// Rows of cells apart by tabs pasted into each kind of code field: what the paste leaves
// (items, their texts and colours, the lines, the caret) is what the same text typed a
// chunk at a time leaves (a cell's text, a tab, a line end), whether the field's colouring
// takes the tabs into its runs or keeps tab items; and undo takes the rows out again.

#include "EditorsTestSupport.h"
#include "editors/FieldLook.h"
#include "editors/LuaScriptField.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTTab.h"
#include "platform/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeinfo>

namespace {

// Every item of every paragraph as "kind:text:colour", the line count after each.
QStringList itemsOf(const FTDocument& doc) {
    QStringList out;
    for (FTInt i = 0; i < doc.getParagraphCount(); ++i) {
        const auto p = doc.getParagraph(i);
        QStringList items;
        for (const auto& item : p->itemsAsWritten()) {
            const QString kind = typeid(*item) == typeid(FTTab) ? QStringLiteral("tab") : QStringLiteral("run");
            items << kind + u':' + item->getText(false) + u':' + QString::number(rgbOf(item->textColor), 16);
        }
        out << items.join(u' ') + QStringLiteral(" | lines %1").arg(p->getLineCount());
    }
    return out;
}

struct Kind {
    const char* name;
    std::function<std::unique_ptr<CodeEditField>()> make;
    bool trims = false;  // a paste takes the leading white space off every line
};

std::unique_ptr<CodeEditField> opened(std::unique_ptr<CodeEditField> field) {
    FieldLook look;
    look.tabStop = 0.5;
    FieldLooks::ApplyAndOpen(*field, look);
    field->resize(420, 255);
    return field;
}

}  // namespace

TEST(PastedTabs, RowsPastedEndAsTheSameTextGivenWholeInEveryCodeField) {
    SQLiteReservedKeywords::Init();
    const Kind kinds[] = {
        {"SQL field", [] { return opened(std::make_unique<SQLiteEditField>()); }},
        {"SQL field without colours",
         [] {
             auto field = std::make_unique<SQLiteEditField>();
             field->DisableSyntaxHighlight = true;
             return opened(std::move(field));
         }},
        {"Lua field", [] { return opened(std::make_unique<LuaScriptField>()); }, true},
        {"note field", [] { return opened(std::make_unique<SimpleEditField>()); }},
    };
    const QString rows = QStringLiteral("1\tcustomer1\t12.50\topen\r\n"
                                        "2\t'two'\t\tSELECT\r\n"
                                        "\tleading\tand trailing\t\r\n"
                                        "3\t-- a comment\twith\ttabs");
    for (const Kind& k : kinds) {
        auto typed = k.make();
        const QString lines = Text::toEditorLineEndings(k.trims ? CodeEditField::trimAllLines(rows) : rows);
        for (const QString& chunk : FTDocument::segmentString(lines)) typed->FormattedText::insertText(chunk);
        QApplication::processEvents();
        auto pasted = k.make();
        QApplication::clipboard()->setText(rows);
        pasted->editPasteAction();
        QApplication::processEvents();
        EXPECT_EQ(pasted->text(), typed->text()) << k.name;
        EXPECT_EQ(itemsOf(*pasted->getDoc()), itemsOf(*typed->getDoc())) << k.name;
        const auto caret = pasted->getDoc()->getInsertionOffset();
        EXPECT_EQ(caret->paragraph, 3) << k.name;
        EXPECT_EQ(caret->offset, pasted->getDoc()->getParagraph(3)->getLength()) << k.name;
        pasted->editUndoAction();
        EXPECT_TRUE(pasted->text().isEmpty()) << k.name;
    }
}
