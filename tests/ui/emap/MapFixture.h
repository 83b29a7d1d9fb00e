#pragma once

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>

#include "tests/core/local/TestRecorder.h"
#include "tests/support/Windows.h"
#include "ui/emap/MapBrowser.h"
#include "ui/skin/Skin.h"

namespace kelvo::test {

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint global) {
    const bool isMove = type == QEvent::MouseMove;
    QMouseEvent event(type, widget->mapFromGlobal(global), global, isMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(widget, &event);
}

// Both points are global. A drop has been handled on return.
inline void Drag(QWidget* widget, QPoint from, QPoint to) {
    SendMouse(widget, QEvent::MouseButtonPress, from);
    if (to != from)
        SendMouse(widget, QEvent::MouseMove, to);
    SendMouse(widget, QEvent::MouseButtonRelease, to);
    QApplication::processEvents();
}

inline QPoint Middle(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

inline void DoubleClick(QWidget* widget) {
    SendMouse(widget, QEvent::MouseButtonDblClick, Middle(widget));
}

// A recorder, and the browser of one of its map windows.
class MapFixture : public testing::Test {
protected:
    explicit MapFixture(int channelCount = TestRecorder::kChannels) : recorder(SystemClock(), channelCount) {
        skin.ApplySkinToAllForms();
    }

    // Its name says JPEG, whatever it is.
    void WritePicture(const QString& name, QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::lightGray);
        QBuffer file;
        picture.save(&file, "BMP");
        recorder.folder.Write("E_Map/MapSelect/" + name, file.data());
    }
    void WriteTree(const QByteArray& maps) {
        recorder.folder.Write("E_Map/MapTree.XML", "<DVR><Node Name='Root'>" + maps + "</Node></DVR>");
    }

    MapStore& Maps() { return recorder.site->Maps(); }
    MapCanvas& Canvas() { return browser->Canvas(); }
    QPoint OnMap(QPoint point) { return Canvas().mapToGlobal(point); }
    QWidget* Nodes() { return browser->TreeView().viewport(); }

    QTreeWidgetItem* Item(const QString& name) {
        const auto found = [&] { return browser->TreeView().findItems(name, Qt::MatchRecursive); };
        if (!WaitFor([&] { return !found().isEmpty(); }))
            throw std::runtime_error("There is no node " + name.toStdString());
        return found().first();
    }
    QPoint OnNode(const QString& name) {
        const QRect row = browser->TreeView().visualItemRect(Item(name));
        return Nodes()->mapToGlobal(row.topLeft() + QPoint(8, 8));
    }
    void Open(const QString& name) {
        Drag(Nodes(), OnNode(name), OnNode(name));
        ASSERT_TRUE(WaitFor([&] { return Canvas().HasPicture(); }));
    }

    Map_Tool_Design* Icon(const QString& caption) {
        const auto found = std::ranges::find(Canvas().Icons(), caption, &Map_Tool_Design::Caption);
        if (found == Canvas().Icons().end())
            throw std::runtime_error("There is no icon " + caption.toStdString());
        return *found;
    }

    Skin skin{QString(), {1024, 768}};
    TestRecorder recorder;
    BoxAnswerer boxes;
    MapBrowser* browser = nullptr;
};

}  // namespace kelvo::test
