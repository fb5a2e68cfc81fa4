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
// A state marked inactive is rendered while another window is the active one.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

struct GalleryState {
    QString name;
    QSize size;
    std::function<QWidget*(QWidget* host)> make;
    bool inactive = false;
};

struct GalleryRegistration {
    GalleryRegistration(const char* control, std::function<std::vector<GalleryState>()> states);
};

// The registered controls, in name order, and the states of one (none for an unknown name).
QStringList galleryControls();
std::vector<GalleryState> galleryStates(const QString& control);

// Builds the state in a shown window of its own and renders it at each device pixel ratio.
std::vector<QImage> renderGalleryState(const GalleryState& state, const std::vector<int>& ratios);
