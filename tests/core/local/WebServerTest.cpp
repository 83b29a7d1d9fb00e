#include <arpa/inet.h>

#include <QImage>
#include <thread>

#include "core/foundation/Product.h"
#include "core/local/web/WebServerSet.h"
#include "tests/core/local/TestRecorder.h"
#include "tests/support/Sockets.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

RawSocket ConnectFromAnotherAddress(uint16_t port) {
    RawSocket socket{FileDescriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))};
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK + 1)}};
    EXPECT_EQ(::bind(socket.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    address.sin_port = htons(port);
    EXPECT_EQ(::connect(socket.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return socket;
}

class WebServerTest : public testing::Test {
protected:
    WebServerTest() {
        recorder.Store().EditSystem([this](system_configure& system) {
            system.HTTPServer = true;
            system.HTTPServerPort = port;
        });
        recorder.AddCamera(0);
        recorder.AddCamera(2);
        recorder.Start();
    }

    // All that the server sends until it closes.
    std::string Exchange(const QByteArray& request) const {
        const RawSocket socket = RawSocket::Connect(port);
        socket.Send(request);
        return socket.Read(1 << 20).toStdString();
    }
    std::string Get(const QByteArray& target) const {
        return Exchange("GET " + target + " HTTP/1.1\r\n\r\n");
    }
    static std::string BodyOf(const std::string& answer) {
        return answer.substr(answer.find("\r\n\r\n") + 4);
    }

    std::vector<PtzOperation> Steps(int channel) {
        std::vector<PtzOperation> operations;
        for (const auto& command : recorder.Simulated(channel)->Received<optolink::PtzCommand>())
            operations.push_back(command.operation);
        return operations;
    }

    Status Save(SettingsService::SystemEdit edit) {
        std::optional<Status> saved;
        recorder.site->Settings().SaveSystem(edit, [&](const Status& status) { saved = status; });
        EXPECT_TRUE(WaitFor([&] { return saved.has_value(); }));
        return saved.value();
    }

    uint16_t port = FreePort();
    TestRecorder recorder;
};

TEST_F(WebServerTest, OnlyTheFixedSetIsServedInTheLanguageLastNamed) {
    const QString program = "Remote_Program_V" + ProductVersion().section('.', 0, 2) + ".exe";
    for (const QString& name : QStringList{program, "QuickviewXProj.cab", "other.htm"})
        recorder.folder.Write("WebServer/" + name, "content");
    const std::pair<HttpRequest, QString> cases[] = {
        {{"/"}, "index.htm"},
        {{"/index.htm"}, ""},
        {{"/other.htm"}, ""},
        {{"/../System.log", "GotoMain"}, ""},
        {{"/", "unknown"}, ""},
        {{"/../../Welcome.jpg/x"}, "Welcome.jpg"},
        {{"/QuickviewXProj.cab"}, "QuickviewXProj.cab"},
        {{"/any", "DLQuickview"}, program},
        {{"/", "LiveView"}, "LiveView.htm"},
        {{"/any", "L_SC"}, ""},
        {{"/any", "Language=L_TC"}, "index_TC.htm"},
        {{"/", "GotoMain"}, "index_TC.htm"},
        {{"/", "L_SC", {"User-Agent: an iPhone"}}, "iphone.html"},
        {{"/", "LiveView"}, "LiveView_TC.htm"},
        {{"/", "LiveView&L_SC"}, "index_SC.htm"},
        {{"/", "LiveView"}, "LiveView_SC.htm"},
    };
    WebServerSet server(*recorder.site, recorder.folder.Path());
    for (const auto& [request, file] : cases) {
        EXPECT_EQ(QFileInfo(server.HandleCommandGet(request).file).fileName(), file)
            << (request.document + '?' + request.parameters).toStdString();
    }
}

TEST_F(WebServerTest, AnAnswerHasItsHeaderAndTheWholeFile) {
    const std::string page(200'000, 'p');
    recorder.folder.Write("WebServer/LiveView_SC.htm", page.c_str());
    EXPECT_THAT(Exchange("POST /?Language HTTP/1.1\r\nContent-Length: 4\r\n\r\nL_SC"),
                HasSubstr("zh-Hans\">\n"));

    const std::string header =
        "HTTP/1.1 200 OK\r\nSet-Cookie: HServerPorT2222EnD=HLanSel2LeND; Version=\"1\"\r\n"
        "Content-Disposition: inline; filename=LiveView_SC.htm\r\nServer: Kelvo\r\nContent-Type: "
        "text/html\r\n"
        "Content-Length: 200000\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(Exchange("HEAD /?LiveView HTTP/1.1\r\n\r\n"), header);
    EXPECT_TRUE(Get("/?LiveView") == header + page);
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(BodyOf(Get("/Welcome.jpg"))), "JPEG").isNull());
    EXPECT_THAT(Get("/index.htm"), StartsWith("HTTP/1.1 404 File Not Found\r\n"));
    EXPECT_EQ(Exchange("PUT / HTTP/1.1\r\n\r\n"), "");
}

TEST_F(WebServerTest, ThePhonesPageBeginsWithTheCamerasThatSteer) {
    const std::string answer = Exchange("GET / HTTP/1.1\r\nUser-Agent: iPhone\r\n\r\n");
    EXPECT_THAT(answer, Not(HasSubstr("Content-Length")));
    EXPECT_THAT(BodyOf(answer), StartsWith("<script language=\"javascript\">\n<!--\nvar MaxChannel = 36;\n"
                                           "var IsSupportPTZ = new Array(MaxChannel);\nIsSupportPTZ[1] = 1;\n"
                                           "IsSupportPTZ[2] = 0;\nIsSupportPTZ[3] = 1;\n"));
    EXPECT_THAT(answer, HasSubstr("IsSupportPTZ[36] = 0;\n-->\n</script>\n<"));
    EXPECT_EQ(Get("/iphone.html"), answer);
}

TEST_F(WebServerTest, OnlyAKnownStepReachesAnExistingCamera) {
    for (const char* query : {"CH=0&Dir=Up", "CH=x&Dir=Up", "CH=-1&Dir=Up", "CH=7&Dir=Up", "CH=37&Dir=Up",
                              "CH=4294967297&Dir=Up", "CH=3&Dir=Home", "", "CH=3&Dir=Left", "Dir=ZoomOut"})
        EXPECT_THAT(Get(QByteArray("/SetPTZ.cgi?") + query), StartsWith("HTTP/1.1 404"));
    ASSERT_TRUE(WaitFor([&] { return !Steps(0).empty() && !Steps(2).empty(); }));
    EXPECT_THAT(Steps(0), ElementsAre(PtzOperation(19)));
    EXPECT_THAT(Steps(2), ElementsAre(PtzOperation(6)));
}

TEST_F(WebServerTest, SlowAndOversizedRequestsHoldUpNobody) {
    recorder.folder.Write("WebServer/QuickviewXProj.cab", QByteArray(20 << 20, 'c'));
    const RawSocket bystander = ConnectFromAnotherAddress(port);
    std::vector<RawSocket> slow;
    for (size_t count = 0; count <= HttpServer::kMaxConnections; ++count)
        slow.emplace_back(RawSocket::Connect(port, 1024)).Send("GET /QuickviewXProj.cab HTTP/1.1\r\n");
    slow.back().Send("\r\n");

    EXPECT_EQ(Get("/?L_TC" + QByteArray(100'000, 'x')), "");
    EXPECT_EQ(
        Exchange("POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + QByteArray("L_TC").repeated(25'000)),
        "");
    EXPECT_THAT(Get("/"), HasSubstr("filename=index.htm"));
    slow.front().Send("\r\n");
    EXPECT_EQ(slow.front().Read(1), "") << "the oldest has made room";
    bystander.Send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(bystander.Read(12), "HTTP/1.1 200");
}

TEST_F(WebServerTest, ARequestThatComesInPiecesIsAnsweredOnlyWhileItIsSmall) {
    const QByteArray filler(400, 'x');
    const std::array<QByteArray, 3> requests[] = {
        {"GET / HTTP/1.1\r\nA", ": " + filler + "\r\nA", ": end\r\n\r\n"},
        {"POST /?L_Eng HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "1;" + filler + "\r\nx\r\n",
         "0\r\n\r\n"},
    };
    for (const auto& [start, piece, end] : requests) {
        for (const auto& [pieces, answer] : {std::pair{10, "HTTP/1.1 200"}, {70, ""}}) {
            const RawSocket socket = RawSocket::Connect(port);
            socket.Send(start);
            for (int count = 0; count < pieces && socket.Send(piece); ++count)
                std::this_thread::sleep_for(2ms);  // so that each is read by itself
            socket.Send(end);
            EXPECT_EQ(socket.Read(12), answer) << start.toStdString() << pieces;
        }
    }
}

TEST_F(WebServerTest, TheServerFollowsItsSettingsAndLeavesATakenPortAlone) {
    const RawListener other;
    EXPECT_EQ(Save([&](system_configure& system) { system.HTTPServerPort = other.Port(); }).Message(),
              QString("Port %1 has been used already, please set another port.").arg(other.Port()));
    EXPECT_THAT(Get("/"), StartsWith("HTTP/1.1 200"));

    const uint16_t before = std::exchange(port, FreePort());
    EXPECT_TRUE(Save([&](system_configure& system) { system.HTTPServerPort = port; }));
    EXPECT_THAT(Get("/"), StartsWith("HTTP/1.1 200"));
    EXPECT_FALSE(RawSocket::Connect(before).IsOpen());

    EXPECT_TRUE(Save([](system_configure& system) { system.HTTPServer = false; }));
    EXPECT_FALSE(RawSocket::Connect(port).IsOpen());

    EXPECT_FALSE(Save([&](system_configure& system) {
        system.WebServer = system.HTTPServer = true;
        system.ServerPort = other.Port();
    }));
    EXPECT_FALSE(RawSocket::Connect(port).IsOpen()) << "the window shows both servers as off";
}

TEST_F(WebServerTest, TheTwoServersCanSwapPortsInOneSave) {
    const uint16_t streaming = FreePort();
    ASSERT_TRUE(
        Save([=](system_configure& system) { system.WebServer = true, system.ServerPort = streaming; }));
    EXPECT_TRUE(Save([](system_configure& system) { std::swap(system.ServerPort, system.HTTPServerPort); }));
    EXPECT_TRUE(RawSocket::Connect(std::exchange(port, streaming)).IsOpen());
    EXPECT_THAT(Get("/"), StartsWith("HTTP/1.1 200"));

    const RawListener taken;
    EXPECT_FALSE(Save([&](system_configure& system) {
        system.HTTPServerPort = std::exchange(system.ServerPort, taken.Port());
    }));
    EXPECT_TRUE(RawSocket::Connect(recorder.Store().System()->ServerPort).IsOpen());
    EXPECT_THAT(Get("/"), StartsWith("HTTP/1.1 200")) << "both are where they were";
}

}  // namespace
}  // namespace kelvo::test
