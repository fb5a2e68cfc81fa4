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
    QWidget window;
    FormattedText* control = new FormattedText(&window);
    FTScrollbar* hBar = new FTScrollbar(Qt::Horizontal, &window);
    FTScrollbar* vBar = new FTScrollbar(Qt::Vertical, &window);
    std::shared_ptr<FTDocument> doc = control->getDoc();
    int textChanged = 0;
    std::vector<std::pair<FTInt, FTInt>> scrolled;  // (vertical, horizontal) per ScrollChanged

    void SetUp() override {
        window.resize(800, 600);
        control->AllowPictures = true;  // a new control's default is none
        control->setGeometry(10, 20, 300, 200);
        hBar->resize(100, 15);
        vBar->resize(15, 100);
        control->GetHorizontalScrollbar = [this] { return hBar; };
        control->GetVerticalScrollbar = [this] { return vBar; };
        control->TextChanged = [this](FormattedText&) { ++textChanged; };
        control->ScrollChanged = [this](FTInt v, FTInt h) { scrolled.emplace_back(v, h); };
        doc->deleteAll();
    }
    // Opens the control in a view mode (0 page, 1 normal, 2 edit) with the given margins.
    void open(FTInt mode, double margin = 1.0) {
        control->Mode = mode;
        control->LeftMargin = control->RightMargin = control->TopMargin = control->BottomMargin = margin;
        control->EditViewMargin = margin;
        control->open();
        textChanged = 0;
        scrolled.clear();
    }
    std::shared_ptr<FTStyleRun> mono(const QString& text) {
        auto r = std::make_shared<FTStyleRun>(control, text, true, -1);
        r->setFont(QStringLiteral("Liberation Mono"));
        r->setFontSize(10);
        return r;
    }
    // One paragraph of mono text per entry, without space after, composed and drawn.
    void setTexts(const QStringList& texts) {
        doc->deleteAll();
        doc->clearParagraphs();
        for (const auto& t : texts) {
            auto p = doc->addNewParagraph();
            p->setAfterSpace(0.0);
            p->items.clear();
            p->addObjectFast(mono(t));
            p->updatePositions(true);
            p->makeDirty();
        }
        doc->setInsertionPoint(0, 0, false);
        control->update(true, true);
    }
    static QStringList numbered(int n) {
        QStringList out;
        for (int i = 1; i <= n; ++i) out << QStringLiteral("Line %1").arg(i);
        return out;
    }
    std::shared_ptr<FTInsertionOffset> at(FTInt paragraph, FTInt offset) {
        return std::make_shared<FTInsertionOffset>(doc, paragraph, offset, false);
    }
};
