#pragma once
// Pictures kept in a library's resources as <name>.png with a twin <name>@2x.png for dense
// screens. Each is read once and kept until the application object goes (pixmaps must
// not outlive it); the caller registers its library's resources first.

#include <QPixmap>
#include <QString>

namespace Pictures {

// 2 on a dense screen (the application's devicePixelRatio above 1), else 1.
qreal screenRatio();

// The picture at base + "@2x.png", marked with ratio 2, when ratio is above 1 and that
// file exists; else base + ".png". Null when neither exists. The reference stays valid
// while the application object lives.
const QPixmap& load(const QString& base, qreal ratio);

}  // namespace Pictures
