#include "core/optolink/sim/Scene.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <random>

namespace kelvo::optolink {
namespace {

constexpr double kWidth = Scene::kBounds.width();
constexpr double kPavementTop = 520;
constexpr double kRoadTop = 610;
constexpr double kRoadBottom = 790;
constexpr double kOffStage = 150;  // movers turn round this far outside the scene
constexpr double kPersonHeight = 84;

struct Light {
    QRgb skyTop;
    QRgb skyBottom;
    QRgb skyline;
    QRgb window;
};

constexpr Light kLights[] = {
    {0x4F9BE0, 0xD5ECF8, 0xAFC8DC, 0xCFE6F5},  // noon
    {0x5B6FB5, 0xFAD0A0, 0xB9A0AE, 0xFFE2A0},  // evening
    {0x7FB2CE, 0xF6EBD5, 0xC3CBCB, 0xE8F1F2},  // morning
};
constexpr QRgb kWalls[] = {0xD98E73, 0xEBD3A7, 0x8FB0A9, 0xC9B8A8, 0xB8695C, 0x94A7C4, 0xF0E4D0};
constexpr QRgb kPaints[] = {0xD1495B, 0x2E6F95, 0xEDAE49, 0x2A9D8F, 0x6D597A, 0xF4F1EA, 0xE76F51};
constexpr QRgb kInk = 0x2B303B;

class Dice {
public:
    explicit Dice(int seed) : engine_(static_cast<unsigned>(seed)) {}

    double Between(double low, double high) { return std::uniform_real_distribution(low, high)(engine_); }

    template <size_t N>
    QRgb OneOf(const QRgb (&colours)[N]) {
        return colours[engine_() % N];
    }

private:
    std::mt19937 engine_;
};

void LookThrough(QPainter& painter, QSize size, const QRectF& view) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.scale(size.width() / view.width(), size.height() / view.height());
    painter.translate(-view.topLeft());
}

void DrawBox(QPainter& painter, const QRectF& box, const QColor& colour, double radius = 0) {
    painter.setBrush(colour);
    painter.drawRoundedRect(box, radius, radius);
}

void DrawDisc(QPainter& painter, QPointF centre, double radius, const QColor& colour) {
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

void DrawSky(QPainter& painter, const Light& light, Dice& dice) {
    QLinearGradient sky(0, 0, 0, kPavementTop);
    sky.setColorAt(0, light.skyTop);
    sky.setColorAt(1, light.skyBottom);
    painter.fillRect(Scene::kBounds, sky);

    for (double x = 0; x < kWidth; x += dice.Between(220, 380)) {
        const double y = dice.Between(40, 210);
        DrawBox(painter, {x, y, 150, 30}, light.skyBottom, 15);
        DrawBox(painter, {x + 35, y - 20, 75, 44}, light.skyBottom, 22);
    }
    for (double x = 0; x < kWidth; x += 70) {
        const double top = dice.Between(230, 380);
        DrawBox(painter, {x, top, 74, kPavementTop - top}, light.skyline);
    }
}

void DrawHouse(QPainter& painter, double left, int bays, int floors, const QColor& wall, const Light& light) {
    constexpr double kBay = 46;
    constexpr double kFloor = 62;
    const QRectF front(left, kPavementTop - floors * kFloor - 14, bays * kBay + 16, floors * kFloor + 14);
    DrawBox(painter, front, wall);
    DrawBox(painter, {front.left() - 5, front.top() - 10, front.width() + 10, 12}, wall.darker(150), 2);

    for (int floor = 0; floor < floors; ++floor) {
        for (int bay = 0; bay < bays; ++bay) {
            const QPointF corner(left + 18 + bay * kBay, kPavementTop - (floor + 1) * kFloor + 6);
            if (floor == 0 && bay == bays / 2) {
                DrawBox(painter, {corner - QPointF(2, 0), QSizeF(30, kFloor - 6)}, wall.darker(230), 2);
                continue;
            }
            DrawBox(painter, {corner, QSizeF(26, 34)}, light.window, 2);
            DrawBox(painter, {corner + QPointF(-2, 34), QSizeF(30, 4)}, wall.darker(125));
        }
    }
}

void DrawTree(QPainter& painter, QPointF foot) {
    DrawBox(painter, {foot.x() - 5, foot.y() - 80, 10, 80}, 0x6B4F3A, 2);
    DrawDisc(painter, foot + QPointF(-22, -88), 30, 0x4C8C57);
    DrawDisc(painter, foot + QPointF(22, -90), 30, 0x4C8C57);
    DrawDisc(painter, foot + QPointF(0, -116), 36, 0x5FA468);
}

void DrawStreet(QPainter& painter) {
    DrawBox(painter, {0, kPavementTop, kWidth, kRoadTop - kPavementTop}, 0xCFCAC0);
    DrawBox(painter, {0, kRoadTop, kWidth, kRoadBottom - kRoadTop}, 0x5A606B);
    DrawBox(painter, {0, kRoadBottom, kWidth, Scene::kBounds.height() - kRoadBottom}, 0x7DB174);
    for (const double kerb : {kRoadTop - 4, kRoadBottom - 4})
        DrawBox(painter, {0, kerb, kWidth, 8}, 0xA9A59C);
    for (double x = 20; x < kWidth; x += 110)
        DrawBox(painter, {x, (kRoadTop + kRoadBottom) / 2 - 2, 56, 5}, 0xECE8DC, 2);
}

void DrawPerson(QPainter& painter, QPointF feet, const QColor& coat) {
    const double stride = 13 * std::sin(feet.x() / 9);
    const QPointF hip = feet - QPointF(0, 34);
    const QPointF shoulder = feet - QPointF(0, 60);

    painter.setPen(QPen(QColor(kInk), 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(hip, feet + QPointF(stride, 0));
    painter.drawLine(hip, feet - QPointF(stride, 0));
    painter.setPen(QPen(coat, 18, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(hip - QPointF(0, 5), shoulder + QPointF(0, 3));
    painter.setPen(QPen(coat.darker(130), 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(shoulder, hip + QPointF(stride * 0.8, -2));
    painter.setPen(Qt::NoPen);
    DrawDisc(painter, feet - QPointF(0, kPersonHeight - 8), 9, 0xE3B48F);
}

void DrawCar(QPainter& painter, QPointF ground, const QColor& paint) {
    DrawBox(painter, {ground + QPointF(-55, -74), QSizeF(110, 50)}, paint, 20);
    DrawBox(painter, {ground + QPointF(-45, -67), QSizeF(42, 24)}, 0xCFE6F5, 8);
    DrawBox(painter, {ground + QPointF(3, -67), QSizeF(42, 24)}, 0xCFE6F5, 8);
    DrawBox(painter, {ground + QPointF(-95, -46), QSizeF(190, 36)}, paint, 13);
    for (const double axle : {-56.0, 56.0}) {
        DrawDisc(painter, ground + QPointF(axle, -12), 16, kInk);
        DrawDisc(painter, ground + QPointF(axle, -12), 7, 0xC9CCD1);
    }
}

}  // namespace

QPointF Scene::Mover::At(double time) const {
    constexpr double kRound = kWidth + 2 * kOffStage;
    const double travelled = start + speed * time;
    return {travelled - std::floor(travelled / kRound) * kRound - kOffStage, ground};
}

Scene::Scene(int number) : number_(number) {
    constexpr int kPeople = 6;
    Dice dice(number);
    for (int person = 0; person < kPeople; ++person) {
        const double direction = person % 2 == 0 ? 1 : -1;
        people_.push_back({dice.Between(0, kWidth), direction * dice.Between(45, 80),
                           kPavementTop + 34 + person * 8, dice.OneOf(kPaints)});
    }
    cars_.push_back({dice.Between(0, kWidth), -dice.Between(130, 190), 685, dice.OneOf(kPaints)});
    cars_.push_back({dice.Between(0, kWidth), dice.Between(150, 220), 765, dice.OneOf(kPaints)});
}

Picture Scene::Draw(QSize size, const QRectF& view, double time) {
    if (backdrop_.size() != size || backdropView_ != view)
        DrawBackdrop(size, view);

    const Picture picture(size, PixelFormat::Rgb32);
    QImage image = picture.AsImage();
    QPainter painter(&image);
    painter.drawImage(0, 0, backdrop_);
    LookThrough(painter, size, view);
    for (const Mover& person : people_)
        DrawPerson(painter, person.At(time), person.colour);
    for (const Mover& car : cars_)
        DrawCar(painter, car.At(time), car.colour);
    return picture;
}

std::vector<QPointF> Scene::PeopleAt(double time) const {
    std::vector<QPointF> middles;
    for (const Mover& person : people_)
        middles.push_back(person.At(time) - QPointF(0, kPersonHeight / 2));
    return middles;
}

void Scene::DrawBackdrop(QSize size, const QRectF& view) {
    backdrop_ = QImage(size, QImage::Format_RGB32);
    backdropView_ = view;
    QPainter painter(&backdrop_);
    LookThrough(painter, size, view);

    Dice dice(number_);
    const Light& light = kLights[static_cast<unsigned>(number_) % std::size(kLights)];
    DrawSky(painter, light, dice);
    for (double left = -30; left < kWidth;) {
        const auto bays = static_cast<int>(dice.Between(3, 6));
        const auto floors = static_cast<int>(dice.Between(2, 5));
        DrawHouse(painter, left, bays, floors, dice.OneOf(kWalls), light);
        left += bays * 46 + dice.Between(30, 70);
    }
    DrawStreet(painter);
    for (double x = dice.Between(40, 200); x < kWidth; x += dice.Between(260, 420))
        DrawTree(painter, {x, kPavementTop + 18});
}

}  // namespace kelvo::optolink
