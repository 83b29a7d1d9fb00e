#pragma once

#include <QDebug>
#include <QRect>
#include <ostream>

#include "core/platform/Time.h"

// Readable values in the messages of failed expectations.

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << QDebug::toString(text).toStdString();
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << QDebug::toString(bytes).toStdString();
}

inline void PrintTo(const QRect& rectangle, std::ostream* out) {
    *out << QDebug::toString(rectangle).toStdString();
}

inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << QDebug::toString(size).toStdString();
}

inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << QDebug::toString(point).toStdString();
}

namespace kelvo {

inline void PrintTo(FileTime time, std::ostream* out) {
    *out << time.ToDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz").toStdString();
}

}  // namespace kelvo
