#pragma once

#include <QStringList>

namespace kelvo::lensmate {

struct CopyReport {
    QStringList log;
    QStringList failures;
};

// Whether two paths lead to the same folder, by whatever links.
bool IsSameFolder(const QString& a, const QString& b);

// Whether one of the two lies within a folder that the other's setup includes, so that a copy would never
// end.
bool SetupsOverlap(const QString& a, const QString& b);

// Copies the recorder's settings files and folders, as far as `from` has them. Links are not followed.
CopyReport CopySetup(const QString& from, const QString& to);

}  // namespace kelvo::lensmate
