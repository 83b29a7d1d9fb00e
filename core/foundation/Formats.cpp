#include "core/foundation/Formats.h"

#include <QLocale>

namespace kelvo {

QString FormatThousands(uint64_t number) {
    return QLocale(QLocale::English).toString(qulonglong(number));
}

int ParseThousands(const QString& text) {
    return QString(text).remove(',').toInt();
}

QString FormatDateTimeBySetting(FileTime time, int dateFormat, TimeDetail detail) {
    static const QStringList datePatterns = {"yyyy/MM/dd", "dd/MM/yyyy", "MM/dd/yyyy", "MMM d, yyyy",
                                             "d MMM, yyyy"};
    QString text = QLocale().toString(time.Date(), datePatterns.value(dateFormat, datePatterns.first()));
    if (detail != TimeDetail::DateOnly)
        text += time.TimeOfDay().toString(detail == TimeDetail::Seconds ? " HH:mm:ss" : " HH:mm:ss.zzz");
    return text;
}

}  // namespace kelvo
