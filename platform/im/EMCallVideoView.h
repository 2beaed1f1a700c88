#pragma once

#include <QString>
#include <QWidget>

// The video surfaces of a call. This machine has no camera and no media transport: both are dark
// surfaces (the remote one names the other party), and nothing pretends to be video.
class EMCallLocalView final : public QWidget {
    Q_OBJECT
public:
    explicit EMCallLocalView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class EMCallRemoteView final : public QWidget {
    Q_OBJECT
public:
    explicit EMCallRemoteView(QWidget *parent = nullptr);
    void setRemoteUsername(const QString &name);
    [[nodiscard]] const QString &remoteUsername() const { return remoteUsername_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString remoteUsername_;
};
