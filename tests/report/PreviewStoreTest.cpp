// The preview's saved input sets with a store attached: the list of a report and its
// selection, the new-set, settings and delete actions through their dialogs and questions,
// the save of the inputs, the store menu, and values set by name.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "PreviewInputsSupport.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportDateField.h"
#include "report/controls/ReportDropDown.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/preview/DoubleClickCanvas.h"

namespace {

// Drives the preview's list of saved input sets against a fake store that records its calls, with
// scripted answers to dialogs and questions. A test loads a report, which fills the list and
// selects a set, then runs an action and compares the list, the store's calls and the saves the
// report received. Builds are delivered through the event loop, so a selection that rebuilds the
// report needs deliver() before its result is checked. The list begins with the blank form, whose
// key is kBlank; stored sets carry their numeric keys.
const QString kBlank = QStringLiteral("*-blank-*");

// Adds a report builder and two stored sets to the base fixture, whose preview, store and ui the
// tests use directly. Tests change mPages or the store before load(), since the build and the list
// pick them up there.
class PreviewStoreTest : public PreviewInputsFixture {
protected:
    void SetUp() override {
        PreviewInputsFixture::SetUp();
        // Each build makes a new report from the current mPages, so ticks and texts changed in an
        // earlier report are gone after a rebuild. mLastReport follows the newest one; a test that
        // needs the report from before a rebuild has to keep its own pointer.
        preview->OnReportBuild = [this](const QString&) -> std::shared_ptr<ReportDocument> {
            ++mBuilds;
            auto report = std::make_shared<InputsReport>();
            report->pages = mPages;
            mLastReport = report;
            return report;
        };
        preview->Choice_Append(QStringLiteral("Rechnung"), QStringLiteral("rechnung"));
        // The keys 11 and 12 come back as list keys. Set 11 is the first one and so the selection
        // when the store names none, which is why most tests start on 'Entwurf'.
        store->sets[11] = {QStringLiteral("Entwurf"), ReportDate::fromFields(2024, 3, 1), false, true, false};
        store->sets[12] = {QStringLiteral("Endfassung"), ReportDate::fromFields(2024, 3, 2), true, false, true};
    }

    // Asks for the report as the report chooser does and waits for its delivery.
    void load() {
        preview->getReport(QStringLiteral("rechnung"));
        deliver();
    }
    // Turns the event loop until the build has finished and no build timer is pending. The limit
    // of ten seconds turns a build that never ends into a failure instead of a hang.
    void deliver() {
        QElapsedTimer clock;
        clock.start();
        while ((preview->mFillReport || preview->mBuildTimer) && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A failed ASSERT leaves only this helper, so the calling test runs on after a timeout
        // with the failure recorded.
        ASSERT_FALSE(preview->mFillReport);
    }
    // Gives each entry as caption=key, for example "Entwurf=11", so that one comparison covers
    // order, captions and keys.
    QStringList listed() const {
        QStringList out;
        for (qsizetype i = 0; i < preview->StoreList()->Data_Count(); ++i)
            out << preview->StoreList()->Data_Caption(i) + QLatin1Char('=') + preview->StoreList()->Data_Key(i).toText();
        return out;
    }
    // Position -1 stands for the selected entry.
    QString selectedKey() const { return preview->StoreList()->Data_Key(-1).toText(); }
    // Joins title and text of each message with a bar, in the order they were told.
    QStringList errors() const {
        QStringList out;
        for (const auto& q : ui.askedOf(QStringLiteral("message"))) out << q.title + QLatin1Char('|') + q.text;
        return out;
    }
    // Answers the settings dialog: types a caption (null: Cancel) and presses OK.
    void answerSettings(const QString& caption, QStringList* keysSeen = nullptr) {
        // The answer runs only when the dialog opens, so whatever keysSeen points to must live
        // until then or until the queue is cleared. The names are read from ModalValues while the
        // dialog is up, which shows what the preview handed to it.
        ui.dialogAnswers.push_back([caption, keysSeen](QDialog* d) {
            if (keysSeen)
                for (qint64 i = 0; i < ReportDialogs::ModalValues.Count(); ++i)
                    *keysSeen << ReportDialogs::ModalValues.Name(i);
            auto* dialog = dynamic_cast<StorePreferencesDialog*>(d);
            if (!dialog) return 0;
            // Null and empty differ here: QString() cancels, while an empty but non-null string
            // would be typed in as the caption.
            if (caption.isNull()) {
                dialog->CancelButton_Action();
                return 0;
            }
            dialog->CaptionField()->setText(caption);
            dialog->OkButton_Action();
            return 1;
        });
    }

    // Two like pages, each with an unticked box "b" and a text "t" holding "x". Using the same
    // names on both lets a test tell whether a change reached the right page.
    std::vector<InputsReport::PagePlan> mPages = {
        {1, [](ReportPage& p) { p.Element_Add(inputsBox("b", false)); p.Element_Add(inputsText("t", "x")); }},
        {1, [](ReportPage& p) { p.Element_Add(inputsBox("b", false)); p.Element_Add(inputsText("t", "x")); }},
    };
    std::shared_ptr<InputsReport> mLastReport;
    int mBuilds = 0;
};

// ---- the list --------------------------------------------------------------------------------

TEST_F(PreviewStoreTest, WithoutAStoreTheListHoldsTheBlankFormAndTheActionsDoNothing) {
    // The store is taken away before load(), because the list is filled while the report loads.
    preview->Store_Interface = nullptr;
    load();
    EXPECT_EQ(listed(), QStringList{"(Blank form)=" + kBlank});
    EXPECT_EQ(selectedKey(), kBlank);
    EXPECT_FALSE(preview->mCanEditElements);

    // Without a store the three actions return without a question, an error or a change to the
    // list.
    preview->Store_New();
    preview->Store_PreferencesEdit();
    preview->Store_DeleteCurrent();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(listed().size(), 1);
    ASSERT_TRUE(preview->mCurrentReport);

    // The save still hands the inputs to the report.
    const size_t saves = mLastReport->saves.size();
    preview->Store_Save();
    EXPECT_EQ(mLastReport->saves.size(), saves + 1);
}

TEST_F(PreviewStoreTest, LoadingSelectsAsTheStoreAsksWithoutASecondBuild) {
    struct Case {
        const char* name;
        bool empty;
        ReportValue selection;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"no sets", true, ReportValue(), kBlank},
        {"no selection: the first set", false, ReportValue(), "11"},
        {"the asked set", false, ReportValue(qint64(12)), "12"},
        {"an unknown key: the blank form", false, ReportValue(qint64(99)), kBlank},
    };
    // The sets are copied because the loop puts a new store into the fixture's pointer for each
    // case.
    const auto sets = store->sets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_shared<FakePreviewStore>();
        if (!c.empty) fresh->sets = sets;
        fresh->selectionAnswer = c.selection;
        store = fresh;
        // Fixture and preview have to point to the same store, or the recorded calls would belong
        // to another one than the preview asks.
        preview->Store_Interface = fresh;
        preview->mCurrentReportName.clear();   // another report than the one on show
        mBuilds = 0;
        load();
        // Filling the list selects an entry, and a selection made by the user rebuilds the report.
        // A count of 2 would mean that the selection made during loading had set off a build of
        // its own.
        EXPECT_EQ(mBuilds, 1) << fresh->calls.join(", ").toStdString();
        EXPECT_EQ(selectedKey(), c.expected);
        ASSERT_EQ(listed().size(), c.empty ? 1 : 3);
        if (!c.empty) {
            EXPECT_EQ(listed()[1], "Entwurf=11");
        }
        const bool setChosen = c.expected != kBlank;
        if (setChosen) {
            EXPECT_TRUE(preview->mCanEditElements);
        }
        // The right to edit elements is asked of the store for a chosen set only; the blank form
        // has no stored set to ask about.
        EXPECT_EQ(fresh->calls.contains("CanEditElements " + c.expected), setChosen);
        if (setChosen) {
            EXPECT_TRUE(preview->StoreEditButton()->isEnabled());
        }
    }
}

TEST_F(PreviewStoreTest, TheBlankFormUnticksTheSwitchAndAnotherSetIsRefusedWhileBuilding) {
    load();
    ASSERT_EQ(selectedKey(), "11");
    // The switch is ticked first so that choosing the blank form has something to untick.
    preview->setStore_ShowEditableFields(true);

    preview->StoreList()->Sel_First();
    deliver();   // choosing a set rebuilds the report on show
    EXPECT_EQ(selectedKey(), kBlank);
    EXPECT_FALSE(preview->Store_ShowEditableFields());
    EXPECT_FALSE(preview->StoreEditButton()->isEnabled());
    EXPECT_EQ(listed().size(), 3);   // the same report keeps its list

    // Setting the flag by hand stands in for a build in progress. Choosing set 12 must then leave
    // the selection where it was, and the flag is taken back right after.
    preview->mFillReport = true;
    preview->StoreList()->Sel_Key(ReportValue(qint64(12)), 0);
    EXPECT_EQ(selectedKey(), kBlank);
    preview->mFillReport = false;

    EXPECT_TRUE(preview->StoreList_MouseWheel(0, 0, 0, -120));
}

// ---- a new set ---------------------------------------------------------------------------------

TEST_F(PreviewStoreTest, ANewSetIsWrittenAppendedAndSelected) {
    struct Case {
        const char* name;
        bool canCreate;
        bool storeMakesIt;
        QString typed;       // null: the dialog is cancelled
        qint64 nextId;
        QString storedCaption;
        QString expectedLast;   // the list's last entry afterwards
        size_t saves;   // of the report on show: first, and again as the new set loads it
    };
    // The saves column shows how far each case gets. A refusal comes before the save and counts 0.
    // A set made by the store, a cancelled dialog and a write that returns no key stop after the
    // first save. Only a set that is really written is selected, which brings the second.
    const std::vector<Case> cases = {
        {"written", true, false, "Mein Satz", 100, "", "Mein Satz=100", 2},
        {"the store's caption wins", true, false, "Mein Satz", 100, "Satz 100", "Satz 100=100", 2},
        {"refused", false, false, "Mein Satz", 100, "", "Endfassung=12", 0},
        {"made by the store", true, true, "Mein Satz", 100, "", "Endfassung=12", 1},
        {"cancelled", true, false, QString(), 100, "", "Endfassung=12", 1},
        {"nothing written", true, false, "Mein Satz", 0, "", "Endfassung=12", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgetting the report's name makes load() fill the list afresh, so an entry appended by
        // the case before is gone.
        preview->mCurrentReportName.clear();
        load();
        ASSERT_EQ(preview->mCurrentReport, mLastReport);
        preview->mNewStore = false;
        preview->setStore_ShowEditableFields(false);
        store->calls.clear();
        store->canCreateNew = c.canCreate;
        store->handlesNew = c.storeMakesIt;
        store->nextId = c.nextId;
        store->captionAnswer = c.storedCaption;
        // Selecting the new set builds the report again: the saves went to the one before.
        const std::shared_ptr<InputsReport> shown = mLastReport;
        // Counted on the report kept in shown, since mLastReport already points to the rebuilt one
        // once a new set was selected.
        const size_t savesBefore = shown->saves.size();
        QStringList keys;
        answerSettings(c.typed, &keys);

        preview->StoreNewButton_Action();

        EXPECT_EQ(listed().last(), c.expectedLast);
        EXPECT_EQ(shown->saves.size(), savesBefore + c.saves);
        // The key 100 comes from nextId, so an entry ending in "=100" is one the store has just
        // written.
        const bool made = c.expectedLast.endsWith("=100");
        EXPECT_EQ(preview->mNewStore, made);
        EXPECT_EQ(preview->Store_ShowEditableFields(), made);
        if (made) {
            EXPECT_EQ(selectedKey(), "100");
            // A new set is written under key 0 and gets its real key from the store. The typed
            // caption goes out even where the store answers with another one for the list.
            EXPECT_TRUE(store->calls.contains("Write 0 Mein Satz"));
            EXPECT_EQ(keys, (QStringList{"caption", "date", "privat", "editable", "showoptions"}));
            // Without this the next case would load three sets, and 'Endfassung' would no longer
            // be the last entry.
            store->sets.erase(100);
        }
        // Cases that never open the dialog leave their answer in the queue. It would be used by
        // the next case, and it points to a keys list that ends with this pass.
        ui.dialogAnswers.clear();
        store->canCreateNew = true;
        store->handlesNew = false;
    }
}

// ---- settings of a set -----------------------------------------------------------------------

TEST_F(PreviewStoreTest, SettingsAreWrittenOnlyWhenChangedAndACaptionChangeAsksTheStore) {
    struct Case {
        const char* name;
        QString typed;   // null: Cancel
        bool written;
        QString storedCaption;
        QString shown;   // the selected entry's caption afterwards
    };
    // Captions are compared with regard to letter case, so "ENTWURF" counts as a change. The
    // store's caption is shown if it gives one, otherwise the typed one.
    const std::vector<Case> cases = {
        {"unchanged", "Entwurf", false, "", "Entwurf"},
        {"only the letter case", "ENTWURF", true, "", "ENTWURF"},
        {"the store names it", "Neu", true, "Neu (11)", "Neu (11)"},
        {"cancelled", QString(), false, "", "Entwurf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases may have written another caption into the store, so each one starts again
        // from 'Entwurf'.
        store->sets[11].caption = "Entwurf";
        preview->mCurrentReportName.clear();
        load();
        ASSERT_EQ(selectedKey(), "11");
        preview->setStore_ShowEditableFields(false);
        store->calls.clear();
        store->captionAnswer = c.storedCaption;
        QStringList keys;
        answerSettings(c.typed, &keys);

        preview->StoreEditButton_Action();

        // An existing set hands its storeID to the dialog as well; a new set has none and its list
        // starts with the caption.
        EXPECT_EQ(keys, (QStringList{"storeID", "caption", "date", "privat", "editable", "showoptions"}));
        EXPECT_EQ(store->calls.filter("Write").size(), c.written ? 1 : 0);
        EXPECT_EQ(store->calls.contains("GetCaption 11"), c.written);
        EXPECT_EQ(preview->Store_CurrentName(), c.shown);
        // The switch was turned off before the action, so a true here means that writing the
        // settings ticked it. Cancelled or unchanged settings leave it off.
        EXPECT_EQ(preview->Store_ShowEditableFields(), c.written);
    }
}

TEST_F(PreviewStoreTest, RefusedPermissionsAreToldAsErrors) {
    load();
    store->canEditPreferences = false;
    store->canDelete = false;
    preview->Store_PreferencesEdit();
    preview->Store_DeleteCurrent();
    // Both refusals name the selected set and come in the order of the two calls. No dialog opens,
    // nothing is deleted and the report stays on show.
    EXPECT_EQ(errors(),
              (QStringList{QString::fromUtf8("Error|Diese Einstellungen k\u00f6nnen von Ihnen nicht ge\u00e4ndert "
                                             "werden.\n\nSie haben keine Berechtigung die Einstellungen der "
                                             "Eingabe 'Entwurf' zu bearbeiten."),
                           QString::fromUtf8("Error|Diese Eingaben k\u00f6nnen von Ihnen nicht gel\u00f6scht "
                                             "werden.\n\nSie haben keine Berechtigung die Eingabe 'Entwurf' zu "
                                             "l\u00f6schen.")}));
    EXPECT_TRUE(ui.askedOf("dialog").empty());
    EXPECT_FALSE(store->calls.contains("Delete 11"));
    EXPECT_TRUE(preview->mCurrentReport);
}

TEST_F(PreviewStoreTest, TheBlankFormsSettingsMakeANewSet) {
    load();
    preview->StoreList()->Sel_First();
    deliver();
    store->calls.clear();
    answerSettings(QString());
    preview->Store_PreferencesEdit();
    // The first call tells which way the action took: on the blank form it asks whether a new set
    // may be created, never whether key 0 may be edited.
    EXPECT_EQ(store->calls.first(), "CanCreateNew");
    EXPECT_FALSE(store->calls.contains("CanEditPreferences 0"));
}

// ---- delete and save ---------------------------------------------------------------------------

TEST_F(PreviewStoreTest, AfterADeleteTheListStaysAndTheNextSaveSavesNothing) {
    load();
    preview->Store_DeleteCurrent();
    EXPECT_TRUE(store->calls.contains("Delete 11"));
    EXPECT_TRUE(preview->mStoreCurrent_Deleted);
    // Deleting takes the report off the preview and sets the mark, but leaves the entry in the
    // list: the blank form and both sets still make three.
    EXPECT_FALSE(preview->mCurrentReport);
    EXPECT_EQ(listed().size(), 3);

    // The report is put back by hand so that the next save has something it could store. That save
    // only uses up the deleted mark, and the one after it reaches the report again.
    preview->mCurrentReport = mLastReport;
    const size_t saves = mLastReport->saves.size();
    preview->Store_Save();
    EXPECT_FALSE(preview->mStoreCurrent_Deleted);
    EXPECT_EQ(mLastReport->saves.size(), saves);
    preview->Store_Save();
    EXPECT_EQ(mLastReport->saves.size(), saves + 1);
}

TEST_F(PreviewStoreTest, TheSaveQuestionNamesTheSetAndNoKeepsTheNewMark) {
    load();
    preview->Store_Save_ShowQuestion = true;
    preview->mNewStore = true;
    const size_t saves = mLastReport->saves.size();

    // No is button 1: the report gets no save and the new mark stays, so the second attempt still
    // treats the set as new. Only the save that goes through clears the mark.
    ui.buttonAnswers.push_back(1);   // No
    preview->Store_Save();
    EXPECT_EQ(mLastReport->saves.size(), saves);
    EXPECT_TRUE(preview->mNewStore);
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].title, "Save...");
    EXPECT_EQ(ui.askedOf("message")[0].text,
              "Sie haben im Formular  Werte eingetragen. Wollen Sie diese Eingaben als 'Entwurf' speichern?\n\n"
              "Wenn Sie nicht speichern gehen alle Eingaben verloren.");

    ui.buttonAnswers.push_back(0);   // Yes
    preview->Store_Save();
    ASSERT_EQ(mLastReport->saves.size(), saves + 1);
    EXPECT_EQ(mLastReport->saves.back(), 1);
    EXPECT_FALSE(preview->mNewStore);
}

TEST_F(PreviewStoreTest, AFailedSaveIsToldOnceAndTheNewSetKeepsItsMark) {
    load();
    preview->mNewStore = true;
    // The report now answers a save with this text, and the preview shows it once under the title
    // "Save...". The mark has to survive the failure, since the set's inputs are still not stored.
    mLastReport->saveFailure = "The inputs of 1 page(s) were not stored.";
    preview->Store_Save();
    EXPECT_EQ(errors(), QStringList{"Save...|The inputs of 1 page(s) were not stored."});
    EXPECT_TRUE(preview->mNewStore);

    mLastReport->saveFailure.clear();
    preview->Store_Save();
    EXPECT_EQ(mLastReport->saves.back(), 1);
    EXPECT_FALSE(preview->mNewStore);
    EXPECT_EQ(errors().size(), 1);
}

TEST_F(PreviewStoreTest, SwitchingEditingOffSavesFirstAndTickingOnTheBlankFormAsksForANewSet) {
    load();
    preview->setEnable_UserEditable(true);
    EXPECT_TRUE(mLastReport->Enable_UserEditable());
    const size_t saves = mLastReport->saves.size();
    // Switching off has to save while the report is still editable, or the inputs typed so far
    // would be lost with the switch.
    preview->setEnable_UserEditable(false);
    EXPECT_EQ(mLastReport->saves.size(), saves + 1);
    EXPECT_FALSE(mLastReport->Enable_UserEditable());
    EXPECT_FALSE(preview->Store_ShowEditableFields());

    preview->StoreList()->Sel_First();
    deliver();
    store->calls.clear();
    answerSettings(QString());   // the new set is cancelled
    bool allow = true;
    // allow is both input and result: it goes in as true, and the handler sets it to false when no
    // new set came about, so the box is not ticked.
    preview->ShowEditableCheckBox_OnCanChange(false, true, allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(store->calls.first(), "CanCreateNew");

    answerSettings("Frisch");
    allow = true;
    preview->ShowEditableCheckBox_OnCanChange(false, true, allow);
    EXPECT_TRUE(allow);
    // The tick was allowed because the dialog produced a set, which the store numbered 100 and the
    // list then selected.
    EXPECT_EQ(selectedKey(), "100");
}

TEST_F(PreviewStoreTest, AClickOnTheShownPageEditsTheBoxOfTheChosenSet) {
    // A size and a visible window are needed because the click is worked out from the drawn page
    // picture; the ASSERT on mBufferImage guards that.
    preview->resize(847, 535);
    preview->show();
    deliver();
    load();
    ASSERT_TRUE(preview->mCanEditElements);   // the store's answer for set 11
    preview->setEnable_UserEditable(true);
    ASSERT_FALSE(preview->mBufferImage.isNull());
    const auto box = std::dynamic_pointer_cast<CheckboxElement>(preview->Page->Element_Find("b"));
    const PrintGlobals& globals = PrintGlobals::instance();
    // Searches the page for the first point inside the box instead of relying on its layout. The
    // 0.5 tests the middle of each unit square, and a negative x means that nothing was found yet,
    // which also ends the outer loop on a hit.
    QPoint onPage(-1, -1);
    for (int y = 0; y < globals.mPageHeight && onPage.x() < 0; ++y)
        for (int x = 0; x < globals.mPageWidth; ++x)
            if (box->InCoordinates(x + 0.5, y + 0.5)) {
                onPage = QPoint(x, y);
                break;
            }
    ASSERT_GE(onPage.x(), 0);
    // Picture pixels for one page unit. With a picture half as wide as the page the scale is 0.5,
    // and page x 100 becomes int(100.5 * 0.5) + 1 = 51, to which the page's position on the canvas
    // is added.
    const double scale = double(preview->mBufferImage.width()) / double(globals.mPageWidth);
    const QPoint onCanvas = preview->PagePosition() + QPoint(int((onPage.x() + 0.5) * scale) + 1,
                                                             int((onPage.y() + 0.5) * scale) + 1);

    preview->PageCanvas_MouseDown(preview->PageCanvas(), onCanvas.x(), onCanvas.y());
    EXPECT_TRUE(box->Value());
    ASSERT_EQ(store->changes.size(), 1u);
    EXPECT_EQ(store->changes[0].name, "b");
    EXPECT_EQ(store->changes[0].page, 1);

    // With editing switched off the same click changes nothing.
    preview->setEnable_UserEditable(false);
    // The box is ticked by now, so a click that still worked would untick it and record a second
    // change.
    preview->PageCanvas_MouseDown(preview->PageCanvas(), onCanvas.x(), onCanvas.y());
    EXPECT_TRUE(box->Value());
    EXPECT_EQ(store->changes.size(), 1u);
}

// ---- the store menu ------------------------------------------------------------------------------

TEST_F(PreviewStoreTest, TheStoreMenuFollowsTheSelectionAndRunsItsItems) {
    load();
    struct Case {
        bool blank;
        bool ticked;
        QStringList expected;   // "!" disabled, "*" ticked
    };
    // The blank form has no stored set behind it, so its menu disables the settings and delete
    // items but keeps the one for a new set.
    const std::vector<Case> cases = {
        {false, true,
         {"*Show editable fields", "-", "New inputs formular...", "Preferences...", "Delete formular with inputs"}},
        {true, false,
         {"Show editable fields", "-", "New inputs formular...", "!Preferences...", "!Delete formular with inputs"}},
    };
    for (const Case& c : cases) {
        if (c.blank) {
            preview->StoreList()->Sel_First();
            deliver();
        }
        // Set after the selection was delivered, because choosing the blank form unticks the
        // switch by itself.
        preview->setStore_ShowEditableFields(c.ticked);
        QList<PopupItem> items;
        EXPECT_TRUE(preview->StoreList_ConstructContextualMenu(items));
        QStringList seen;
        for (const PopupItem& item : items)
            seen << QString(item.enabled ? "" : "!") + (item.checked ? "*" : "") + item.text;
        EXPECT_EQ(seen, c.expected);
        // Position 1 is the separator, so 2 and 3 are the items for a new set and for the
        // settings.
        EXPECT_FALSE(items[2].icon.isNull());
        EXPECT_FALSE(items[3].icon.isNull());
    }

    // On the blank form the switch's item makes a new set; on a set it flips the switch.
    store->calls.clear();
    answerSettings(QString());
    PopupItem item;
    // The action is found by the item's text without regard to letter case, so this odd spelling
    // must still reach the switch.
    item.text = "show editable FIELDS";
    EXPECT_FALSE(preview->StoreList_ContextualMenuAction(&item));
    EXPECT_EQ(store->calls.first(), "CanCreateNew");

    preview->StoreList()->Sel_Key(ReportValue(qint64(12)), 0);
    deliver();
    // Turned off first, so that the same item, now on a stored set, has to flip it on.
    preview->setStore_ShowEditableFields(false);
    preview->StoreList_ContextualMenuAction(&item);
    EXPECT_TRUE(preview->Store_ShowEditableFields());

    store->calls.clear();
    item.text = "delete formular with inputs";
    preview->StoreList_ContextualMenuAction(&item);
    EXPECT_TRUE(store->calls.contains("Delete 12"));
    EXPECT_FALSE(preview->StoreList_ContextualMenuAction(nullptr));
}

// ---- values by name, list entries, inputs ----------------------------------------------------------

TEST_F(PreviewStoreTest, AValueSetByNameChangesOnlyWhatItNames) {
    // Changed before load(), since the builder takes mPages when it runs. The rectangle is an
    // element that can be found by name but holds no tick or text.
    mPages[0].fill = [](ReportPage& p) {
        p.Element_Add(inputsBox("b", false));
        p.Element_Add(inputsText("t", "x"));
        auto rect = std::make_shared<RectangleElement>();
        rect->Name = "r";
        p.Element_Add(rect);
    };
    load();
    struct Case {
        const char* name;
        qint64 page;
        QString element;
        ReportValue value;
        bool redraw;
    };
    const std::vector<Case> cases = {
        {"box on another page", 2, "b", ReportValue(true), false},
        {"text on the page on show", 1, "t", ReportValue("neu"), true},
        {"page 0", 0, "b", ReportValue(true), false},
        {"above the last page", 3, "b", ReportValue(true), false},
        {"no such element", 1, "fehlt", ReportValue(true), false},
        {"a rectangle on the page on show", 1, "r", ReportValue(true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker picture shows whether the preview drew again: a copy of a QImage shares its
        // cacheKey, so another key means that the picture was replaced.
        QImage marker(2, 2, QImage::Format_RGB32);
        preview->mPreviewPicture = marker;
        store->changes.clear();
        preview->Store_ChangeValueOfElement(c.page, c.element, c.value);
        // Finding the element on the page on show is enough for a redraw, even for the rectangle.
        // A change on page 2 alters the element but leaves the picture, and pages 0 and 3 lie
        // outside the two pages.
        EXPECT_EQ(preview->mPreviewPicture.cacheKey() != marker.cacheKey(), c.redraw);
        // A value set by the program is not reported to the store; the click on the box in the
        // earlier test was.
        EXPECT_TRUE(store->changes.empty());
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<CheckboxElement>(mLastReport->Page_Get(2)->Element_Find("b"))->Value());
    EXPECT_FALSE(std::dynamic_pointer_cast<CheckboxElement>(mLastReport->Page_Get(1)->Element_Find("b"))->Value());
    EXPECT_EQ(std::dynamic_pointer_cast<TextElement>(mLastReport->Page_Get(1)->Element_Find("t"))->Text(), "neu");
}

TEST_F(PreviewStoreTest, DeletingAnEntrySelectsTheBlankForm) {
    load();
    // Stops a change of selection from rebuilding the report, so the list can be checked at once
    // without deliver().
    preview->mStoreLoadsReportOnChange = false;
    // The blank form can't be deleted: the list and the selection stay as they were.
    preview->Store_Delete(ReportValue(kBlank));
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(selectedKey(), "11");
    // Set 11 was selected and 12 is deleted, yet the selection still moves to the blank form.
    preview->Store_Delete(ReportValue(qint64(12)));
    EXPECT_EQ(listed(), (QStringList{"(Blank form)=" + kBlank, "Entwurf=11"}));
    EXPECT_EQ(selectedKey(), kBlank);
    preview->Store_Delete(ReportValue(qint64(77)));
    EXPECT_EQ(selectedKey(), kBlank);
    preview->Store_Append("Zusatz", ReportValue(qint64(13)));
    EXPECT_EQ(listed().last(), "Zusatz=13");
    EXPECT_EQ(selectedKey(), kBlank);
    // The count includes the blank form: with 12 deleted and 13 appended it is the blank form, 11
    // and 13.
    EXPECT_EQ(preview->Store_Count(), 3);
}

TEST_F(PreviewStoreTest, UserInputsGoOutAndComeBackByPage) {
    // Before a report is loaded there are no inputs, and the answer is a null pointer rather than
    // an empty set.
    EXPECT_FALSE(preview->UserInput_Get());
    load();
    preview->Store_ChangeValueOfElement(2, "t", ReportValue("zwei"));
    const std::shared_ptr<NamedValues> inputs = preview->UserInput_Get();
    ASSERT_TRUE(inputs);
    // The inputs are grouped under the page number as text, so page 2 is found by the name "2".
    EXPECT_GE(inputs->PosOfName("2"), 0);

    preview->mCurrentReportName.clear();
    load();
    // The rebuilt report starts from "x" again, which proves that the "zwei" below comes from the
    // loaded inputs and not from the old report.
    EXPECT_EQ(std::dynamic_pointer_cast<TextElement>(mLastReport->Page_Get(2)->Element_Find("t"))->Text(), "x");
    preview->setUserInput_Load(inputs);
    EXPECT_EQ(std::dynamic_pointer_cast<TextElement>(mLastReport->Page_Get(2)->Element_Find("t"))->Text(), "zwei");
    // An empty set of inputs and a null pointer have to be accepted too; an exception from either
    // would fail the test.
    preview->setUserInput_Load(std::make_shared<NamedValues>());
    preview->setUserInput_Load(nullptr);
}

}  // namespace
