#include "core/storage/format/CStorageMon.h"

#include "core/storage/format/File.h"

namespace kelvo::VornStorage {
namespace {

// More than a day can have unfinished.
constexpr size_t kMaxFileSize = 4 * kMinutesPerDay * sizeof(CStorageMon::MonitorInfo);

}  // namespace

CStorageMon::CStorageMon(const DateDirectory& directory) : directory_(directory) {
    const File file(directory.PathOf(kJournalName), File::Mode::Read);
    const QByteArray bytes = file.ReadAt(0, std::min(file.Size(), kMaxFileSize));
    for (ByteReader reader(AsBytes(bytes)); reader.Rest().size() >= sizeof(MonitorInfo);)
        entries_.push_back(reader.Read<MonitorInfo>());
}

CStorageMon::~CStorageMon() {
    if (entries_.empty())
        directory_.Remove(kJournalName);
}

bool CStorageMon::Holds(const MonitorInfo& entry) const {
    return std::ranges::count(entries_, entry) > 0;
}

void CStorageMon::AddEntry(const MonitorInfo& entry) {
    if (Holds(entry))
        return;
    entries_.push_back(entry);
    Save();
}

void CStorageMon::RemoveEntry(const MonitorInfo& entry) {
    if (std::erase(entries_, entry) > 0)
        Save();
}

void CStorageMon::Clear() {
    if (!std::exchange(entries_, {}).empty())
        Save();
}

void CStorageMon::Save() const {
    if (!directory_.writable)
        return;
    ByteWriter writer;
    for (const MonitorInfo& entry : entries_)
        writer.Write<MonitorInfo>(entry);
    File file(directory_.PathOf(kJournalName), File::Mode::UpdateOrCreate);
    if (file.WriteAt(0, writer.Data()) && file.Resize(uint64_t(writer.Data().size())))
        file.Sync();
}

}  // namespace kelvo::VornStorage
