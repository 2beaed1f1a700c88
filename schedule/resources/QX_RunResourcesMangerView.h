#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QX_RunLocalResourcesView;
class QX_RunMyResourcesView;
class QX_RunResourcesView;
class QX_RunShareResourcesView;

// The resource manager's content: the tab header and the three pages "我的资源", "共享资源" and
// "本地文件". Only the resource manager (QX_RunResourcesController) shows it, which no screen opens.
class QX_RunResourcesMangerView final : public QWidget {
    Q_OBJECT
public:
    QX_RunResourcesMangerView(const QRect &frame, const QStringList &titleArray, QWidget *parent = nullptr);

    [[nodiscard]] QX_RunMyResourcesView *myResourcesView();
    [[nodiscard]] QX_RunShareResourcesView *shareView();
    [[nodiscard]] QX_RunLocalResourcesView *localView();
    [[nodiscard]] QList<QWidget *> viewArr();
    [[nodiscard]] QX_RunResourcesView *resourcesView() const { return resourcesView_; }

private:
    QX_RunMyResourcesView *myResourcesView_ = nullptr;
    QX_RunShareResourcesView *shareView_ = nullptr;
    QX_RunLocalResourcesView *localView_ = nullptr;
    QX_RunResourcesView *resourcesView_ = nullptr;
};
