#include <QDirIterator>
#include <QRegularExpression>

#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

// The requests that are closed to a user who lacks all of `rights`, written apart from the command table.
struct Closed {
    std::vector<Right> rights;
    QString names;
    int count;
};

const Closed kClosed[] = {
    {{Right::Setting},
     "SetSystemSet|SetKeepVideoDays|SetSchedualReboot|.etEmailProperty|SetMultiMonitor|SetDateFormat|"
     "SetCameraSet_.*|"
     "SetReConnectCh|SetPTZPreset|SetPTZRemove|SetUserGroup|SetAlarmActions|SetDeviceIVS|EnterMapSetup|"
     "SetMapXML",
     20},
    {{Right::Control},
     "SetPTZ_.*|SetDVR_.*|GetCameraSet_Support_DVR|SetGPIO|SetOutputClick|SetOutputTiming",
     66},
    {{Right::Search}, "GetRecTimeList|SetPlayVideo_.*|GetPlayBackFrame_.*|MinClick_Action|SetAlarmSearch", 9},
    {{Right::E_Map, Right::Setting}, "GetMapXML|GetMapImage", 2},
};

class RightsTest : public testing::Test {
protected:
    RightsTest() {
        recorder.AddCamera(0);
        recorder.Start();
        admin.emplace(recorder.LoginOf());
    }

    // A request that the recorder would carry out: a write sends back what its read gives.
    QByteArray Sample(const CommandRow& row) {
        const std::string_view written =
            row.code == Command::SetReConnectCh ? "SetCameraSet_General" : row.name;
        const CommandRow* read =
            written.starts_with("Set") ? FindCommand("G" + std::string(written.substr(1))) : nullptr;
        if (read && read->access != Access::MapOrSetting)
            return RawRequest(row.code, admin->Ask({0, read->code}));
        return Request(0, row.code).Payload() + QByteArray(256, 0);
    }

    QString AddUserWithout(const std::vector<Right>& lacking) {
        const QString name = QString("user%1").arg(recorder.Store().Users()->size());
        RightSet rights = RightSet::All();
        for (const Right right : lacking)
            rights[right] = false;
        UserTable users = *recorder.Store().Users();
        users.push_back({"guest", name, name + "-pw", rights});
        EXPECT_TRUE(recorder.Store().SaveUserGroup(users));
        return name;
    }

    // A save shows even when it writes the same again.
    QMap<QString, QDateTime> FileTimes() const {
        QMap<QString, QDateTime> times;
        for (QDirIterator files(recorder.folder.Path(), {"*.xml", "*.ini"}, QDir::Files,
                                QDirIterator::Subdirectories);
             files.hasNext();)
            times[files.next()] = files.fileInfo().lastModified();
        return times;
    }

    RemoteRecorder recorder;
    std::optional<RawClient> admin;
};

TEST_F(RightsTest, EveryCommandButTheIgnoredOnesHasAHandler) {
    int served = 0;
    for (const CommandRow& row : CommandTable()) {
        const bool isServed = recorder.site->Commands().Serves(row.code);
        EXPECT_EQ(isServed, row.access != Access::Unserved) << row.name;
        served += isServed;
    }
    EXPECT_EQ(served, 152);
}

TEST_F(RightsTest, WithoutItsRightNoCommandChangesOrDisclosesAnything) {
    for (const Closed& closed : kClosed) {
        SCOPED_TRACE(closed.names.toStdString());
        const QRegularExpression names(QRegularExpression::anchoredPattern(closed.names));
        std::vector<QByteArray> requests;
        for (const CommandRow& row : CommandTable()) {
            if (names.match(QString::fromStdString(std::string(row.name))).hasMatch())
                requests.push_back(Sample(row));
        }
        EXPECT_EQ(std::ssize(requests), closed.count);

        RawClient user(recorder.LoginOf(AddUserWithout(closed.rights)));
        const auto files = FileTimes();
        for (const QByteArray& request : requests)
            user.Send(request);

        // A map request is refused in so many words.
        QStringList answers = user.Answers();
        for (const char* refusal : {"AckGetMapXML", "AckMapImage", "AckEnterMapSetup"})
            answers.removeOne(refusal);
        EXPECT_EQ(answers, QStringList());
        EXPECT_EQ(FileTimes(), files);
    }
    EXPECT_EQ(recorder.LogCount("Server", "Command:"), 0);
    const auto camera = recorder.Simulated(0);
    EXPECT_TRUE(camera->Received<optolink::PtzCommand>().empty());
    EXPECT_TRUE(camera->Received<optolink::DvrCommand>().empty());
    EXPECT_TRUE(camera->Received<optolink::Outputs>().empty());
    EXPECT_TRUE(camera->Received<optolink::VideoSettings>().empty());
    EXPECT_TRUE(camera->Received<MotionAreaSet>().empty());
}

TEST_F(RightsTest, EveryOtherReadIsAnsweredToAnyKindOfProgramWithoutAnyRight) {
    recorder.AddUser("viewer", {});
    for (const LoginKind kind : {LoginKind::FullClient, LoginKind::LightViewer, LoginKind::BrowserViewer}) {
        tagCLIENT_VIDEOINFO login = recorder.LoginOf("viewer");
        login.loginKind = kind;
        RawClient viewer(login);
        for (const CommandRow& row : CommandTable()) {
            if (row.access != Access::Login || row.kind != CommandKind::Get || row.reply.empty())
                continue;
            EXPECT_FALSE(viewer.Ask({0, row.code}).contains(TestRecorder::kAdminPassword)) << row.name;
        }
    }
}

}  // namespace
}  // namespace kelvo::test
