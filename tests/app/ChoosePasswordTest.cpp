// The key windows: WChoosePassword's cipher menu for its two flags, the OK rule with its
// exact comparison, the results at OK, and every other way out as a cancel.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dialogs/WChoosePassword.h"
#include "controls/chrome/SmartBox.h"

namespace {
QStringList rows(const WChoosePasswordDialog& w) {
    QStringList out;
    for (int i = 0; i < w.AlgorithmMenu->count(); ++i) out << w.AlgorithmMenu->itemText(i);
    return out;
}
}  // namespace

TEST(ChoosePassword, TheCipherMenuFollowsTheTwoFlags) {
    const QString named = WChoosePasswordDialog::NamedCipherNote();
    const QString standard = WChoosePasswordDialog::SQLCipherNote();
    WChoosePassword add;
    EXPECT_EQ(rows(add), QStringList({"AES128", "AES256", "RC4", "", "SQLCipher"}));
    EXPECT_EQ(add.AlgorithmMenu->currentText(), "AES128");
    EXPECT_EQ(add.InfoLabel->text(), named);
    EXPECT_FALSE(add.mIsChange);

    WChoosePassword changeLegacy(true, false);
    EXPECT_EQ(rows(changeLegacy), QStringList({"AES128", "AES256", "RC4"}));
    EXPECT_EQ(changeLegacy.InfoLabel->text(), named);

    WChoosePassword changeSQLCipher(true, true);
    EXPECT_EQ(rows(changeSQLCipher), QStringList({"SQLCipher"}));
    EXPECT_EQ(changeSQLCipher.AlgorithmMenu->currentText(), "SQLCipher");
    EXPECT_EQ(changeSQLCipher.InfoLabel->text(), standard);
    EXPECT_TRUE(changeSQLCipher.mIsChange && changeSQLCipher.mdbIsSQLCipher);

    // The note says what the row makes: every named cipher an SQLCipher file keyed under its
    // name, which only this program opens with the typed key.
    for (const char* row : {"AES256", "RC4", "SQLCipher", "AES128"}) {
        add.AlgorithmMenu->setCurrentText(QString::fromLatin1(row));
        EXPECT_EQ(add.InfoLabel->text(), QLatin1String(row) == QLatin1String("SQLCipher") ? standard : named) << row;
    }
    EXPECT_NE(named, standard);
    EXPECT_FALSE(named.contains("Nimbra")) << "the note no longer claims support elsewhere";
    EXPECT_EQ(add.windowTitle(), "Encryption Options");
    EXPECT_EQ(add.OptionsBox->Title, "Encryption Options");
    EXPECT_EQ(add.HexCheckBox->text(), "Hexadecimal key");
    EXPECT_EQ(add.size(), QSize(599, 203));
}

// While both fields hold keys that differ, the window says so beside the greyed OK.
TEST(ChoosePassword, OkNeedsTheSameKeyTwiceExactly) {
    const struct {
        const char* first;
        const char* second;
        bool ok;
        bool saysTheyDiffer;
    } cases[] = {
        {"", "", false, false},       {"abc", "", false, false},   {"", "abc", false, false},
        {"abc", "abd", false, true},  {"abc", "ab", false, true},
        {"abc", "ABC", false, true},  // letter case counts: the key is what the engine gets
        {"abc", "abc", true, false},  {"a b", "a b", true, false},
    };
    for (const auto& c : cases) {
        WChoosePassword w;
        w.Pass1Field->setText(QString::fromLatin1(c.first));
        w.Pass2Field->setText(QString::fromLatin1(c.second));
        EXPECT_EQ(w.OKButton->isEnabled(), c.ok) << c.first << " / " << c.second;
        EXPECT_EQ(!w.MismatchLabel->isHidden(), c.saysTheyDiffer) << c.first << " / " << c.second;
        EXPECT_EQ(w.MismatchLabel->text(), "The passwords differ.");
    }
    // Deleting one character from either field turns OK off again.
    WChoosePassword w;
    w.Pass1Field->setText("key1");
    w.Pass2Field->setText("key1");
    ASSERT_TRUE(w.OKButton->isEnabled());
    w.Pass2Field->backspace();
    EXPECT_FALSE(w.OKButton->isEnabled());
}

TEST(ChoosePassword, OkGivesTheKeyTheCipherAsShownAndTheHexFlag) {
    WChoosePassword w;
    w.AlgorithmMenu->setCurrentText("AES256");
    w.HexCheckBox->setChecked(true);
    w.Pass1Field->setText("00ff");
    w.Pass2Field->setText("00ff");
    w.AlgorithmMenu->setCurrentText("SQLCipher");  // changed after the last keystroke
    w.show();
    w.OKButton->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.Password, "00ff");
    EXPECT_EQ(w.PasswordType, "sqlcipher");
    EXPECT_TRUE(w.HexKey);
}

TEST(ChoosePassword, CancelEscapeAndTheCloseBoxGiveNoKey) {
    for (int way = 0; way < 3; ++way) {
        WChoosePassword w(true, false);
        w.show();
        w.Pass1Field->setText("same");
        w.Pass2Field->setText("same");
        ASSERT_EQ(w.Password, "same");
        if (way == 0) w.CancelButton->click();
        else if (way == 1) QTest::keyClick(&w, Qt::Key_Escape);
        else w.close();
        EXPECT_EQ(w.Password, "") << way;
        EXPECT_EQ(w.result(), QDialog::Rejected) << way;
    }
}
