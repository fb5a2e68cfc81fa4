// Scrambling of passwords in server descriptions.

#include <gtest/gtest.h>

#include "app/prefs/Pref.h"
#include "app/util/PasswordScrambling.h"
#include "tests/support/PrefTestSupport.h"

TEST(PasswordScrambling, TheKeyIs29LettersAndDigits) {
    const QString key = Utils::DefaultScrambleKey();
    EXPECT_EQ(key.size(), 29);
    for (const QChar c : key) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << c.toLatin1();
    EXPECT_EQ(Utils::ScrambleKey(), key);   // preferences closed
}

TEST(PasswordScrambling, EachCharacterMixesWithTheKeyCharacterOfItsPosition) {
    const QString key = Utils::DefaultScrambleKey();
    EXPECT_EQ(Utils::EncryptDecrypt(""), "");
    // A password equal to the key mixes to 29 NUL characters and comes back unchanged.
    const QString zeros = Utils::EncryptDecrypt(key);
    EXPECT_EQ(zeros, QString(29, QChar(0)));
    EXPECT_EQ(Utils::SimpleDecrypt(Utils::SimpleCrypt(key)), key);
    // The 30th character meets the first key character again.
    const QString thirty = Utils::EncryptDecrypt(key + key.at(0));
    EXPECT_EQ(thirty.size(), 30);
    EXPECT_EQ(thirty.at(29), QChar(0));
    EXPECT_EQ(Utils::EncryptDecrypt(Utils::EncryptDecrypt("secret"), key), "secret");
}

TEST(PasswordScrambling, SimpleCryptRoundTrips) {
    const QString cases[] = {
        "", "a", "pass|word", "pässwörd €", QString::fromUtf8("😀 emoji"), QString(57, 'x'), QString(58, 'x'),
        QString(200, 'y') + "\n\t" + QChar(1),
    };
    for (const QString& p : cases) {
        const QString s = Utils::SimpleCrypt(p);
        EXPECT_FALSE(s.contains('|'));
        EXPECT_EQ(Utils::SimpleDecrypt(s), p) << p.toStdString();
    }
    EXPECT_EQ(Utils::SimpleCrypt(""), "");
    EXPECT_FALSE(Utils::SimpleCrypt(QString(57, 'x')).contains('\n'));
    EXPECT_TRUE(Utils::SimpleCrypt(QString(58, 'x')).contains('\n'));
    // ASCII passwords stay 7-bit before the Base64 step.
    for (const QChar c : Utils::EncryptDecrypt("~Hello, World!~")) EXPECT_LT(c.unicode(), 128);
}

TEST(PasswordScrambling, TheKeyComesFromTheSettingWhenOneIsStored) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    EXPECT_EQ(Utils::ScrambleKey(), Utils::DefaultScrambleKey());
    const QString scrambled = Utils::SimpleCrypt("secret");
    Pref::Set("PASSWORD_SCRAMBLE_KEY", "ABC123");
    EXPECT_EQ(Utils::ScrambleKey(), "ABC123");
    EXPECT_NE(Utils::SimpleCrypt("secret"), scrambled);
    EXPECT_EQ(Utils::SimpleDecrypt(Utils::SimpleCrypt("secret")), "secret");
    // A key of other characters is not used.
    Pref::Set("PASSWORD_SCRAMBLE_KEY", QString::fromUtf8("ÄÖÜ"));
    EXPECT_EQ(Utils::ScrambleKey(), Utils::DefaultScrambleKey());
}
