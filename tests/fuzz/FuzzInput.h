#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace kelvo::fuzz {

// The parts of an input that stands for several files or messages, parted by lines of four dashes.
// Missing parts are empty; the last part holds any further separators.
inline QByteArrayList Parts(const uint8_t* data, size_t size, qsizetype count) {
    static constexpr char kSeparator[] = "\n----\n";
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArrayList parts;
    qsizetype from = 0;
    while (parts.size() < count - 1) {
        const qsizetype at = input.indexOf(kSeparator, from);
        if (at < 0)
            break;
        parts.append(input.mid(from, at - from));
        from = at + qsizetype(sizeof kSeparator) - 1;
    }
    parts.append(input.mid(from));
    while (parts.size() < count)
        parts.append(QByteArray());
    return parts;
}

// A broken promise of the code under test: as bad as a crash.
inline void Expect(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "Broken: %s\n", what);
        std::abort();
    }
}

// For code that needs Qt's application object, made once for the whole run.
inline void NeedApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

}  // namespace kelvo::fuzz
