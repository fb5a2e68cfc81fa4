// The start window, About and Preferences from the keyboard: Tab reaches every control in
// reading order, a focused large button shows it and answers Space, the large buttons'
// texts fit, and Escape closes About.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/dialogs/WAbout.h"
#include "app/dialogs/WPreferences.h"
#include "app/wizard/WWizard.h"
#include "controls/chrome/ImageButton.h"
#include "controls/chrome/PushButtonFixed.h"
#include "tests/app/AppTestSupport.h"

namespace {

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The widgets Tab visits from first on, once round the window: those that take focus by
// Tab and are enabled and shown.
QList<QWidget*> tabChain(QWidget* first) {
    QList<QWidget*> out{first};
    for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(w->window()) && w->window() == first->window())
            out << w;
    return out;
}

bool activate(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

}  // namespace

TEST(Keyboard, TabCrossesTheStartWindowInReadingOrder) {
    AppFixture f;
    WWizard* w = WWizard::instance();
    const QList<QWidget*> expected = {w->NewSQLiteButton,  w->NewInMemoryButton, w->NewEncryptedButton,
                                      w->ConnectNimbraButton, w->FavoritesListbox, w->OpenOtherButton,
                                      w->CancelButton};  // Open waits for a selected row
    EXPECT_EQ(tabChain(w->NewSQLiteButton), expected);
    w->FavoritesListbox->addItem(QString());
    w->FavoritesListbox->item(0)->setSelected(true);
    EXPECT_EQ(tabChain(w->NewSQLiteButton).value(7), static_cast<QWidget*>(w->OpenSelectedlButton));
    w->close();
    settle();
}

TEST(Keyboard, AFocusedLargeButtonShowsItsFocusAndAnswersSpace) {
    AppFixture f;
    WWizard* w = WWizard::instance();
    ASSERT_TRUE(activate(w));
    ImageButton* button = w->NewInMemoryButton;
    int pressed = 0;
    button->Action = [&pressed] { ++pressed; };
    w->CancelButton->setFocus();
    const QImage without = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const QImage with = button->grab().toImage();
    EXPECT_NE(without, with) << "the focus shows";
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(pressed, 2);
    w->close();
    settle();
}

TEST(Keyboard, TheLargeButtonsTextsFitTheirButtons) {
    AppFixture f;
    WWizard* w = WWizard::instance();
    for (ImageButton* b : {w->NewSQLiteButton, w->NewInMemoryButton, w->NewEncryptedButton, w->ConnectNimbraButton}) {
        // Text cut at the button's edge leaves ink in its last columns; text that fits leaves
        // them as plain as the first.
        const QImage image = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        int ink = 0;
        for (int x = image.width() - 3; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) ink += image.pixel(x, y) != background;
        EXPECT_EQ(ink, 0) << b->Text.toStdString() << " / " << b->Details.toStdString();
    }
    w->close();
    settle();
}

TEST(Keyboard, EscapeClosesAbout) {
    AppFixture f;
    WAbout* about = WAbout::instance();
    about->show();
    QTest::keyClick(about, Qt::Key_Escape);
    settle();
    EXPECT_EQ(WAbout::existing(), nullptr);
}

TEST(Keyboard, TabCrossesPreferencesInReadingOrder) {
    AppFixture f;
    WPreferences* w = WPreferences::instance();
    w->show();
    const QList<QWidget*> expected = {w->ScriptFolderField, w->OpenScriptButton,  w->SelectScriptButton,
                                      w->SQLiteExtField,    w->OpenSQLiteButton,  w->SelectSQLiteExtButton,
                                      w->ShowFullPathCheck, w->DisableSQLSyntaxHighlight,
                                      w->CancelButton,      w->SaveButton};  // the wizard switch is disabled
    EXPECT_EQ(tabChain(w->ScriptFolderField), expected);
    EXPECT_TRUE(w->ScriptFolderField->tabChangesFocus()) << "Tab leaves the folder fields";
    EXPECT_TRUE(w->SQLiteExtField->tabChangesFocus());
    w->close();
    settle();
}
