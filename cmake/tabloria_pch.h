// Precompiled once for every target: the standard headers and the Qt classes that most files
// reach. Every file still includes what it uses; what is here only costs less to read. Keep it
// lean: each compile loads all of it, so a header few files use costs every other file more
// than it saves them.
#pragma once
#ifdef __cplusplus
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#endif
