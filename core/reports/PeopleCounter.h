#pragma once

#include "core/foundation/LogFileManager.h"

namespace kelvo {

// Keeps the counts that cameras report, and writes them to the day's people-counting log at half past
// and just before each hour, and at its own end. One thread at a time.
class PeopleCounter {
public:
    // Opens today's log below the program's `folder`, and notes the restart in it.
    PeopleCounter(QString folder, CLogFileManager& logs, const Clock& clock);
    ~PeopleCounter() { Flush(); }

    // Counts replace those before. Two negative ones reset the channel.
    void UpdatePeopleCount(int channel, int in, int out);
    // To be called every second.
    void Step();

private:
    struct Counts {
        int in;
        int out;
    };

    void OpenLog(QDate day);
    void Flush();
    void Write(int channel, const QString& text);

    const QString folder_;
    CLogFileManager& logs_;
    const Clock& clock_;
    QDate day_;
    bool armed_ = true;
    std::map<int, Counts> counts_;
};

}  // namespace kelvo
