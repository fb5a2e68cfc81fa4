#pragma once
// The gallery's registry. Each control adds a file here that registers its named states:
//
//     static GalleryRegistration reg("ActionBar", [] {
//         return std::vector<GalleryState>{
//             {"empty", QSize(300, 30), [](QWidget* host) { return new ActionBar(host); }},
//         };
//     });
//
// make builds the widget in its state as a child of host; the gallery sizes it and renders it.

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

struct GalleryState {
    QString name;
    QSize size;
    std::function<QWidget*(QWidget* host)> make;
};

struct GalleryRegistration {
    GalleryRegistration(const char* control, std::function<std::vector<GalleryState>()> states);
};
