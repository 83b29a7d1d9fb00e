#include "core/protocol/CommandPayload.h"

namespace kelvo::test {
namespace {

using namespace VORN_NET;

enum class Colour : uint8_t { Red = 3 };

struct Stop {
    uint8_t number = 0;
    QString label;
    bool operator==(const Stop&) const = default;
};

struct Tour {
    int32_t speed = 0;
    bool running = false;
    bool wideFlag = false;
    Colour colour{};
    FileTime start;
    SystemTime end;
    std::array<bool, 2> days{};
    std::vector<Stop> stops;
    bool operator==(const Tour&) const = default;
};

void Fields(auto& io, MaybeConst<Stop> auto& stop) {
    io(stop.number, stop.label);
}

void Fields(auto& io, MaybeConst<Tour> auto& tour) {
    io(tour.speed, tour.running, As<int32_t>(tour.wideFlag), tour.colour, tour.start, tour.end, tour.days,
       Counted(tour.stops));
    io.Require(tour.speed < 100);
}

struct Folder {
    bool readOnly = false;
    int64_t limit = 0;
    QString path;
    QList<uint32_t> channels;
    bool operator==(const Folder&) const = default;
};

void Fields(auto& io, MaybeConst<Folder> auto& folder) {
    uint32_t count = folder.channels.size();
    io(Tagged(folder.readOnly), Tagged(folder.limit), Tagged(folder.path), Tagged(count));
    io.Repeat(count, folder.channels, [&](auto& channel) { io(Tagged(channel)); });
}

const Tour kTour{-2,
                 true,
                 true,
                 Colour::Red,
                 {0x0102030405060708},
                 {2009, 1, 2, 13, 10, 0, 5, 120},
                 {false, true},
                 {{7, "é"}, {8, ""}}};
const QByteArray kTourPayload = QByteArray::fromHex(
    "73 0100 54  feffffff 01 01000000 03000000 0807060504030201 d907 0100 0200 0d00 0a00 0000 0500 7800"
    "00 01  02000000 07 02000000 c3a9 08 00000000");

TEST(CommandPayload, OneFieldListWritesAndReads) {
    EXPECT_EQ(EncodeCommand(CommandKind::Set, "T", kTour), kTourPayload);

    Tour tour{.stops = {{1, "old"}}};
    ASSERT_TRUE(DecodeCommand(AsBytes(kTourPayload + "trailing"), tour));
    EXPECT_EQ(tour, kTour);
    EXPECT_EQ(ReadCommandName(AsBytes(kTourPayload)), "T");
}

TEST(CommandPayload, DamagedPayloadChangesNothing) {
    constexpr int kSpeedAt = 4, kCountAt = 43, kLabelSizeAt = 48;
    QByteArrayList damaged{QByteArray(kTourPayload).replace(kSpeedAt, 4, QByteArray::fromHex("64000000"))};
    for (const int offset : {kCountAt, kLabelSizeAt})
        for (const char* size : {"ffffffff", "ffffff7f", "00000100"})
            damaged << QByteArray(kTourPayload).replace(offset, 4, QByteArray::fromHex(size));
    for (qsizetype size = 0; size < kTourPayload.size(); ++size)
        damaged << kTourPayload.first(size);

    for (const QByteArray& payload : damaged) {
        Tour tour;
        EXPECT_FALSE(DecodeCommand(AsBytes(payload), tour)) << payload.toHex().data();
        EXPECT_EQ(tour, Tour());
    }
    EXPECT_EQ(ReadCommandName(AsBytes(QByteArray::fromHex("73 0200 54"))), "");
}

TEST(CommandPayload, TaggedFieldsSkipStrayBytesAndCheckTheirLetters) {
    const Folder folder{true, -1, "/", {9}};
    const QByteArray payload =
        QByteArray::fromHex("61 0000  62 01  69 ffffffffffffffff  73 01000000 2f  75 01000000  75 09000000");
    EXPECT_EQ(EncodeCommand(CommandKind::Answer, "", folder), payload);

    Folder read;
    EXPECT_TRUE(DecodeCommand(AsBytes(QByteArray(payload).insert(5, "??")), read));
    EXPECT_EQ(read, folder);
    EXPECT_FALSE(DecodeCommand(AsBytes(QByteArray(payload).replace(3, 1, "u")), read));
}

TEST(CommandPayload, OptionalTailMayBeAbsent) {
    for (const std::optional<QByteArray>& sent : {std::optional<QByteArray>(), {QByteArray("\0\xFF", 2)}}) {
        std::optional<QByteArray> read = "old";
        EXPECT_TRUE(DecodeCommand(AsBytes(EncodeCommand(CommandKind::Answer, "A", sent)), read));
        EXPECT_EQ(read, sent);
    }
}

}  // namespace
}  // namespace kelvo::test
