#pragma once
// Set-up of the display tests: a control placed in a window (never shown) at (10, 20),
// 300 x 200, with the two scroll bars its owner hands over (15 pixels thick), opened as a
// window opens it. Text is Liberation Mono at 10 (6 units a character, 11 a line).

#include "FTTestSupport.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FTViewTimers.h"

#include <QStringList>
#include <QWidget>

class ViewFixture : public ::testing::Test {
protected:
    QWidget mWindow;
    FormattedText* mControl = new FormattedText(&mWindow);
    FTScrollbar* mHBar = new FTScrollbar(Qt::Horizontal, &mWindow);
    FTScrollbar* mVBar = new FTScrollbar(Qt::Vertical, &mWindow);
    std::shared_ptr<FTDocument> mDoc = mControl->getDoc();
    int mTextChanged = 0;
    std::vector<std::pair<FTInt, FTInt>> mScrolled;  // (vertical, horizontal) per ScrollChanged

    void SetUp() override {
        mWindow.resize(800, 600);
        mControl->AllowPictures = true;  // a new control's default is none
        mControl->setGeometry(10, 20, 300, 200);
        mHBar->resize(100, 15);
        mVBar->resize(15, 100);
        mControl->GetHorizontalScrollbar = [this] { return mHBar; };
        mControl->GetVerticalScrollbar = [this] { return mVBar; };
        mControl->TextChanged = [this](FormattedText&) { ++mTextChanged; };
        mControl->ScrollChanged = [this](FTInt v, FTInt h) { mScrolled.emplace_back(v, h); };
        mDoc->deleteAll();
    }
    // Opens the control in a view mode (0 page, 1 normal, 2 edit) with the given margins.
    void open(FTInt mode, double margin = 1.0) {
        mControl->Mode = mode;
        mControl->LeftMargin = mControl->RightMargin = mControl->TopMargin = mControl->BottomMargin = margin;
        mControl->EditViewMargin = margin;
        mControl->open();
        mTextChanged = 0;
        mScrolled.clear();
    }
    std::shared_ptr<FTStyleRun> mono(const QString& text) {
        auto r = std::make_shared<FTStyleRun>(mControl, text, true, -1);
        r->setFont(QStringLiteral("Liberation Mono"));
        r->setFontSize(10);
        return r;
    }
    // One paragraph of mono text per entry, without space after, composed and drawn.
    void setTexts(const QStringList& texts) {
        mDoc->deleteAll();
        mDoc->clearParagraphs();
        for (const auto& t : texts) {
            auto p = mDoc->addNewParagraph();
            p->setAfterSpace(0.0);
            p->items.clear();
            p->addObjectFast(mono(t));
            p->updatePositions(true);
            p->makeDirty();
        }
        mDoc->setInsertionPoint(0, 0, false);
        mControl->update(true, true);
    }
    static QStringList numbered(int n) {
        QStringList out;
        for (int i = 1; i <= n; ++i) out << QStringLiteral("Line %1").arg(i);
        return out;
    }
    std::shared_ptr<FTInsertionOffset> at(FTInt paragraph, FTInt offset) {
        return std::make_shared<FTInsertionOffset>(mDoc, paragraph, offset, false);
    }
};
