#pragma once

#include <QWidget>
#include <memory>

namespace kelvo::quickviewx {

// The browser viewer control: a recorder's live video, up to 72 channels, for whoever types an account
// and a password. The page gives the address and the language; the events tell its host what happens.
class QuickviewX : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultPort = 2222;

    // `folder` may hold a skin and language files of its own.
    explicit QuickviewX(const QString& folder, QWidget* parent = nullptr);
    ~QuickviewX() override;

    // Only stored, and shown: the next Connect uses them.
    void SetConnectInfo(const QString& ip, int port);
    // 1 traditional Chinese, 2 simplified Chinese, any other English. The interval goes back to Medium.
    void SetLanguage(int lang);
    QString Address() const;
    int Port() const;
    int Language() const;
    // The window inside, for those who look at its parts.
    QWidget& Form() const;

signals:
    void OnActivate();
    void OnClick();
    void OnCreate();
    void OnDblClick();
    void OnDestroy();
    void OnDeactivate();
    // A typed character. The handler may change it: the window goes on with its low byte, and 0
    // swallows it. The control itself does nothing with keys, Esc included.
    void OnKeyPress(quint16* key);
    void OnPaint();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Clicks on the panes are the control's clicks too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Parts;

    void Connect();

    std::unique_ptr<Parts> parts_;
    bool created_ = false;
};

}  // namespace kelvo::quickviewx
