// The preview's page switch at its place's size (108 x 17) and a little larger: no pages, the
// first, a middle and the last page, the page-select button, and a caption too wide to fit.
#include "Gallery.h"

#include "report/preview/PreviewPageSwitch.h"

namespace {

GalleryState pageSwitchState(const char* name, QSize size, qint64 count, qint64 index, bool selectButton = false) {
    return {QString::fromLatin1(name), size, [count, index, selectButton](QWidget* host) {
                auto* control = new PreviewPageSwitch(host);
                control->ShowPageSelectButton = selectButton;
                control->setCount(count);
                if (index > 0) control->setIndex(index);
                return control;
            }};
}

GalleryRegistration pageSwitchPages("PageSwitch", [] {
    const QSize place(108, 17);
    return std::vector<GalleryState>{
        pageSwitchState("no_pages", place, 0, 0),
        pageSwitchState("first_of_12", place, 12, 1),
        pageSwitchState("middle_7_of_12", place, 12, 7),
        pageSwitchState("last_of_12", place, 12, 12),
        pageSwitchState("one_page", place, 1, 1, true),
        pageSwitchState("select_button", QSize(140, 22), 12, 7, true),
        pageSwitchState("caption_too_wide", QSize(60, 17), 1234, 987),
    };
});

}  // namespace
