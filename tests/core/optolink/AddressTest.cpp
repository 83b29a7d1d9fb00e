#include "core/optolink/Library.h"
#include "tests/support/TempFolder.h"

namespace kelvo::optolink {
namespace {

TEST(Endpoint, GivesTheStreamsOfAnAddress) {
    const std::pair<Endpoint, const char*> cases[] = {
        {{" rtsp://cam/live?profile=2 ", 8080}, "rtsp://cam/live?profile=2"},
        {{"http://cam/video", 8080}, "http://cam:8080/video"},
        {{"HTTP://cam:81/video", 8080}, "http://cam:81/video"},
        {{"https://cam/video", 80}, "https://cam/video"},
        {{"https://cam/video", 8443}, "https://cam:8443/video"},
        {{"10.0.0.7", 8080, 0, "guard", ""}, "rtsp://guard:@10.0.0.7/ http://guard:@10.0.0.7:8080/"},
        {{"fe80::7", 80}, "rtsp://[fe80::7]/ http://[fe80::7]:80/"},
        {{"rtsp://own:login@cam/", 80, 0, "guard", "secret"}, "rtsp://own:login@cam/"},
        {{"rtsp://cam/a\r\nb", 80, 0, "a@b", "c/d"}, "rtsp://a%40b:c%2Fd@cam/a%0D%0Ab"},
    };
    for (const auto& [endpoint, expected] : cases) {
        QStringList urls;
        for (const QUrl& url : endpoint.StreamUrls())
            urls.append(url.toEncoded());
        EXPECT_EQ(urls.join(' '), expected);
    }
}

TEST(Endpoint, HasItsServicesAtThePortTypedWithABareHost) {
    const std::pair<Endpoint, int> cases[] = {
        {{"cam", 8080}, 8080},        {{" cam:26030 ", 80}, 26030},      {{"fe80::7", 8080}, 8080},
        {{"[fe80::7]:81", 8080}, 81}, {{"rtsp://cam:554/live", 80}, 80}, {{"http://cam:81/video", 80}, 80},
    };
    for (const auto& [endpoint, port] : cases)
        EXPECT_EQ(endpoint.ServicePort(), port) << endpoint.address.toStdString();
}

TEST(Library, OpensNothingButCameras) {
    const test::TempFolder folder;
    Library library(folder.Path());
    for (const char* address :
         {"", "/etc/passwd", "file:///etc/passwd", "file:/etc/passwd", "concat:a|b", "udp://127.0.0.1:9",
          "rtsp://", "subfile,,start,0,end,9,,:/etc/passwd", "cam/video", "sim:size=99999x99999", "sim:fps=0",
          "sim:colour=red", "sim:script=1:input9:1"})
        EXPECT_FALSE(library.Open({.address = address}, 0, {})) << address;
}

TEST(LinkOptions, AreReadAsTheCameraToolWritesThem) {
    const auto options = LinkOptions::Parse(
        "Ping_Enable=N<E>\r\nPing_Timeout=12500<E>\r\nGet_Timeout=0<E>\r\nSet_Timeout=2000<E>\r\nUsePCTime=n<"
        "E>\r\n");
    EXPECT_FALSE(options.ping || options.usePcTime);
    EXPECT_EQ(options.pingTimeout, 12500ms);
    EXPECT_EQ(options.getTimeout, 6s);
    EXPECT_EQ(options.setTimeout, 2s);
    EXPECT_TRUE(LinkOptions::Parse("").ping && LinkOptions::Parse("UsePCTime=y<E>").usePcTime);
}

}  // namespace
}  // namespace kelvo::optolink
