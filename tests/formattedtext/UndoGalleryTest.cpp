// The gallery's picture of the formatting commands all undone equals, pixel for pixel, the
// picture of the text that never had them.

#include "tests/tools/gallery/Gallery.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

GalleryState editorState(const QString& name) {
    for (const GalleryState& state : galleryStates(QStringLiteral("FormattedText")))
        if (state.name == name) return state;
    return {};
}

TEST(UndoGallery, EverythingUndoneLooksLikeTheUnformattedText) {
    const GalleryState undone = editorState(QStringLiteral("undone_normal"));
    const GalleryState plain = editorState(QStringLiteral("unformatted_normal"));
    const GalleryState formatted = editorState(QStringLiteral("formatting_normal"));
    ASSERT_TRUE(undone.make && plain.make && formatted.make);
    const QImage a = renderGalleryState(undone, {1}).at(0);
    const QImage b = renderGalleryState(plain, {1}).at(0);
    const QImage c = renderGalleryState(formatted, {1}).at(0);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);  // the commands did change the picture
}

}  // namespace
