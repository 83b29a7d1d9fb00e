#pragma once

#include "core/storage/folders/CDateFolder.h"

namespace kelvo::test {

// The event records of a storage folder that point at no event frame of their kind, time and state, as
// "20090113 120000 at 1234". The folder is not changed, and must not be open for writing. Link core_storage.
inline QStringList StrayEventRecords(const QString& folder, int channelCount) {
    using namespace VornStorage;
    const StoreOptions options{.channelCount = channelCount, .readOnly = true};
    QStringList strays;
    for (const DateCode date : ListDates(folder)) {
        const CDateFolder day({DateFolderPath(folder, date), false}, date, options);
        for (const EventIndexField& event : day.Events()) {
            if (!day.ReadEventFrame(event))
                strays << QString("%1 %2 at %3")
                              .arg(date)
                              .arg(event.minute, 6, 10, QChar('0'))
                              .arg(event.gopOffset);
        }
    }
    return strays;
}

}  // namespace kelvo::test
