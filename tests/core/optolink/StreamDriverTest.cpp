#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QtEndian>
#include <atomic>

#include <numeric>

#include "core/codec/AudioDecoder.h"
#include "core/codec/VideoDecoder.h"
#include "core/optolink/Library.h"
#include "tests/core/optolink/ScriptedServer.h"
#include "tests/support/Clips.h"
#include "tests/support/FrameLog.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Wait.h"

namespace kelvo::optolink {
namespace {

using namespace test;

class Stream : public testing::Test {
protected:
    void Open(const Endpoint& endpoint) {
        link.reset();
        frames.Clear();
        library.emplace(folder.Path());
        link = library->Open(endpoint, 0, frames.Handler());
    }

    bool Becomes(LinkStatus status) {
        return WaitFor([&] { return link->GetStatus() == status; });
    }
    bool GetsPictures(size_t count) {
        const size_t before = frames.Video().size();
        return WaitFor([&] { return frames.Video().size() >= before + count; });
    }

    TempFolder folder;
    FrameLog frames;
    std::optional<Library> library;
    std::unique_ptr<Driver> link;
};

QByteArray Jpeg(QSize size, QRect whiteBox = {}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    QPainter(&image).fillRect(whiteBox, Qt::white);
    QBuffer buffer;
    image.save(&buffer, "JPEG");
    return buffer.data();
}

qsizetype EntriesIn(const char* folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System).size();
}

// For a camera whose picture flashes and whose sound beeps at the same instants: for each flash, the
// time stamp of the nearest beep minus that of the flash.
std::vector<Ticks> SoundAgainstPicture(const std::vector<FramePtr>& frames) {
    constexpr int kBright = 100;
    constexpr int kLoud = 32768 / 10;
    std::optional<VideoDecoder> video;
    std::optional<AudioDecoder> audio;
    std::vector<FileTime> flashes, beeps;
    bool wasBright = false;
    std::optional<FileTime> firstSound, lastLoud;
    for (const FramePtr& frame : frames) {
        if (const auto info = StreamInfo::From(*frame)) {
            video.emplace(info->codec);
            audio.emplace(info->audio);
        } else if (frame->IsVideo() && video) {
            const Picture picture = video->Decode(frame->Data());
            if (picture.Size().isEmpty())
                continue;
            const Plane luma = picture.PlaneAt(0);
            int64_t sum = 0;
            for (int y = 0; y < luma.height; ++y)
                sum = std::accumulate(luma.Row(y).begin(), luma.Row(y).end(), sum);
            const bool isBright = sum > int64_t{kBright} * luma.width * luma.height;
            if (isBright && !wasBright)
                flashes.push_back(frame->time);
            wasBright = isBright;
        } else if (frame->type == FrameType::Audio && audio) {
            const Pcm pcm = audio->Decode(frame->Data());
            firstSound = firstSound.value_or(frame->time);
            for (size_t index = 0; index < pcm.samples.size(); ++index) {
                const FileTime time = frame->time + Ticks(1s) * int64_t(index) / pcm.format.sampleRate;
                if (std::abs(pcm.samples[index]) < kLoud)
                    continue;
                // A beep that was already sounding when the sound began does not tell its start.
                if ((!lastLoud || time - *lastLoud > 1s) && time - *firstSound > 1s)
                    beeps.push_back(time);
                lastLoud = time;
            }
        }
    }
    std::vector<Ticks> offsets;
    for (const FileTime flash : flashes) {
        const auto nearest = std::ranges::min_element(
            beeps, {}, [&](FileTime beep) { return std::chrono::abs(beep - flash); });
        if (nearest != beeps.end() && std::chrono::abs(*nearest - flash) < SyncCamera::kMarkSpacing / 2)
            offsets.push_back(*nearest - flash);
    }
    return offsets;
}

TEST_F(Stream, EveryFrameOfAnRtspCameraArrivesAndDecodes) {
    const RtspCameras cameras({.login = "guard:p@ss/w:%41 #d"});
    Open({.address = cameras.Url(), .account = "guard", .password = "wrong"});
    EXPECT_TRUE(Becomes(LinkStatus::LoginRefused));
    EXPECT_FALSE(link->ReadVideo());

    Open({.address = cameras.Url(), .account = "guard", .password = "p@ss/w:%41 #d"});
    ASSERT_TRUE(GetsPictures(3 * RtspCameras::kFrameRate));
    EXPECT_EQ(link->GetStatus(), LinkStatus::Streaming);
    EXPECT_EQ(StreamInfo::From(*frames.All().front()),
              (StreamInfo{.codec = VideoCodec::H264, .width = 320, .height = 240, .frameRate = 30}));
    EXPECT_EQ(frames.Of(FrameType::System).size(), 1U);

    const auto video = frames.Video();
    VideoDecoder decoder(VideoCodec::H264);
    for (size_t index = 0; index < video.size(); ++index) {
        EXPECT_EQ(video[index]->IsKey(), index % RtspCameras::kFrameRate == 0) << index;
        EXPECT_EQ(decoder.Decode(video[index]->Data()).Size(), QSize(320, 240)) << index;
    }
    EXPECT_NEAR((video[70]->time - video[40]->time) / 1ms, 1000, 15);
    EXPECT_EQ(link->ReadVideo().value().current, (VideoSettings{{{320, 240}}, VideoCodec::H264, {}, 30}));
    EXPECT_FALSE(link->WritePtz({.operation = PtzOperation::Up}));
}

// A picture is handed out only when the next one begins, while sound goes out as it comes.
TEST_F(Stream, PictureAndSoundThatACameraMarksAtOnceGetTheSameTime) {
    // Pictures that the library gathers itself, and those of FFmpeg's parsers: H.264 with MPEG sound,
    // and MPEG-4.
    const SyncCameraOptions kinds[] = {{}, {.sound = "mp2"}, {.video = "mpeg4"}};
    std::deque<SyncCamera> cameras;
    std::array<FrameLog, std::size(kinds)> logs;
    std::vector<std::unique_ptr<Driver>> links;
    library.emplace(folder.Path());
    for (size_t kind = 0; kind < std::size(kinds); ++kind) {
        cameras.emplace_back(kinds[kind]);
        links.push_back(library->Open({.address = cameras.back().Url()}, int(kind), logs[kind].Handler()));
        links.back()->SetAudioDelivery(true);
    }
    const auto tenSeconds = [](const FrameLog& log) {
        const auto video = log.Video();
        return !video.empty() && video.back()->time - video.front()->time > 10s;
    };
    ASSERT_TRUE(WaitFor([&] { return std::ranges::all_of(logs, tenSeconds); }, 90s));
    links.clear();

    for (size_t kind = 0; kind < std::size(kinds); ++kind) {
        const std::vector<Ticks> offsets = SoundAgainstPicture(logs[kind].All());
        const auto what = (kinds[kind].video + " with " + kinds[kind].sound).toStdString();
        // MPEG sound over RTSP comes with its clock's rate, 90000, not its own.
        const auto described = StreamInfo::From(*logs[kind].All().front());
        ASSERT_TRUE(described) << what;
        EXPECT_EQ(described->audio.sampleRate, kinds[kind].sound == "pcmu" ? 8000 : 16000) << what;
        EXPECT_GE(offsets.size(), 3U) << what;
        for (const Ticks offset : offsets)
            EXPECT_LT(std::chrono::abs(offset), 15ms) << what << ": " << offset / 1us << " us";
        // The connection's first picture is stamped when it began to arrive, not when the next one began.
        const auto video = logs[kind].Video();
        ASSERT_GE(video.size(), 2U) << what;
        EXPECT_GT(video[1]->time - video[0]->time, 10ms) << what;
    }
}

// The camera's clip, and its first mark, begin with the connection: the sound that came before the first
// picture goes out with it, after it, so that a recording keeps the mark's sound from its beginning.
TEST_F(Stream, TheSoundJustBeforeTheFirstPictureGoesOutWithIt) {
    const SyncCamera camera({.sound = "aac"});
    Open({.address = camera.Url()});
    link->SetAudioDelivery(true);
    ASSERT_TRUE(GetsPictures(SyncCamera::kFrameRate));
    link.reset();
    const auto all = frames.All();
    ASSERT_EQ(all.front()->type, FrameType::System);
    const auto sound = frames.Of(FrameType::Audio);
    ASSERT_FALSE(sound.empty());
    EXPECT_EQ(all.front()->time, frames.Video().front()->time);
    EXPECT_LE(sound.front()->time, frames.Video().front()->time);
    EXPECT_GT(sound.front()->time, frames.Video().front()->time - 500ms);
    // It came in a burst, but keeps the stream's spacing: 1024 samples at 16 kHz.
    for (size_t index = 1; index < sound.size() && sound[index]->time < frames.Video().front()->time; ++index)
        EXPECT_NEAR((sound[index]->time - sound[index - 1]->time) / 1us, 64'000, 1'000) << index;
}

TEST_F(Stream, FollowsACameraThatDiesAndHangsWithoutLeaking) {
    folder.Write(LinkOptions::kFileName, "Ping_Timeout=5000<E>\r\nGet_Timeout=3000<E>\r\n");
    RtspCameras cameras;
    Open({.address = cameras.Url()});
    ASSERT_TRUE(GetsPictures(1));
    const auto resources = [] { return std::pair(EntriesIn("/proc/self/task"), EntriesIn("/proc/self/fd")); };
    const auto atFirst = resources();
    const auto expectReturn = [&] {
        ASSERT_TRUE(GetsPictures(1));
        EXPECT_EQ(frames.All()[0]->type, FrameType::System);
        EXPECT_EQ(frames.All()[1]->type, FrameType::Key);
        EXPECT_EQ(link->GetStatus(), LinkStatus::Streaming);
        EXPECT_EQ(resources(), atFirst);
    };

    cameras.Kill();
    EXPECT_TRUE(Becomes(LinkStatus::Unreachable));
    frames.Clear();
    cameras.Start();
    expectReturn();

    cameras.Freeze();
    for (const LinkStatus status : {LinkStatus::VideoLoss, LinkStatus::Dropped, LinkStatus::Unreachable})
        EXPECT_TRUE(Becomes(status)) << int(status);
    frames.Clear();
    cameras.Thaw();
    expectReturn();
}

TEST_F(Stream, ClosesWithoutWaitingForAHungCamera) {
    folder.Write(LinkOptions::kFileName, "Get_Timeout=900000<E>\r\n");  // longer than any test may run
    bool asked = false;
    const ScriptedServer server([&](const QByteArray&, QTcpSocket&) { asked = true; });
    for (const char* scheme : {"rtsp", "http"}) {
        asked = false;
        Open({.address = server.Url(scheme)});
        ASSERT_TRUE(WaitFor([&] { return asked; }));
        EXPECT_EQ(link->GetStatus(), LinkStatus::NoLink);
        link.reset();
    }
}

TEST_F(Stream, TellsWhyACameraGivesNoVideo) {
    const QByteArray hevc = "v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\na=control:track\r\n";
    const struct {
        QString scheme;
        QByteArray answer;
        QByteArray body;
        LinkStatus status;
    } cases[] = {
        {"http", "HTTP/1.0 401 Unauthorized", "", LinkStatus::LoginRefused},
        {"http", "HTTP/1.0 200 OK\r\nContent-Type: text/html", "<html>\n", LinkStatus::UnknownType},
        {"http", "HTTP/1.0 200 OK", "--a\r\nContent-Type: image/png\r\n\r\n", LinkStatus::UnknownType},
        {"http", "HTTP/1.0 302 Found\r\nLocation: file:///dev/zero", "", LinkStatus::Unreachable},
        {"rtsp", "RTSP/1.0 404 Not Found", "", LinkStatus::UnknownType},
        {"rtsp", "RTSP/1.0 453 Not Enough Bandwidth", "", LinkStatus::LimitationFull},
        {"rtsp", "RTSP/1.0 503 Service Unavailable", "", LinkStatus::ConnectionFull},
        {"rtsp", "RTSP/1.0 200 OK\r\nTransport: RTP/AVP/TCP;interleaved=0-1", hevc,
         LinkStatus::UnsupportedType},
    };
    for (const auto& test : cases) {
        const ScriptedServer server([&](const QByteArray& request, QTcpSocket& socket) {
            const QByteArray sequence =
                QRegularExpression(R"(CSeq: (\d+))").match(request).captured(1).toLatin1();
            socket.write(test.answer + "\r\nCSeq: " + sequence + "\r\nContent-Length: " +
                         QByteArray::number(test.body.size()) + "\r\n\r\n" + test.body);
        });
        Open({.address = server.Url(test.scheme)});
        EXPECT_TRUE(Becomes(test.status)) << test.answer.constData() << " gave " << int(link->GetStatus());
    }
}

// Pictures that come together tell no rate: the stream is described with the rate of those that follow.
TEST_F(Stream, AMotionJpegStreamThatBeginsInABurstIsDescribedWithItsRate) {
    const ScriptedServer server([](const QByteArray&, QTcpSocket& socket) {
        ServeMotionJpeg(
            socket,
            [] {
                return Jpeg({320, 240});
            },
            3);
    });
    Open({.address = server.Url("http")});
    ASSERT_TRUE(GetsPictures(5));
    const auto first = StreamInfo::From(*frames.Of(FrameType::System).front());
    ASSERT_TRUE(first);
    EXPECT_GT(first->frameRate, 15);
    EXPECT_LT(first->frameRate, 40);
}

TEST_F(Stream, ABareHostFallsBackToMotionJpegAndANewSizeIsAnnounced) {
    QSize size(320, 240);
    const ScriptedServer server([&](const QByteArray& request, QTcpSocket& socket) {
        if (request.startsWith("GET / ") &&
            request.contains("Basic " + QByteArray("guard:secret").toBase64()))
            return ServeMotionJpeg(socket, [&] { return Jpeg(size); });
        socket.write("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n\r\n");
        socket.disconnectFromHost();
    });
    Open({.address = "localhost", .httpPort = server.Port(), .account = "guard", .password = "secret"});
    ASSERT_TRUE(GetsPictures(3));
    // Motion JPEG states no rate: the first picture waits for the second, which tells it.
    const auto first = StreamInfo::From(*frames.All().front());
    ASSERT_TRUE(first);
    EXPECT_GT(first->frameRate, 5);
    EXPECT_LT(first->frameRate, 241);
    size = {642, 362};
    ASSERT_TRUE(WaitFor([&] {
                    const auto system = frames.Of(FrameType::System);
                    return StreamInfo::From(*system.back())->PictureSize() == size;
                }) &&
                GetsPictures(1));

    VideoDecoder decoder(VideoCodec::MotionJpeg);
    QSize announced;
    for (const FramePtr& frame : frames.All()) {
        if (const auto info = StreamInfo::From(*frame))
            announced = info->PictureSize();
        else
            EXPECT_EQ(decoder.Decode(frame->Data()).Size(), announced);
    }
    EXPECT_EQ(announced, size);
}

// Its pictures state no rate, so the first waits for the second; here none comes.
TEST_F(Stream, ACameraThatHangsUpAfterEachPictureStillGivesThem) {
    const ScriptedServer server([&](const QByteArray&, QTcpSocket& socket) {
        const QByteArray jpeg = Jpeg({320, 240});
        socket.write(
            "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=next\r\n\r\n--next\r\n"
            "Content-Type: image/jpeg\r\nContent-Length: " +
            QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg + "\r\n--next\r\n");
        socket.disconnectFromHost();
    });
    Open({.address = server.Url("http")});
    ASSERT_TRUE(GetsPictures(2));
    const auto all = frames.All();
    for (size_t index = 0; index < 4; ++index)
        EXPECT_EQ(all[index]->type, index % 2 ? FrameType::Key : FrameType::System) << index;
}

TEST_F(Stream, PicturesThatCannotBeUsedEndInVideoLoss) {
    bool broken = true;
    const QByteArray burst =
        QByteArray("--next\r\nContent-Type: image/jpeg\r\nContent-Length: 4\r\n\r\njunk\r\n").repeated(200);
    const ScriptedServer server([&](const QByteArray&, QTcpSocket& socket) {
        ServeMotionJpeg(socket, [&] {
            if (broken)
                socket.write(burst);
            return broken ? "junk" : Jpeg({320, 240});
        });
    });
    Open({.address = server.Url("http")});
    EXPECT_TRUE(Becomes(LinkStatus::VideoLoss));
    broken = false;
    EXPECT_TRUE(GetsPictures(1) && Becomes(LinkStatus::Streaming));
}

// Cameras lock an account after a few refused logins. Once an attempt ends another way, the camera has
// been mended or was away: the pace is normal again.
TEST_F(Stream, RefusedLoginsAreTriedEverMoreRarelyAndAtTheNormalPaceOnceAnotherEndingComes) {
    enum class Ending { Pictures, NotFound, HangsUp };
    struct Camera {
        Ending ending;
        std::vector<SteadyTime> attempts;
        bool refuses = true;  // from the next attempt on
        bool refusing = true;
        std::optional<ScriptedServer> server;
        std::unique_ptr<Driver> link;
        std::chrono::nanoseconds Gap(size_t attempt) const {
            return attempts.at(attempt) - attempts.at(attempt - 1);
        }
    };
    std::array<Camera, 3> cameras{{{Ending::Pictures}, {Ending::NotFound}, {Ending::HangsUp}}};
    library.emplace(folder.Path());
    for (Camera& camera : cameras) {
        camera.server.emplace([&camera](const QByteArray&, QTcpSocket& socket) {
            // An attempt may ask twice, the second time with what login it has.
            const SteadyTime now = std::chrono::steady_clock::now();
            if (camera.attempts.empty() || now - camera.attempts.back() > 200ms) {
                camera.attempts.push_back(now);
                camera.refusing = std::exchange(camera.refuses, true);  // it ends otherwise once
            }
            if (camera.refusing) {
                socket.write("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n\r\n");
                return socket.disconnectFromHost();
            }
            switch (camera.ending) {
                case Ending::Pictures:
                    ServeMotionJpeg(socket, [] { return Jpeg({320, 240}); });
                    return QTimer::singleShot(500ms, &socket, [&socket] { socket.abort(); });
                case Ending::NotFound:
                    socket.write("HTTP/1.0 404 Not Found\r\n\r\n");
                    return socket.disconnectFromHost();
                case Ending::HangsUp:
                    return socket.abort();
            }
        });
        camera.link = library->Open({.address = camera.server->Url("http")}, 0, frames.Handler());
    }
    const auto allHave = [&](size_t count) {
        return WaitFor(
            [&] {
                return std::ranges::all_of(cameras,
                                           [&](auto& camera) { return camera.attempts.size() >= count; });
            },
            60s);
    };
    ASSERT_TRUE(allHave(5));
    for (Camera& camera : cameras) {
        const int ending = int(camera.ending);
        EXPECT_EQ(camera.link->GetStatus(), LinkStatus::LoginRefused) << ending;
        for (size_t attempt = 2; attempt < 5; ++attempt)
            EXPECT_GT(camera.Gap(attempt), 1.7 * camera.Gap(attempt - 1)) << ending << " " << attempt;
        EXPECT_GT(camera.Gap(4), 3s) << ending;
        camera.refuses = false;
    }
    ASSERT_TRUE(allHave(8));
    for (const Camera& camera : cameras) {
        EXPECT_LT(camera.Gap(6), 2500ms) << int(camera.ending);
        EXPECT_LT(camera.Gap(7), 2500ms) << int(camera.ending);
    }
}

// Channels that show one camera with one account take turns once a login is refused, so that the camera
// sees no more refusals than from one; another password is tried at once.
TEST_F(Stream, LinksToOneAccountOfACameraShareThePaceOfRefusedLogins) {
    std::map<QByteArray, std::vector<SteadyTime>> attempts;  // by the login tried
    const ScriptedServer server([&](const QByteArray& request, QTcpSocket& socket) {
        const QByteArray login =
            QRegularExpression("Authorization: ([^\r]*)").match(request).captured(1).toLatin1();
        if (!login.isEmpty())
            attempts[login].push_back(std::chrono::steady_clock::now());
        socket.write("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n\r\n");
        socket.disconnectFromHost();
    });
    const Endpoint wrong{.address = server.Url("http"), .account = "guard", .password = "wrong"};
    Open(wrong);
    const std::unique_ptr<Driver> second = library->Open(wrong, 1, frames.Handler());
    const auto tried = [&](const Endpoint& endpoint) -> const std::vector<SteadyTime>& {
        return attempts[("Basic " + (endpoint.account + ':' + endpoint.password).toUtf8().toBase64())];
    };
    ASSERT_TRUE(WaitFor([&] { return tried(wrong).size() == 4; }, 15s));
    EXPECT_GT(tried(wrong)[3] - tried(wrong)[0], 4s);

    const Endpoint other{.address = wrong.address, .account = "guard", .password = "other"};
    const std::unique_ptr<Driver> third = library->Open(other, 2, frames.Handler());
    EXPECT_TRUE(WaitFor([&] { return tried(other).size() == 1; }, 1s));
}

// Interleaved RTP, as a camera sends it over the RTSP connection.
QByteArray Rtp(int channel, int payloadType, bool marker, uint16_t sequence, uint32_t time,
               const QByteArray& payload) {
    QByteArray packet(16, 0);
    packet[0] = '$';
    packet[1] = char(channel);
    qToBigEndian<uint16_t>(uint16_t(12 + payload.size()), packet.data() + 2);
    packet[4] = char(0x80);
    packet[5] = char((marker ? 0x80 : 0) | payloadType);
    qToBigEndian<uint16_t>(sequence, packet.data() + 6);
    qToBigEndian<uint32_t>(time, packet.data() + 8);
    qToBigEndian<uint32_t>(0x4b454c00 + channel, packet.data() + 12);
    return packet + payload;
}

// MPEG-4 tells no rate in its stream: the first picture waits for the second. This camera sends one, the
// start of another that never ends, and then only sound.
TEST_F(Stream, SoundThatComesWhileTheFirstPictureWaitsForTheRateIsHeldOnlyBriefly) {
    const test::Clip clip = test::MakeClip({.codec = VideoCodec::Mpeg4, .frameCount = 2});
    const QByteArray key = ToByteArray(clip.frames[0]->Data());
    const QByteArray config = key.left(key.indexOf(QByteArray::fromHex("000001b6")));
    const QByteArray sdp =
        "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=camera\r\nt=0 0\r\n"
        "m=video 0 RTP/AVP 96\r\na=rtpmap:96 MP4V-ES/90000\r\n"
        "a=fmtp:96 profile-level-id=1;config=" +
        config.toHex() +
        "\r\na=control:video\r\n"
        "m=audio 0 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=control:audio\r\n";
    std::optional<SteadyTime> playing;
    std::atomic<size_t> soundSent = 0;
    const ScriptedServer server([&](const QByteArray& request, QTcpSocket& socket) {
        const QByteArray sequence =
            QRegularExpression(R"(CSeq: (\d+))").match(request).captured(1).toLatin1();
        const QByteArray transport =
            QRegularExpression(R"(Transport: ([^\r]*))").match(request).captured(1).toLatin1();
        const bool describes = request.startsWith("DESCRIBE");
        socket.write("RTSP/1.0 200 OK\r\nCSeq: " + sequence + "\r\nSession: 4711\r\n" +
                     (transport.isEmpty() ? QByteArray() : "Transport: " + transport + "\r\n") +
                     (describes ? "Content-Type: application/sdp\r\nContent-Length: " +
                                      QByteArray::number(sdp.size()) + "\r\n\r\n" + sdp
                                : QByteArray("\r\n")));
        if (!request.startsWith("PLAY"))
            return;
        playing = std::chrono::steady_clock::now();
        uint16_t packets = 0;
        for (qsizetype at = 0; at < key.size(); at += 1400)
            socket.write(Rtp(0, 96, at + 1400 >= key.size(), packets++, 0, key.mid(at, 1400)));
        socket.write(Rtp(0, 96, true, packets++, 3600, ToByteArray(clip.frames[1]->Data()).left(8)));
        auto* sound = new QTimer(&socket);
        sound->callOnTimeout([&socket, &soundSent, count = uint16_t(0)]() mutable {
            socket.write(Rtp(2, 0, true, count, count * 160U, QByteArray(160, char(0xff))));
            ++count;
            ++soundSent;
        });
        sound->start(20);
    });
    Open({.address = server.Url("rtsp")});
    link->SetAudioDelivery(true);

    ASSERT_TRUE(GetsPictures(1));
    const auto waited = std::chrono::steady_clock::now() - *playing;
    EXPECT_GT(waited, 1500ms);
    EXPECT_LT(waited, 6s);
    // What came while it waited: most of what the camera sent by then, which a loaded machine's timer
    // makes fewer than a packet each 20 ms.
    const size_t sentSoFar = soundSent;
    const size_t soundSoFar = frames.Of(FrameType::Audio).size();
    EXPECT_GT(sentSoFar, 20U);
    EXPECT_GT(soundSoFar, sentSoFar * 2 / 3);
    const auto all = frames.All();
    ASSERT_GE(all.size(), 2U);
    const auto info = StreamInfo::From(*all[0]);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frameRate, 0);
    EXPECT_EQ(info->PictureSize(), clip.info.PictureSize());
    EXPECT_EQ(all[1]->type, FrameType::Key);
    EXPECT_TRUE(WaitFor([&] { return frames.Of(FrameType::Audio).size() > soundSoFar + 10; }));
}

TEST_F(Stream, MovementRaisesMotionOnlyInsideAnEnabledArea) {
    std::optional<int> lane = 400;
    int step = 0;
    const ScriptedServer server([&](const QByteArray&, QTcpSocket& socket) {
        ServeMotionJpeg(socket, [&] {
            return Jpeg({640, 480}, lane ? QRect(*lane, ++step * 8 % 400, 80, 80) : QRect());
        });
    });
    const auto states = [&] {
        std::vector<int> found;
        for (const FramePtr& frame : frames.Of(FrameType::Motion))
            found.push_back(frame->Data()[0]);
        return found;
    };
    const MotionAreaSet areas{{{true, {0, 0, 160, 240}, 5}, {false, {160, 0, 320, 240}, 10}, {false, {}, 1}}};
    Open({.address = server.Url("http")});
    ASSERT_TRUE(link->WriteMotionAreas(areas));

    Open({.address = server.Url("http")});
    EXPECT_EQ(link->ReadMotionAreas()->areas, areas);
    ASSERT_TRUE(GetsPictures(40));
    EXPECT_THAT(states(), testing::IsEmpty());

    lane = 100;
    ASSERT_TRUE(WaitFor([&] { return states() == std::vector{1}; }));
    lane.reset();
    ASSERT_TRUE(WaitFor([&] { return states() == std::vector{1, 0}; }));
    lane = 100;
    ASSERT_TRUE(WaitFor([&] { return states().size() == 3; }));
    link.reset();
    EXPECT_EQ(states(), (std::vector{1, 0, 1, 0}));
}

}  // namespace
}  // namespace kelvo::optolink
