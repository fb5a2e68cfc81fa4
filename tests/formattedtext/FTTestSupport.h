#pragma once
// Shared set-up of the editor tests: a control (never shown) with its document, helpers
// to build paragraphs and selections, and an inline item with fixed metrics.

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTObject.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FormattedText.h"
#include "formattedtext/undo/FTUndoBase.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Exceptions.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <array>
#include <memory>
#include <utility>

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// An item with fixed metrics, to test the base class's painters and selection.
class FixedItem : public FTObject {
public:
    FixedItem(FormattedText* c, double width, double ascent = 12, double height = 15, FTInt len = 1)
        : FTObject(c, true), w(width), a(ascent), h(height), len(len) {}
    FTInt getLength() const override { return len; }
    double w, a, h;
    FTInt len;

protected:
    double Event_Ascent(double scale) override { return a * scale; }
    double Event_Height(double scale) override { return h * scale; }
    double Event_Width(double scale, double) override { return w * scale; }
    double Event_PartialWidth(FTInt first, FTInt last, double scale, double) override {
        return len > 0 ? std::max<FTInt>(0, last - first + 1) * (w / double(len)) * scale : 0.0;
    }
};

class FTFixture : public ::testing::Test {
protected:
    // The model's tests run on a control in normal view that takes pictures (a new
    // control's own defaults are page view without pictures).
    FTFixture() {
        mControl.Mode = 1;
        mControl.AllowPictures = true;
    }
    FormattedText mControl;
    std::shared_ptr<FTDocument> mDoc = mControl.getDoc();

    // A paragraph at the end of the document holding the items given, numbered.
    std::shared_ptr<FTParagraph> paragraphOf(std::initializer_list<std::shared_ptr<FTObject>> items) {
        auto p = mDoc->addNewParagraph();
        p->items.clear();
        for (const auto& item : items) p->addObjectFast(item);
        p->updatePositions(true);
        return p;
    }
    std::shared_ptr<FTStyleRun> run(const QString& text) {
        return std::make_shared<FTStyleRun>(&mControl, text, true, -1);
    }
    std::shared_ptr<FTTab> tab() { return std::make_shared<FTTab>(&mControl, true); }
    // A picture item of one colour.
    std::shared_ptr<FTPicture> picture(int width = 10, int height = 10) {
        return std::make_shared<FTPicture>(&mControl, solidImage(width, height), true, false);
    }
    static QImage solidImage(int width, int height) {
        QImage img(width, height, QImage::Format_ARGB32);
        img.fill(Qt::darkCyan);
        return img;
    }
    std::shared_ptr<FTInsertionOffset> at(FTInt paragraph, FTInt offset) {
        return std::make_shared<FTInsertionOffset>(mDoc, paragraph, offset, false);
    }
    void select(FTInt p1, FTInt o1, FTInt p2, FTInt o2) { mDoc->setSelectionRange(at(p1, o1), at(p2, o2)); }
    void caret(FTInt p, FTInt o) {
        mDoc->setSelectionRange();
        mDoc->getInsertionPoint()->setInsertionPoint(p, o, false, false);
    }
};

// A document in use: deleteAll has left one empty paragraph on one page and the caret at
// the start. Text goes in as the control would send it, through insertString.
class DocFixture : public FTFixture {
protected:
    void SetUp() override { mDoc->deleteAll(); }

    // Replaces the whole content and composes, leaving the caret at the document's end.
    void setText(const QString& text) {
        mDoc->deleteAll();
        mDoc->insertString(text);
        mDoc->compose();
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& p : mDoc->paragraphs) out << p->getText(false);
        return out;
    }
    // The caret as (paragraph, offset).
    std::pair<FTInt, FTInt> caretAt() const {
        const auto c = mDoc->getInsertionOffset();
        return {c->paragraph, c->offset};
    }
    void moveCaret(FTInt p, FTInt o) { mDoc->setInsertionPoint(p, o, true); }
    // The selection as (start paragraph, start offset, end paragraph, end offset).
    std::array<FTInt, 4> selection() const {
        std::shared_ptr<FTInsertionOffset> s, e;
        mDoc->getSelectionRange(s, e);
        return {s->paragraph, s->offset, e->paragraph, e->offset};
    }
};

using Sel = std::array<FTInt, 4>;
using At = std::pair<FTInt, FTInt>;

// A white picture to paint on, and pixel reading in the program's Color.
inline QImage canvas(int w = 200, int h = 120) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}
inline Color px(const QImage& img, int x, int y) { return Color::fromQColor(img.pixelColor(x, y)); }
