#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <vector>

#include "core/codec/Picture.h"

namespace kelvo::optolink {

// What the simulated camera looks at: a street with houses, trees, people and cars. The same
// number and time always give the same picture. Not thread-safe.
class Scene {
public:
    // In scene units; a view is a rectangle inside this.
    static constexpr QRectF kBounds{0, 0, 1600, 900};

    // Each number has its own houses, light and passers-by.
    explicit Scene(int number);

    int Number() const { return number_; }
    // An Rgb32 picture of the view, at a time in seconds.
    Picture Draw(QSize size, const QRectF& view, double time);
    // The middle of every person, always in the same order.
    std::vector<QPointF> PeopleAt(double time) const;

private:
    // Someone or something that crosses the scene again and again.
    struct Mover {
        double start;
        double speed;  // negative: to the left
        double ground;
        QRgb colour;

        QPointF At(double time) const;
    };

    void DrawBackdrop(QSize size, const QRectF& view);

    int number_;
    std::vector<Mover> people_;
    std::vector<Mover> cars_;
    QImage backdrop_;
    QRectF backdropView_;
};

}  // namespace kelvo::optolink
