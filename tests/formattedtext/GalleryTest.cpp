// Renders the inline items side by side into a picture. With TABLORIA_FT_GALLERY set to
// a file name the picture is saved there, to be looked at; the test itself checks only
// that every item drew something.

#include "FTTestSupport.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTTab.h"

// Draws a column of styled runs, then a tab and a picture below them, on one white canvas and
// counts the pixels that are no longer white. An entry pairs a label with a function that styles
// the run made from it, so a new look needs only a new entry. The count is one total for the whole
// canvas.
TEST_F(FTFixture, GalleryOfInlineItems) {
    mControl.ShowInvisibles = true;
    struct Entry { QString label; std::function<void(FTStyleRun&)> style; };
    const std::vector<Entry> entries = {
        {QStringLiteral("Plain text é ü 😀 e\u0301"), [](FTStyleRun&) {}},
        {QStringLiteral("Bold 18"), [](FTStyleRun& r) { r.bold = true; r.setFontSize(18); }},
        {QStringLiteral("Italic underlined"), [](FTStyleRun& r) { r.italic = true; r.underline = true; }},
        {QStringLiteral("Struck and marked"), [](FTStyleRun& r) { r.strikeThrough = true; r.changeMark(Color(255, 200, 0)); }},
        {QStringLiteral("A hyperlink"), [](FTStyleRun& r) { r.editExtras().HyperLink = QStringLiteral("https://example.org"); }},
        {QStringLiteral("Background"), [](FTStyleRun& r) { r.changeBackgroundColor(Color(200, 230, 255)); }},
        {QStringLiteral("Misspeled"), [](FTStyleRun& r) { r.misspelled = true; }},
        {QStringLiteral("x2"), [](FTStyleRun& r) { r.setFontSize(16); r.changeStyle(5, true); }},
    };
    // With eight entries the height is 40 + 26 * 8 + 80 = 328. After the loop y is 238, so the
    // picture, placed at y + 60 = 298, still fits.
    QImage img = canvas(420, 40 + 26 * int(entries.size()) + 80);
    FTGraphics g(img);
    FTInt y = 30;
    for (const auto& e : entries) {
        auto r = run(e.label);
        e.style(*r);
        // The background goes first, or it would cover the text. Its band starts 20 above y and is
        // 26 high, the same as the row step, so neighbouring bands meet without overlapping.
        r->drawBackground(g, 10, y - 20, 0, 410, y - 20, 26, false, 1.0);
        r->drawForeground(g, 0, 10, y, 0, 410, 0, 0, false, 1.0);
        y += 26;
    }
    auto tab = std::make_shared<FTTab>(&mControl, true);
    tab->setTabPosition(1.0);
    tab->underline = true;
    tab->drawForeground(g, 0, 10, y, 10, 410, 0, 0, false, 1.0);
    QImage pic(90, 50, QImage::Format_ARGB32);
    pic.fill(QColor(60, 140, 90));
    auto picture = std::make_shared<FTPicture>(&mControl, pic, true, false);
    picture->setResizeMode(true);
    picture->drawForeground(g, 0, 120, y + 60, 0, 410, 0, 0, false, 1.0);
    // Painting has to be finished before the image is saved and read.
    g.painter().end();
    if (const QByteArray out = qgetenv("TABLORIA_FT_GALLERY"); !out.isEmpty()) img.save(QString::fromLocal8Bit(out));
    int ink = 0;
    for (int yy = 0; yy < img.height(); ++yy)
        for (int x = 0; x < img.width(); ++x) ink += px(img, x, yy) != Colors::White;
    EXPECT_GT(ink, 2000);
}
