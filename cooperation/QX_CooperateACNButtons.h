#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_ImageButton.h"

#include <QPointer>
#include <QWidget>

struct QX_CooperateEntity;

// Receives the taps of a detail bar; a method left as it is does nothing.
class QX_CooperateACNButtonsDelegate {
public:
    virtual ~QX_CooperateACNButtonsDelegate() = default;
    virtual void applicationBtnAction(QX_ImageButton *) {}
    virtual void collectBtnAction(QX_ImageButton *) {}
    virtual void contactBtnAction(QX_ImageButton *) {}
};

// The bottom bar of a detail screen (project, job): "申请", the collect button and "联系", each a
// third of the screen wide, or the collect button alone across the whole width. It shows the
// collection state and hands every tap to its delegate; it sends nothing itself. The owner gives
// the frame (full width, 46 high, at the bottom) and builds the buttons once.
class QX_CooperateACNButtons final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 46;

    explicit QX_CooperateACNButtons(const QRect &frame, QWidget *parent = nullptr);

    // The three buttons; the collect button shows "取消收藏" when `entity` is collected, else (and
    // without a record) "收藏".
    void creatButtonWithEntity(const QX_CooperateEntity *entity);
    // With `showCollectionOnly` the collect button alone, else as creatButtonWithEntity.
    void creatButtonWithIfShowCollectionOnly(bool showCollectionOnly, const QX_CooperateEntity *entity);

    void setCollectButtonIamgeWhenCollectionSuccessed();
    void setDisCollectButtonIamgeWhenDisCollectionSuccessed();
    void setApplyButtonTitltWithString(const QString &title);

    void setDelegate(QX_CooperateACNButtonsDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QX_ImageButton *applBtn() const { return applBtn_; }
    [[nodiscard]] QX_ImageButton *collectBtn() const { return collectBtn_; }
    [[nodiscard]] QX_ImageButton *contactBtn() const { return contactBtn_; }

private:
    QX_ImageButton *makeButton(const QRect &frame, const QString &title, const QString &image);
    void applicationBtnClicked();
    void collectBtnClicked();
    void contactBtnClicked();

    QPointer<QX_ImageButton> applBtn_;
    QPointer<QX_ImageButton> collectBtn_;
    QPointer<QX_ImageButton> contactBtn_;
    WeakDelegate<QX_CooperateACNButtonsDelegate> delegate_;
};
