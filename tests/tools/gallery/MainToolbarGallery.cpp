// Gallery states of the main toolbar.

#include "Gallery.h"
#include "app/menus/MainToolbar.h"

static GalleryRegistration mainToolbarPages("MainToolbar", [] {
    return std::vector<GalleryState>{
        {"new", QSize(720, 64), [](QWidget* host) { return new MainToolbar(host); }},
        {"data_pushed", QSize(720, 64),
         [](QWidget* host) {
             auto* bar = new MainToolbar(host);
             // Both buttons are set explicitly. Pushing DataButton alone would leave DesignButton
             // as the constructor made it, and the picture is meant to have only Data pushed.
             bar->DesignButton->setPushed(false);
             bar->DataButton->setPushed(true);
             return bar;
         }},
    };
});
