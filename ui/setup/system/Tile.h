#pragma once

#include <QPointer>
#include <QWidget>

namespace kelvo {

// A small plate with a text, which is dragged onto another. A disabled tile is greyed, and takes no
// part in that.
class Tile : public QWidget {
    Q_OBJECT

public:
    explicit Tile(QWidget* parent = nullptr);

    // `value` says what the tile stands for.
    void Set(int value, const QString& text);
    int Value() const { return value_; }
    const QString& Caption() const { return text_; }

    QSize sizeHint() const override;

signals:
    // On any other tile of this window.
    void Dropped(kelvo::Tile* target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Tile* TileUnder(const QMouseEvent& event) const;
    void Highlight(bool on);
    void AimAt(Tile* target);

    int value_ = 0;
    QString text_;
    bool isHighlighted_ = false;
    QPointer<Tile> target_;
};

}  // namespace kelvo
