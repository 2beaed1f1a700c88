#pragma once

#include "me/profile/QX_MineEntity.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QX_KitButton;

// What the me tab's summary reports to its screen.
class QX_MineRootViewDelegate {
public:
    virtual ~QX_MineRootViewDelegate() = default;
    virtual void mineViewHeadButtonClicked(QWidget *sender) { Q_UNUSED(sender) }
    // kind = tag − 100: 0 to 4 the five rows, 10 completeness, 11 points.
    virtual void mineViewTypeButtonClicked(qint64 kind) { Q_UNUSED(kind) }
    // The portrait itself was tapped (the zoom).
    virtual void mineViewPortraitClicked() {}
};

// The me tab's summary: the head block (portrait, name, account number, signature), the
// completeness and points buttons and the five rows.
class QX_MineRootView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIntegrityTag = 110;
    static constexpr int kPointsTag = 111;
    static const QString kIntegrityTitle;  // "0%\n个人资料完成度"
    static const QString kPointsTitle;     // "0\n积分"

    explicit QX_MineRootView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_MineRootViewDelegate *delegate) { delegate_ = delegate; }

    // Shows the record: each of the six controls takes its field only when that field holds
    // text; the others keep what they show.
    void mineViewGetValueWithEntity(const QX_MineEntity &entity);
    // Back to what the summary shows before its first record: no record kept, empty labels, the
    // placeholder portrait (a picture still loading for the earlier record no longer lands) and
    // the buttons' zero titles.
    void clearShownRecord();
    // The points button's title for a total, as the points screen reports it.
    void setPointsTotal(const QString &total);

    // "Brevanto号：%ld" of the leading digits of a user id plus 100000.
    [[nodiscard]] static QString accountNumberText(const QString &userId);

    [[nodiscard]] QX_KitButton *headBtn() const { return headBtn_; }
    [[nodiscard]] QX_KitButton *portrait() const { return portrait_; }
    [[nodiscard]] QLabel *name() const { return name_; }
    [[nodiscard]] QLabel *brevantoNum() const { return brevantoNum_; }
    [[nodiscard]] QLabel *signature() const { return signature_; }
    [[nodiscard]] QPushButton *integrityBtn() const { return integrityBtn_; }
    [[nodiscard]] QPushButton *integBtn() const { return integBtn_; }
    [[nodiscard]] QX_KitButton *rowWithTag(int tag) const;
    [[nodiscard]] const QX_MineEntity &mineEntity() const { return mineEntity_; }
    // The portrait address shown now (empty while the placeholder shows).
    [[nodiscard]] QString portraitUrl() const { return portraitUrl_; }

private:
    QX_KitButton *makeRow(int index, int y, const QString &title, const QString &icon);
    QPushButton *makeSummaryButton(const QRect &frame, int tag);
    void mineTypeClicked(QWidget *sender);
    void loadPortrait(const QString &url);

    QX_KitButton *headBtn_ = nullptr;
    QX_KitButton *portrait_ = nullptr;
    QLabel *name_ = nullptr;
    QLabel *brevantoNum_ = nullptr;
    QLabel *signature_ = nullptr;
    QLabel *rightImg_ = nullptr;
    QPushButton *integrityBtn_ = nullptr;
    QPushButton *integBtn_ = nullptr;
    QList<QX_KitButton *> rows_;
    QString portraitUrl_;
    QX_MineEntity mineEntity_;
    WeakDelegate<QX_MineRootViewDelegate> delegate_;
};
