// Whole editing sessions undone to their start and redone to their end, with the document's
// XML compared to the snapshot taken at every point on the way.

#include "UndoSupport.h"

namespace {

class UndoRoundTrip : public UndoFixture {
protected:
    // Runs the steps, snapshotting before the first and after each; then undoes every step
    // and redoes every step, comparing the document with the snapshot of each point.
    void roundTrip(const std::vector<std::function<void()>>& steps, const char* what) {
        // A user action may record more than one step (typing over a selection records the
        // deletion first): snapshots are compared where each action ends.
        std::vector<QString> snapshots{mDoc->getXML()};
        std::vector<qsizetype> depth{stepNames().size()};
        for (const auto& step : steps) {
            step();
            mDoc->compose();
            snapshots.push_back(mDoc->getXML());
            depth.push_back(stepNames().size());
            ASSERT_GT(depth.back(), depth[depth.size() - 2]) << what << ": an action recorded nothing";
        }
        const size_t n = steps.size();
        for (size_t i = n; i-- > 0;) {
            while (stepNames().size() > depth[i]) {
                ASSERT_TRUE(mControl.isUndoActionAvailable()) << what << " step " << i;
                undo();
            }
            EXPECT_EQ(mDoc->getXML(), snapshots[i]) << what << " undone to " << i;
        }
        EXPECT_FALSE(mControl.isUndoActionAvailable()) << what;
        for (size_t i = 1; i <= n; ++i) {
            while (stepNames().size() < depth[i]) {
                ASSERT_TRUE(mControl.isRedoActionAvailable()) << what << " step " << i;
                redo();
            }
            EXPECT_EQ(mDoc->getXML(), snapshots[i]) << what << " redone to " << i;
        }
        EXPECT_FALSE(mControl.isRedoActionAvailable()) << what;
    }
    QString pictureFragment() {
        FormattedText source;
        source.AllowPictures = true;
        const auto d = source.getDoc();
        d->deleteAll();
        d->insertString(QStringLiteral("[]"));
        d->setInsertionPoint(0, 1, false);
        d->insertPicture(solidImage(40, 30));
        d->compose();
        return d->getXML(std::make_shared<FTInsertionOffset>(d, 0, 0, false),
                         std::make_shared<FTInsertionOffset>(d, 0, 3, false));
    }
};

}  // namespace

// Types "ab", Return, "cd", makes "cd" bold, centres the paragraph, deletes a selection,
// pastes (a picture among text), resizes the picture and sets the margins.
TEST_F(UndoRoundTrip, ASessionOfEveryKindOfStep) {
    start(QString());
    const QString fragment = pictureFragment();
    roundTrip(
        {
            [&] {
                type(QStringLiteral("a"));
                type(QStringLiteral("b"));
                type(QStringLiteral("\r"));
                type(QStringLiteral("c"));
                type(QStringLiteral("d"));
            },
            [&] {
                select(1, 0, 1, 2);
                mControl.changeBoldStyle();
            },
            [&] { mControl.changeCenterAlignment(); },
            [&] {
                select(0, 1, 1, 1);
                removeSelection(QStringLiteral("Delete"));
            },
            [&] { paste(fragment); },
            [&] { resizePicture(0, 3, 80, 60); },
            [&] { setMargins(0.5, 0.5, 1.5, 0.25); },
        },
        "session");
    EXPECT_EQ(pictureWidth(0, 3), 80);
    EXPECT_EQ(mDoc->getLeftMargin(), 1.5);
    EXPECT_EQ(mDoc->getParagraph(0)->getText(false).left(2), QStringLiteral("a["));
}

// The edge cases of each kind of step, on texts with emoji, combining marks and pictures.
TEST_F(UndoRoundTrip, EdgeCasesWithEmojiAndPictures) {
    const QString thumbs = QStringLiteral("\U0001F44D\U0001F3FD");
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
    struct Case {
        const char* what;
        std::vector<std::function<void()>> steps;
    };
    const QString fragment = pictureFragment();
    const std::vector<Case> cases = {
        {"typing emoji, a Return and a commit",
         {[&] { moveTo(0, 3); type(thumbs); type(QStringLiteral("\r")); type(flag + QStringLiteral("e\u0301")); }}},
        {"typing then Backspace over an emoji",
         {[&] { moveTo(1, 0); type(QStringLiteral("x")); type(thumbs); }, [&] { backspace(); backspace(); }}},
        {"Backspaces across a picture and a paragraph break",
         {[&] { moveTo(1, 2); for (int i = 0; i < 5; ++i) backspace(); }}},
        {"Deletes across a paragraph break and a picture",
         {[&] { moveTo(0, 3); for (int i = 0; i < 5; ++i) forwardDelete(); }}},
        {"cut over three paragraphs, then typing over a selection",
         {[&] { select(0, 1, 2, 1); removeSelection(QStringLiteral("Cut")); },
          [&] { select(0, 0, 0, 1); type(flag); }}},
        {"formatting over emoji and a picture",
         {[&] { select(0, 0, 1, 3); mControl.changeBoldStyle(); },
          [&] { select(0, 1, 0, 3); mControl.changeTextColor(Color(0xC0, 0x20, 0x20)); },
          [&] { select(0, 0, 2, 2); mControl.changeRightAlignment(); },
          [&] { mControl.changeToUpperCase(); }}},
        {"paste of a picture over a selection, resized twice",
         {[&] { select(1, 1, 2, 2); paste(fragment); }, [&] { resizePicture(1, 3, 60, 45); },
          [&] { resizePicture(1, 3, 20, 15); }}},
        {"page break over a selection, page size and margins",
         {[&] {
              select(0, 3, 1, 1);
              std::shared_ptr<FTInsertionOffset> s, e;
              mDoc->getSelectionRange(s, e);
              const QString removed = mDoc->getXML(s, e);
              mDoc->deleteSelected();
              history().savePageBreak(s, e, removed);
              mDoc->insertPageBreak(s);
          },
          [&] { setPageSize(6, 9); }, [&] { setMargins(0.4, 0.4, 0.4, 0.4); }}},
    };
    for (const auto& c : cases) {
        start(QStringLiteral("a") + thumbs + QStringLiteral(" b\rc") + flag + QStringLiteral("d\re\u0301nd"));
        // A picture in the second paragraph, after "c": "c[pic]" + flag + "d".
        moveCaret(1, 1);
        mDoc->insertPicture(solidImage(50, 40));
        mDoc->compose();
        history().clear();
        roundTrip(c.steps, c.what);
    }
}
