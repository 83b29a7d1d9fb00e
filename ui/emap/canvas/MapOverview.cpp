#include "ui/emap/canvas/MapOverview.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Theme.h"

namespace kelvo {

MapOverview::MapOverview(MapCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    setObjectName("MapPanelZoomRect");
    setFixedSize(kMapFrame / MapView::kOverviewScale);
    auto* ratio = Named<TStaticText>("ZoomRatioText", QString(), this);
    ratio->setPalette(DarkPalette());
    ratio->setAutoFillBackground(true);
    ratio->move(1, 1);

    connect(&canvas, &MapCanvas::PictureChanged, this, [this] {
        const QImage& picture = canvas_.ReducedPicture();
        thumbnail_ = picture.isNull()
                         ? picture
                         : picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
    connect(&canvas, &MapCanvas::ViewChanged, this, [this, ratio] {
        ratio->setText(QString("%1%").arg(canvas_.View().Magnification()));
        ratio->adjustSize();
        update();
    });
}

void MapOverview::paintEvent(QPaintEvent*) {
    const QRect area = canvas_.View().OverviewRect();
    const QRect shown = canvas_.View().ShownPart(area.size()).toRect().translated(area.topLeft()) & area;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(area, thumbnail_);
    painter.setPen(Qt::red);
    painter.drawRect(shown.adjusted(0, 0, -1, -1));
}

void MapOverview::mouseMoveEvent(QMouseEvent* event) {
    MapView view = canvas_.View();
    view.CentreOnOverview(event->pos());
    canvas_.SetView(view);
}

}  // namespace kelvo
