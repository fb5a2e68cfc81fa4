// The gallery's pictures of the grid show what their names say.

#include "tests/tools/gallery/Gallery.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

GalleryState gridState(const QString& name) {
    for (const GalleryState& state : galleryStates(QStringLiteral("Grid")))
        if (state.name == name) return state;
    return {};
}

TEST(GridGallery, SelectionColoursFollowTheWindowsActiveState) {
    struct Case {
        const char* state;
        QRgb band;
    };
    const Case cases[] = {{"selection_inactive", qRgb(0xC2, 0xC2, 0xC2)}, {"selection", qRgb(0x5B, 0x92, 0xD5)}};
    for (const Case& c : cases) {
        const GalleryState state = gridState(QString::fromLatin1(c.state));
        ASSERT_TRUE(state.make) << c.state;
        const std::vector<QImage> images = renderGalleryState(state, {1});
        ASSERT_EQ(images.size(), 1u);
        // Row 2's slot (a selected row) starts at y = 1 + 20 + 2 x 18 in the grid.
        EXPECT_EQ(images[0].pixel(300, 62), c.band) << c.state;
    }
}

}  // namespace
