// The preview's editing of user-editable fields: check boxes and their check groups, text
// fields through the host or the text dialog, carrying values over the pages of one page ID,
// the editing items of the page menu, and the edit permission.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include "PreviewInputsSupport.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportComboField.h"
#include "report/preview/PreviewPageTurner.h"
#include "report/util/ReportYield.h"

namespace {

// menuAction passes this caption on as the item's text and name, so it has to match the preview's
// spelling exactly apart from letter case.
const QString kToPages = QString::fromUtf8("Aktuelle Eingabe auf alle Seiten \u00fcbertragen");
const QString kDefaultOnPages = QStringLiteral("Vorgabewert auf allen Seiten setzen");
const QString kInfoTitle = QString::fromUtf8("Werte \u00e4ndern");

// Builds one entry in the form that messages() gives, title and text joined by a bar: countText(2)
// ends in "|Der Wert wurde 2-mal entsprechend geändert."
QString countText(int n) {
    return kInfoTitle + QStringLiteral("|Der Wert wurde %1-mal entsprechend ge").arg(n) +
           QString::fromUtf8("\u00e4ndert.");
}

// Adds a cheap way to notice a redraw: a marker picture is planted before the action, and
// afterwards the preview either still holds it or does not. No pixels are compared.
class PreviewInputs : public PreviewInputsFixture {
protected:
    // A marker in place of the page's picture: a redraw replaces it.
    void markPicture() {
        mMarker = QImage(3, 3, QImage::Format_RGB32);
        mMarker.fill(Qt::red);
        // Assigning a QImage shares its data, so both images have the same cache key until the
        // preview replaces or alters its own. Plant the marker after showReport and right before
        // the action under test.
        preview->mPreviewPicture = mMarker;
    }
    // The key changes with any new or altered image, so even a redraw that happened to look like
    // the marker would count.
    bool redrawn() const { return preview->mPreviewPicture.cacheKey() != mMarker.cacheKey(); }

    // Kept as a member so that the marker's data, and with it the key to compare with, lives on
    // after the preview drops its share.
    QImage mMarker;
};

// ---- permission --------------------------------------------------------------------------------

TEST_F(PreviewInputs, WithoutEditPermissionNoEditChangesAnythingOrAsks) {
    // A row names the element under the pointer and one way to start an edit. Four ways times two
    // kinds of field give the eight rows.
    struct Case {
        const char* element;
        std::function<void(PreviewInputs&)> act;
    };
    const std::vector<Case> cases = {
        {"box", [](PreviewInputs& t) { t.preview->Edit_Element(); }},
        {"text", [](PreviewInputs& t) { t.preview->Edit_Element(); }},
        {"box", [](PreviewInputs& t) { t.menuAction(QStringLiteral("Wert eingeben...")); }},
        {"text", [](PreviewInputs& t) { t.menuAction(QStringLiteral("Wert eingeben...")); }},
        {"box", [](PreviewInputs& t) { t.menuAction(kToPages); }},
        {"text", [](PreviewInputs& t) { t.menuAction(kToPages); }},
        {"box", [](PreviewInputs& t) { t.menuAction(kDefaultOnPages); }},
        {"text", [](PreviewInputs& t) { t.menuAction(kDefaultOnPages); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const auto fill = [](ReportPage& p) {
            // Both fields start away from their defaults (false against true, "x" against "d"), so
            // a default that was set in spite of the missing permission would show.
            p.Element_Add(inputsBox("box", false, QString(), true));
            p.Element_Add(inputsText("text", QStringLiteral("x"), QStringLiteral("d")));
        };
        showReport({{7, fill}, {7, fill}});
        // showReport grants the permission, so it has to be taken away after that call.
        preview->mCanEditElements = false;
        pointAt(QString::fromLatin1(c.element));
        markPicture();
        c.act(*this);
        EXPECT_FALSE(boxOn(1, "box")->Value());
        EXPECT_FALSE(boxOn(2, "box")->Value());
        EXPECT_EQ(textOn(1, "text")->Text(), "x");
        EXPECT_EQ(textOn(2, "text")->Text(), "x");
        EXPECT_TRUE(store->changes.empty());
        // Both pages hold equal values, so carrying them over would change no field. It would
        // still show a box with the count 0, and this check would notice that.
        EXPECT_TRUE(ui.asked.empty());
        EXPECT_FALSE(redrawn());
    }
}

TEST_F(PreviewInputs, NoEditStartsDuringAPageChangeOrInsideAnotherLoopsYield) {
    const auto fill = [](ReportPage& p) { p.Element_Add(inputsBox("b", false)); };
    showReport({{1, fill}, {1, fill}});
    pointAt("b");

    // The flag is set by hand and no page is being turned. It is reset before the second half so
    // that only the running loop can hold back the edits there.
    preview->PageTurner().mPageChange = true;
    preview->Edit_Element();
    preview->PageTurner().mPageChange = false;
    bool ran = false;
    {
        // An event that a running loop lets through may not start an edit.
        ReportYield::LoopScope running;
        // A zero timer fires as soon as events are processed, here inside yieldNow while the loop
        // scope is alive. With the preview as its context, the timer is dropped if the preview
        // goes first.
        QTimer::singleShot(0, preview.get(), [this, &ran] {
            ran = true;
            preview->Edit_Element();
            menuAction(kToPages);
        });
        ReportYield::yieldNow();
    }
    // Without this check the expectations below would also hold if the timer had never fired.
    ASSERT_TRUE(ran);
    EXPECT_FALSE(boxOn(1, "b")->Value());
    EXPECT_FALSE(boxOn(2, "b")->Value());
    EXPECT_TRUE(store->changes.empty());
    EXPECT_TRUE(messages().isEmpty());

    // The same edit goes through once both states are over, which shows that they held it back and
    // not the test's setup.
    preview->Edit_Element();
    EXPECT_TRUE(boxOn(1, "b")->Value());
}

// ---- check boxes -------------------------------------------------------------------------------

TEST_F(PreviewInputs, AClickFlipsTheBoxTellsTheStoreAndRedraws) {
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        // showReport replaces the report but not the store's record, so changes from the previous
        // round would otherwise be counted again.
        store->changes.clear();
        showReport({{1, [&](ReportPage& p) { p.Element_Add(inputsBox("Zustimmung", before)); }}});
        pointAt("Zustimmung");
        markPicture();
        preview->Edit_Element();
        const auto box = boxOn(1, "Zustimmung");
        EXPECT_EQ(box->Value(), !before);
        EXPECT_TRUE(box->HasUserchanged());
        ASSERT_EQ(store->changes.size(), 1u);
        EXPECT_EQ(store->changes[0].page, 1);
        EXPECT_EQ(store->changes[0].name, "Zustimmung");
        // The type is checked as well as the value: the store has to receive a boolean, not its
        // text.
        EXPECT_TRUE(store->changes[0].newValue.isBoolean());
        EXPECT_EQ(store->changes[0].newValue.toBoolean(), !before);
        EXPECT_EQ(store->changes[0].oldValue.toBoolean(), before);
        EXPECT_TRUE(redrawn());
    }
}

TEST_F(PreviewInputs, AHostThatHandlesTheBoxDecidesItsValue) {
    // A row says what the host does with the question and what must follow. The box starts
    // unticked, so a host value of false is no change.
    struct Case {
        bool handled;
        bool hostValue;   // what the host leaves in the value (starts false)
        bool expected;
        bool told;
    };
    const std::vector<Case> cases = {
        {true, false, false, false},   // handled, unchanged: nothing happens
        {true, true, true, true},      // handled, set by the host
        {false, false, true, true},    // not handled: flipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handled << c.hostValue);
        store->changes.clear();
        showReport({{1, [](ReportPage& p) { p.Element_Add(inputsBox("b", false)); }}});
        pointAt("b");
        markPicture();
        QString askedName;
        // The host gets the value by reference and tells by its return whether it dealt with the
        // box. The handler refers to this round's locals, so each round installs its own before it
        // edits.
        preview->OnEdit_Checkbox = [&](const QString& name, bool& value) {
            askedName = name;
            value = c.hostValue;
            return c.handled;
        };
        preview->Edit_Element();
        EXPECT_EQ(askedName, "b");
        EXPECT_EQ(boxOn(1, "b")->Value(), c.expected);
        EXPECT_EQ(store->changes.size(), c.told ? 1u : 0u);
        // Redrawing goes together with telling the store: a handled box that keeps its value
        // causes neither.
        EXPECT_EQ(redrawn(), c.told);
    }
}

TEST_F(PreviewInputs, TickingABoxUnticksTheOthersOfItsGroupOnTheShownPageOnly) {
    // The box "a" is the one clicked. "b" and "c" share its group, "d" is in another, "e" has
    // none, and "inner" has the right group name but sits inside an element group.
    const auto fill = [](ReportPage& p) {
        p.Element_Add(inputsBox("a", false, "Farbe"));
        p.Element_Add(inputsBox("b", true, "Farbe"));
        p.Element_Add(inputsBox("c", true, "FARBE"));   // the same group in other letters
        p.Element_Add(inputsBox("d", true, "Form"));
        p.Element_Add(inputsBox("e", true));
        auto group = std::make_shared<ReportGroup>(0, 100);
        group->Element_Add(inputsBox("inner", true, "Farbe"));
        p.Element_Add(group);
    };
    // The second page repeats the first, same page ID included, so a search that went beyond the
    // page on show would untick boxes there.
    showReport({{1, fill}, {1, fill}});
    pointAt("a");
    preview->Edit_Element();

    EXPECT_TRUE(boxOn(1, "a")->Value());
    EXPECT_FALSE(boxOn(1, "b")->Value());
    EXPECT_FALSE(boxOn(1, "c")->Value());
    EXPECT_TRUE(boxOn(1, "d")->Value());
    EXPECT_TRUE(boxOn(1, "e")->Value());
    EXPECT_TRUE(boxOn(1, "inner")->Value());   // boxes inside element groups stay
    EXPECT_TRUE(boxOn(2, "b")->Value());       // other pages stay
    EXPECT_TRUE(boxOn(2, "c")->Value());
    // The clicked box is reported first, then "b" and "c" in the order in which they were added.
    // The boxes that stay as they are cause no entry.
    ASSERT_EQ(store->changes.size(), 3u);
    EXPECT_EQ(store->changes[1].name, "b");
    EXPECT_FALSE(store->changes[1].newValue.toBoolean());
    EXPECT_TRUE(store->changes[1].oldValue.toBoolean());
    EXPECT_EQ(store->changes[2].name, "c");

    // Unticking touches no other box.
    boxOn(1, "b")->setValue(true);
    // The line above ticked "b" directly on the element, without the store hearing of it. "a" and
    // "b" are now both ticked, and the pointer is still over "a", so the next edit unticks "a".
    store->changes.clear();
    preview->Edit_Element();
    EXPECT_FALSE(boxOn(1, "a")->Value());
    EXPECT_TRUE(boxOn(1, "b")->Value());
    EXPECT_EQ(store->changes.size(), 1u);
}

// ---- carrying values over the pages of one page ID ----------------------------------------------

TEST_F(PreviewInputs, TheCurrentBoxValueGoesToEveryPageOfItsPageIdAndTheCountIsShown) {
    // Page 1 is on show and gives the value true. Of the other pages, only 2 and 4 have its page
    // ID 7 and also a check box named "ok".
    showReport({
        {7, [](ReportPage& p) { p.Element_Add(inputsBox("ok", true)); }},
        {7, [](ReportPage& p) { p.Element_Add(inputsBox("ok", false)); }},
        {8, [](ReportPage& p) { p.Element_Add(inputsBox("ok", false)); }},   // another page ID
        {7, [](ReportPage& p) { p.Element_Add(inputsBox("ok", false)); }},
        {7, [](ReportPage& p) { p.Element_Add(inputsBox("other", false)); }},   // no such field
        {7, [](ReportPage& p) { p.Element_Add(inputsText("ok", "nein")); }},    // another kind
    });
    pointAt("ok");
    markPicture();
    EXPECT_TRUE(menuAction(kToPages));

    EXPECT_TRUE(boxOn(2, "ok")->Value());
    EXPECT_FALSE(boxOn(3, "ok")->Value());
    EXPECT_TRUE(boxOn(4, "ok")->Value());
    EXPECT_EQ(textOn(6, "ok")->Text(), "nein");
    // Only fields whose value really changes are reported. The source on page 1 already holds the
    // value and is missing from the list.
    ASSERT_EQ(store->changes.size(), 2u);
    EXPECT_EQ(store->changes[0].page, 2);
    EXPECT_EQ(store->changes[1].page, 4);
    // The picture is redrawn although nothing on the page on show has changed.
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(messages(), QStringList{countText(2)});

    // The second run finds pages 2 and 4 already ticked. It changes nothing but still shows its
    // box, now with the count 0.
    menuAction(kToPages);
    EXPECT_EQ(messages(), (QStringList{countText(2), countText(0)}));
}

TEST_F(PreviewInputs, DefaultsOnAllPagesGiveEachFieldItsOwnDefault) {
    showReport({
        {7, [](ReportPage& p) { p.Element_Add(inputsText("t", "x", "A")); }},
        {7, [](ReportPage& p) { p.Element_Add(inputsText("t", "b", "B")); }},   // differs only in case
        {9, [](ReportPage& p) { p.Element_Add(inputsText("t", "y", "Q")); }},
        {7, [](ReportPage& p) { p.Element_Add(inputsText("t", "z", "C")); }},
        {7, [](ReportPage& p) { p.Element_Add(inputsBox("t", false, QString(), true)); }},
    });
    // The preview holds the report through its base type. The cast is valid because showReport put
    // an InputsReport there, and it gives access to the list of recalculated pages.
    const auto report = std::static_pointer_cast<InputsReport>(preview->mCurrentReport);
    pointAt("t");
    menuAction(kDefaultOnPages);

    EXPECT_EQ(textOn(1, "t")->Text(), "A");
    // The comparison with the default ignores letter case: "b" counts as equal to "B", so the text
    // stays and page 2 is missing from the changes.
    EXPECT_EQ(textOn(2, "t")->Text(), "b");
    EXPECT_EQ(textOn(3, "t")->Text(), "y");
    EXPECT_EQ(textOn(4, "t")->Text(), "C");
    // This box would change if it were included, since its default is true. It stays because the
    // field under the pointer is a text field.
    EXPECT_FALSE(boxOn(5, "t")->Value());
    ASSERT_EQ(store->changes.size(), 2u);
    EXPECT_EQ(store->changes[0].page, 1);
    EXPECT_EQ(store->changes[0].newValue.toText(), "A");
    EXPECT_EQ(store->changes[0].oldValue.toText(), "x");
    EXPECT_EQ(store->changes[1].page, 4);
    // Formula fields are recalculated just for the pages that changed. The numbers are page
    // numbers, not the page ID 7 that both share.
    EXPECT_EQ(report->recalculated, (std::vector<qint64>{1, 4}));
    EXPECT_EQ(messages(), QStringList{countText(2)});
}

TEST_F(PreviewInputs, BoxDefaultsOnAllPagesTickTheirGroupsToo) {
    const auto fill = [](ReportPage& p) {
        // Setting "ja" to its default ticks it, and "nein" then has to give way as the other box
        // of group "g".
        p.Element_Add(inputsBox("ja", false, "g", true));
        p.Element_Add(inputsBox("nein", true, "g", false));
    };
    showReport({{3, fill}, {3, fill}});
    pointAt("ja");
    menuAction(kDefaultOnPages);
    for (qint64 page : {1, 2}) {
        EXPECT_TRUE(boxOn(page, "ja")->Value());
        EXPECT_FALSE(boxOn(page, "nein")->Value());
    }
    // On both pages "ja" is ticked and "nein" unticked, which makes 2 x 2 = 4 reports. The box
    // shown to the user counts only the two "ja" fields, not the boxes unticked along with them.
    EXPECT_EQ(store->changes.size(), 4u);
    EXPECT_EQ(messages(), QStringList{countText(2)});
}

// ---- text fields through the dialog -----------------------------------------------------------

TEST_F(PreviewInputs, TheTextDialogGetsTheNineEntriesAndItsAnswerChangesTheField) {
    // A row gives the text of page 1, the answer typed and the results on both pages. Page 2
    // starts with "alt" each time, so any other text there has been carried over.
    struct Case {
        const char* name;
        QString before;
        QString typed;       // null: Cancel
        bool setOnPages;
        QString expectedOne;
        QString expectedTwo;
        size_t told;
        int infoBoxes;
    };
    const std::vector<Case> cases = {
        {"new text", "alt", "neu", false, "neu", "alt", 1, 0},
        {"letter case counts", "abc", "ABC", false, "ABC", "alt", 1, 0},
        {"placeholder, empty answer", "Textblock", "", false, "Textblock", "alt", 0, 0},
        {"cancelled", "abc", QString(), false, "abc", "alt", 0, 0},
        {"unchanged, carried", "abc", "abc", true, "abc", "abc", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->changes.clear();
        // The asked list gathers over the rounds, and messages() reads from it, so it is emptied
        // to count this row's boxes alone.
        ui.asked.clear();
        showReport({
            {5, [&](ReportPage& p) {
                 auto t = inputsText("Betreff", c.before, "Vorgabe");
                 t->UserInput_Description = "Hilfe";
                 t->TextMaterials = "eins;zwei";
                 t->setAllowFreeInputs(true);
                 p.Element_Add(t);
             }},
            {5, [](ReportPage& p) { p.Element_Add(inputsText("Betreff", "alt", "Vorgabe")); }},
        });
        pointAt("Betreff");
        QStringList names;
        QString textIn;
        bool multiReport = false;
        ui.dialogAnswers.push_back([&](QDialog* d) {
            // The record is read before either button acts, so an answer written by OK cannot be
            // mistaken for something the dialog was given.
            const auto& record = ReportDialogs::ModalValues;
            for (qint64 i = 0; i < record.Count(); ++i) names << record.Name(i);
            textIn = record.ValueOfName("Text").toText();
            multiReport = record.ValueOfName("MultiReport").toBoolean();
            auto* dialog = dynamic_cast<TextEditDialog*>(d);
            if (!dialog) return 0;
            // Null and empty differ here: a null QString presses Cancel, while the empty string of
            // the placeholder row is a real answer confirmed with OK.
            if (c.typed.isNull()) {
                dialog->CancelButton_Action();
                return 0;
            }
            if (auto* combo = dialog->TextCombo()) combo->setEditText(c.typed);
            // Text and check mark have to be in place before OK runs, because that is when the
            // dialog's answer is taken.
            dialog->SetOnPagesCheckBox()->setChecked(c.setOnPages);
            dialog->OkButton_Action();
            return 1;
        });
        preview->Edit_Element();

        EXPECT_EQ(names, (QStringList{"Name", "Text", "HelpText", "TextMaterials", "FreeInputs", "Multiline",
                                      "TextInitial", "SetOnPages", "MultiReport"}));
        // "Textblock" stands for an empty field and reaches the dialog as empty text. Answering
        // with empty text therefore changes nothing, and the field keeps its placeholder.
        EXPECT_EQ(textIn, c.before == "Textblock" ? QString() : c.before);
        EXPECT_TRUE(multiReport);
        EXPECT_EQ(textOn(1, "Betreff")->Text(), c.expectedOne);
        EXPECT_EQ(textOn(2, "Betreff")->Text(), c.expectedTwo);
        // In the last row page 1 already holds "abc", so the one report comes from page 2, which
        // goes from "alt" to "abc". The one information box shows the count of that carrying.
        EXPECT_EQ(store->changes.size(), c.told);
        EXPECT_EQ(int(messages().size()), c.infoBoxes);
    }
}

TEST_F(PreviewInputs, AHostEditNeverCarriesAStaleSetOnPagesToOtherPages) {
    showReport({
        {5, [](ReportPage& p) { p.Element_Add(inputsText("t", "alt")); }},
        {5, [](ReportPage& p) { p.Element_Add(inputsText("t", "alt")); }},
    });
    // An earlier dialog left its answer in the shared record.
    ReportDialogs::ModalValues.Append("SetOnPages", ReportValue(true), false);
    // The host writes the text through the reference and returns true, so no dialog opens to
    // replace the old SetOnPages. The true left in the record must not take the new text to page
    // 2.
    preview->OnEdit_Text = [](const QString&, const QString&, QString& text, const QString&, const QString&, bool,
                              bool) {
        text = "vom Gastgeber";
        return true;
    };
    pointAt("t");
    preview->Edit_Element();
    EXPECT_EQ(textOn(1, "t")->Text(), "vom Gastgeber");
    EXPECT_EQ(textOn(2, "t")->Text(), "alt");
    EXPECT_TRUE(ui.askedOf("dialog").empty());
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(store->changes.size(), 1u);
    EXPECT_EQ(store->changes[0].oldValue.toText(), "alt");
}

// ---- the page menu's editing items ----------------------------------------------------------------

TEST_F(PreviewInputs, TheEditingItemsFollowTheFieldUnderThePointer) {
    // The rows vary what the items depend on: the kind of field, its text against its default,
    // whether another page shares the page ID, and the clipboard.
    struct Case {
        const char* name;
        bool box;
        QString text;
        QString initial;
        bool twoPages;
        QString clipboard;
        QStringList expected;   // caption, "!" in front when disabled
    };
    const QString setDefault = "Vorgabewert setzen";
    // In the first row "a" equals its default "A" when letter case is ignored, so setting the
    // default is disabled. The two blanks on its clipboard do not count as something to paste.
    const std::vector<Case> cases = {
        {"text at its default, one page", false, "a", "A", false, "  ",
         {"!" + setDefault, "!" + kDefaultOnPages, "!" + kToPages, "Wert eingeben...", "-", "Copy", "!Paste",
          "Clear"}},
        {"changed text, shared page ID", false, "b", "A", true, "x",
         {setDefault, kDefaultOnPages, kToPages, "Wert eingeben...", "-", "Copy", "Paste", "Clear"}},
        {"empty text", false, "", "A", true, "x",
         {setDefault, kDefaultOnPages, kToPages, "Wert eingeben...", "-", "Copy", "Paste", "!Clear"}},
        {"box, one page", true, "", "", false, "", {setDefault, "!" + kDefaultOnPages, "!" + kToPages}},
        {"box, shared page ID", true, "", "", true, "", {setDefault, kDefaultOnPages, kToPages}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fill = [&](ReportPage& p) {
            if (c.box)
                p.Element_Add(inputsBox("f", false));
            else
                p.Element_Add(inputsText("f", c.text, c.initial));
        };
        // The second page has the same field in any case. Only its page ID decides: with ID 2 the
        // page on show is alone with ID 1, and both items for all pages are disabled.
        std::vector<InputsReport::PagePlan> pages = {{1, fill}, {c.twoPages ? 1 : 2, fill}};
        showReport(pages);
        // The clipboard belongs to the whole application and keeps its text between tests, so each
        // round sets its own.
        QGuiApplication::clipboard()->setText(c.clipboard);
        pointAt("f");
        QList<PopupItem> items;
        preview->Edit_ConstructContextualMenu(items);
        QStringList seen;
        for (const PopupItem& item : items) seen << (item.enabled ? QString() : QStringLiteral("!")) + item.text;
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(PreviewInputs, NoEditingItemsWithoutAFieldOrWhileBusy) {
    showReport({{1, [](ReportPage& p) { p.Element_Add(inputsBox("f", false)); }}});
    // One list goes through all three calls, so an item added by any of them would still be there
    // at the final check.
    QList<PopupItem> items;
    preview->Edit_ConstructContextualMenu(items);   // nothing under the pointer
    pointAt("f");
    preview->PageTurner().mPageChange = true;
    preview->Edit_ConstructContextualMenu(items);
    // The page change is ended before the filling flag is set, so that each state has to suppress
    // the items by itself.
    preview->PageTurner().mPageChange = false;
    preview->mFillReport = true;
    preview->Edit_ConstructContextualMenu(items);
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(PreviewInputs, ClearPasteDefaultAndCopyReportTheCurrentInput) {
    struct Case {
        const char* caption;
        QString before;
        QString after;
        QString toldOld;
    };
    // The captions are matched without regard to letter case, as "clear" shows. For Paste the old
    // value is reported as empty, because "Textblock" is only the placeholder of an empty field.
    const std::vector<Case> cases = {
        {"Clear", "abc", "", "abc"},
        {"clear", "", "", ""},   // redrawn and told even when already empty
        {"Paste", "Textblock", "vom Brett", ""},
        {"Vorgabewert setzen", "abc", "Vorgabe", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        store->changes.clear();
        showReport({{1, [&](ReportPage& p) { p.Element_Add(inputsText("t", c.before, "Vorgabe")); }}});
        QGuiApplication::clipboard()->setText("vom Brett");
        pointAt("t");
        markPicture();
        EXPECT_TRUE(menuAction(QString::fromLatin1(c.caption)));
        EXPECT_EQ(textOn(1, "t")->Text(), c.after);
        ASSERT_EQ(store->changes.size(), 1u);
        EXPECT_EQ(store->changes[0].newValue.toText(), c.after);
        EXPECT_EQ(store->changes[0].oldValue.toText(), c.toldOld);
        EXPECT_TRUE(redrawn());
    }

    // Copy has its own part because it reports no change: the field's text goes to the clipboard
    // and the store hears nothing.
    showReport({{1, [](ReportPage& p) { p.Element_Add(inputsText("t", "kopiert")); }}});
    pointAt("t");
    store->changes.clear();
    EXPECT_TRUE(menuAction("Copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kopiert");
    EXPECT_TRUE(store->changes.empty());
    // The return value tells whether the caption was one of the editing items. False leaves it to
    // the caller to do something else with it.
    EXPECT_FALSE(menuAction("Drucken"));
}

TEST_F(PreviewInputs, SetDefaultOnABoxFlipsItOnlyWhenItDiffers) {
    // The default is true in both rounds. From false the box is flipped and reported once; from
    // true it already fits, and a plain flip would wrongly untick it.
    for (const bool value : {false, true}) {
        SCOPED_TRACE(value);
        store->changes.clear();
        showReport({{1, [&](ReportPage& p) { p.Element_Add(inputsBox("b", value, QString(), true)); }}});
        pointAt("b");
        menuAction("vorgabewert setzen");
        EXPECT_TRUE(boxOn(1, "b")->Value());
        EXPECT_EQ(store->changes.size(), value ? 0u : 1u);
    }
}

}  // namespace
