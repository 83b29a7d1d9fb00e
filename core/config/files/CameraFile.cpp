#include "core/config/files/CameraFile.h"

#include <algorithm>

#include "core/foundation/Product.h"

namespace kelvo {
namespace {

using namespace field;

constexpr QLatin1String kChannelColumn("Channel");  // counts from 1
constexpr int kPlanWidth = WeeklyPlan::kHours * WeeklyPlan::kDays;
constexpr int kCoordinateDigits = 4;
constexpr int kMaxCoordinate = 9999;
constexpr int kAreaWidth = 1 + 4 * kCoordinateDigits;

bool StartsWithDigits(const QString& text, int count, char highest) {
    const auto isAllowed = [highest](QChar c) { return c >= u'0' && c <= QLatin1Char(highest); };
    return text.size() >= count && std::ranges::all_of(text.left(count), isAllowed);
}

std::array<int*, 4> Coordinates(AreaRect& rect) {
    return {&rect.Left, &rect.Top, &rect.Right, &rect.Bottom};
}

// One digit for each mode, hour after hour.
Field PlanField(WeeklyPlan& plan) {
    constexpr char kHighestMode = '0' + char(RecordMode::MotionAndEvent);
    Field digits = UnusedString("Scheduale", kPlanWidth);
    digits.expected = QString("%1 digits from 0 to %2").arg(kPlanWidth).arg(kHighestMode);
    digits.format = [&plan]() -> std::optional<QString> {
        QString text;
        for (const auto& hour : plan.Modes) {
            for (const RecordMode mode : hour)
                text += QString::number(int(mode));
        }
        return StartsWithDigits(text, kPlanWidth, kHighestMode) ? std::optional(text) : std::nullopt;
    };
    digits.parse = [&plan](const QString& text) {
        if (!StartsWithDigits(text, kPlanWidth, kHighestMode))
            return false;
        for (int cell = 0; cell < kPlanWidth; ++cell)
            plan.Modes[cell / WeeklyPlan::kDays][cell % WeeklyPlan::kDays] =
                RecordMode(text[cell].digitValue());
        return true;
    };
    return digits;
}

// For each area one digit for its switch and four for each coordinate.
Field MotionAreasField(std::array<SwitchedArea, 3>& areas) {
    const int width = kAreaWidth * int(areas.size());
    Field digits = UnusedString("MotionRect", width);
    digits.expected = QString("%1 digits").arg(width);
    digits.format = [&areas] {
        QString text;
        for (SwitchedArea& area : areas) {
            text += area.Enabled ? '1' : '0';
            for (const int* value : Coordinates(area.Rect))
                text += QString::number(std::clamp(*value, 0, kMaxCoordinate))
                            .rightJustified(kCoordinateDigits, '0');
        }
        return text;
    };
    digits.parse = [&areas, width](const QString& text) {
        if (!StartsWithDigits(text, width, '9'))
            return false;
        int at = 0;
        const auto take = [&](int count) { return text.mid(std::exchange(at, at + count), count).toInt(); };
        for (SwitchedArea& area : areas) {
            area.Enabled = take(1) != 0;
            for (int* value : Coordinates(area.Rect))
                *value = take(kCoordinateDigits);
        }
        return true;
    };
    return digits;
}

Fields SwitchedRectFields(const QString& prefix, bool& enabled, AreaRect& rect) {
    return {
        Flag(prefix + "Enabled", enabled).Added(kFalse),   Number(prefix + "Left", rect.Left).Added("0"),
        Number(prefix + "Top", rect.Top).Added("0"),       Number(prefix + "Right", rect.Right).Added("0"),
        Number(prefix + "Bottom", rect.Bottom).Added("0"),
    };
}

Fields ZoomFields(DigitalZoom& zoom) {
    Fields fields = SwitchedRectFields("Zoom", zoom.Enabled, zoom.Rect);
    fields.push_back(Number("ZoomRatio", zoom.Ratio).Added("0"));
    return fields;
}

Fields EventFields(const QString& prefix, event_message& event, const QString& popupAddedAs) {
    return {
        Flag(prefix + "Mail", event.Mail).Added(kTrue),
        Flag(prefix + "Sound", event.Sound).Added(kFalse),
        Number(prefix + "SoundTimer", event.SoundTimer).Added("0"),
        Number(prefix + "SoundType", event.SoundType).Added("0"),
        Memo(prefix + "SoundFile", event.SoundFile).Added(""),
        Flag(prefix + "Popup", event.Popup).Added(popupAddedAs),
        Number(prefix + "PopupTimer", event.PopupTimer).Added("0"),
    };
}

Fields CameraFields(sys_camera_set& camera, const Vorn4blowfish& cipher) {
    Fields fields = {
        UnusedNumber(kChannelColumn),
        String("Name", sys_camera_set::kMaxNameLength, camera.Name),
        Flag("EnableCam", camera.EnableCam),
        Number("CameraType", camera.CameraType).Added("0"),
        Number("AttachedCh", camera.AttachedCh).Added("0"),
        String("IP", sys_camera_set::kMaxAddressLength, camera.IP),
        Number("HttpPort", camera.HttpPort),
        Number("VideoStream", camera.VideoStream).Added("0"),
        String("Account", sys_camera_set::kMaxAddressLength, camera.Account),
        Secret("Password", camera.Password, cipher),
        Secret("EncryptKey", camera.EncryptKey, cipher).Added(""),
        String("Tag", sys_camera_set::kMaxNameLength, camera.Tag),
        Number("Resolution", camera.Resolution),
        Number("FrameRate", camera.FrameRate),
        Flag("HideCam", camera.HideCam),
        Flag("PlayIFrameOnly", camera.PlayIFrameOnly),
        Flag("OriginalSize", camera.OriginalSize),
        Flag("AlarmRec", camera.AlarmRec),
        Number("PreRec", camera.PreRec),
        Number("PostRec", camera.PostRec),
        Flag("ShowTag", camera.ShowTag).Added(kFalse),
        Flag("ShowTime", camera.ShowTime).Added(kFalse),
        Flag("ShowDate", camera.ShowDate).Added(kFalse),
        Flag("RecAudio", camera.RecAudio).Added(kFalse),
        Number("CompressionR", camera.CompressionR),
        Number("Brightness", camera.Brightness),
        Number("Contrast", camera.Contrast),
        Number("Saturation", camera.Saturation),
        Number("Hue", camera.Hue),
        PlanField(camera.Scheduale),
        MotionAreasField(camera.MotionRect),
        Number("Sensitivity", camera.Sensitivity),
        Flag("UsePTZ", camera.UsePTZ),
        Number("DeviceID", camera.DeviceID),
        Number("PTZType", camera.PTZType),
        Number("Port", camera.Port),
        Number("BaudRate", camera.BaudRate),
        Number("Parity", camera.Parity),
        Number("DataBit", camera.DataBit),
        Number("StopBit", camera.StopBit),
        Number("Speed", camera.Speed).Added("0"),
        Flag("Continuous", camera.Continuous).Added(kTrue),
    };
    for (int number = 1; bool& normallyClosed : camera.OutputIsNC)
        fields.push_back(Flag(QString("Output%1IsNC").arg(number++), normallyClosed).Added(kFalse));
    fields.push_back(Number("OutputMode", camera.OutputMode).Added("0"));
    fields.push_back(Number("OutputInterval", camera.OutputInterval).Added("5"));
    fields += ZoomFields(camera.Zoom);
    fields.push_back(Flag("PatrolTimer", camera.PatrolTimer).Added(kFalse));
    fields.push_back(Number("PatrolInterval", camera.PatrolInterval).Added("3"));
    fields += EventFields("Motion", camera.Motion, kFalse);
    fields += EventFields("Alarm", camera.Alarm, kTrue);
    for (int number = 1; SwitchedArea & mask : camera.MaskRect)
        fields += SwitchedRectFields(QString("MaskRect_%1_").arg(number++), mask.Enabled, mask.Rect);
    return fields;
}

Fields Declaration(sys_camera_set&& any, const Vorn4blowfish& cipher) {
    return CameraFields(any, cipher);
}

// The row of a 0-based channel, added with the defaults when it is missing.
int RowOf(DataTable& table, int channel, const Vorn4blowfish& cipher) {
    int number = channel + 1;
    if (const std::optional<int> row = table.FindRow(kChannelColumn, QString::number(number)))
        return *row;
    sys_camera_set defaults = DefaultCameraSettings(channel);
    Fields fields = CameraFields(defaults, cipher);
    fields.push_back(Number(kChannelColumn, number));
    std::ignore = table.Append(fields);  // defaults always fit
    return table.RowCount() - 1;
}

}  // namespace

CameraFile::CameraFile(const SettingsFolder& folder)
    : cipher_(folder.Cipher()), file_(folder, "GeneralCamera.xml", Declaration({}, cipher_)) {}

Status CameraFile::Load(CameraList& cameras) {
    return file_.Load([&](DataTable& table) { return Read(table, cameras); });
}

Status CameraFile::LoadAll(CameraList& cameras) {
    return file_.Load([&, inNewFile = cameras.size()](DataTable& table) {
        int highest = kMaxChannels;
        while (highest > 0 && !table.FindRow(kChannelColumn, QString::number(highest)))
            --highest;
        cameras.resize(highest > 0 ? highest : inNewFile);
        return Read(table, cameras);
    });
}

ReadStatus CameraFile::Read(DataTable& table, CameraList& cameras) const {
    for (int channel = 0; sys_camera_set & camera : cameras) {
        const int row = RowOf(table, channel++, cipher_);
        if (ReadStatus read = table.Read(row, CameraFields(camera, cipher_)); !read)
            return read;
    }
    return Status::Ok();
}

Status CameraFile::Save(CameraList cameras) {
    DataTable table = file_.Table();
    for (int channel = 0; channel < std::ssize(cameras); ++channel) {
        const int row = RowOf(table, channel, cipher_);
        if (const Status written = table.Write(row, CameraFields(cameras[channel], cipher_)); !written)
            return Status::Failure(QString("Ch%1: ").arg(channel + 1) + written.Message());
    }
    return file_.Save(table);
}

Status CameraFile::SaveZoom(int channel, DigitalZoom zoom) {
    DataTable table = file_.Table();
    const Status written = table.Write(RowOf(table, channel, cipher_), ZoomFields(zoom));
    return written ? file_.SaveWithoutBackup(table) : written;
}

}  // namespace kelvo
