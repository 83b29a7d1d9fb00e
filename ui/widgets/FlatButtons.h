#pragma once

#include <QGroupBox>
#include <QImage>
#include <QPushButton>

#include "core/foundation/Texts.h"

namespace kelvo {

// A button that shows one of up to four faces, cut side by side from one picture. Without a picture
// it is an ordinary button with its caption.
class TFlatBitBtn : public QPushButton {
    Q_OBJECT

public:
    enum Face { Normal, Pressed, MouseOver, Disabled, kFaceCount };

    explicit TFlatBitBtn(const QString& caption = {}, QWidget* parent = nullptr);

    // At most four. Takes effect at the next SetGlyph.
    void SetNumGlyph(int count);
    int NumGlyph() const { return numGlyph_; }
    // In each face, the colour of the bottom-left pixel is transparent.
    void SetGlyph(const QImage& glyph);
    const QImage& Glyph() const { return glyph_; }

    Face CurrentFace() const;
    // Draws the caption over the faces too, in the bottom-right corner, for faces that leave it free.
    void SetCaptionShown(bool shown);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Whether the pressed face shows although no mouse holds the button.
    virtual bool StaysDown() const { return isChecked(); }

private:
    int numGlyph_ = 1;
    bool captionShown_ = false;
    QImage glyph_;
    QList<QPixmap> faces_;
};

// A button with one picture and no caption: the picture is centred on it and cut at its edges, so a
// picture may keep a margin that the button does not show. Without a picture it is an ordinary button.
class TBitBtn : public QPushButton {
    Q_OBJECT

public:
    explicit TBitBtn(const QString& caption = {}, QWidget* parent = nullptr);

    // In the picture, the colour of the bottom-left pixel is transparent.
    void SetGlyph(const QImage& glyph);
    const QImage& Glyph() const { return glyph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage glyph_;
    QPixmap face_;
};

TFlatBitBtn* MakeButton(const char* name, const QString& caption, Text hint);

// A flat button that its window can hold down. A click does not change that by itself.
class TFlatSpeedBtn : public TFlatBitBtn {
    Q_OBJECT

public:
    using TFlatBitBtn::TFlatBitBtn;

    void SetDown(bool down);
    bool Down() const { return down_; }

protected:
    bool StaysDown() const override { return down_ || isChecked(); }

private:
    bool down_ = false;
};

// An invisible group around one button, which it owns. The skin places the group by the button's entry.
class SingleButtonGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit SingleButtonGroup(TFlatBitBtn* button, QWidget* parent = nullptr);

    TFlatBitBtn* Button() const { return button_; }
    QSize sizeHint() const override { return button_->sizeHint(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {}
    void resizeEvent(QResizeEvent* event) override;

private:
    TFlatBitBtn* const button_;
};

// Lets a layout hold buttons that the skin places: the layout places the bay, the skin places the
// buttons within it, and the bay is as large as they need. Until then they stand in a row.
class ButtonBay : public QWidget {
    Q_OBJECT

public:
    explicit ButtonBay(const QWidgetList& buttons, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kelvo
