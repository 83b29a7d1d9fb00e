#pragma once

#include "core/storage/folders/DateFiles.h"

namespace kelvo::VornStorage {

// Makes the indexes of a date folder agree with its data files, which are the truth: replays the
// journal, rebuilds what is missing or damaged and tells of it. In a sound folder it writes nothing.
void RecoverDateFolder(DateFiles& files, const StoreOptions& options);

}  // namespace kelvo::VornStorage
