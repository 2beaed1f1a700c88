#pragma once

#include "launcher/QX_DirectRootScrollEntity.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AdvertCarouselView;
class QX_ImageButton;

// What the launcher's content view reports.
class QX_DirectRootViewDelegate {
public:
    virtual ~QX_DirectRootViewDelegate() = default;
    virtual void directRootViewScrollDidSelect(const QString &linkUrl) { Q_UNUSED(linkUrl) }
    virtual void directRootViewLeadButtonDidSelect(int tag) { Q_UNUSED(tag) }
};

// The launcher's content: the advert carousel on top and the five area buttons below it.
class QX_DirectRootView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstButtonTag = 100;
    static constexpr int kButtonCount = 5;

    explicit QX_DirectRootView(const QRect &frame, QWidget *parent = nullptr);

    // 0 builds the carousel, 1 the area buttons (below the carousel, so after it); any other
    // kind does nothing.
    void setDirectRootViewWith(int kind);
    // A new advert list, in carousel order (may be empty).
    void getValueScrollDataWith(const QList<QX_DirectRootScrollEntity> &adverts);

    void setDelegate(QX_DirectRootViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] const QList<QX_DirectRootScrollEntity> &advertisementArray() const { return advertisementArray_; }
    [[nodiscard]] AdvertCarouselView *topScrollView() const { return topScrollView_; }
    // The area button of `tag` (100 to 104); null for another tag or before the buttons exist.
    [[nodiscard]] QX_ImageButton *leadButton(int tag) const;

private:
    void advertTapped(int index);

    AdvertCarouselView *topScrollView_ = nullptr;
    QList<QX_ImageButton *> buttons_;
    QList<QX_DirectRootScrollEntity> advertisementArray_;
    QX_DirectRootViewDelegate *delegate_ = nullptr;
};
