#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/calendar/QX_RunCreatActEntity.h"
#include "schedule/calendar/QX_RunCreatActMoreTimeView.h"
#include "schedule/calendar/QX_RunCreatMoreChoiceView.h"
#include "schedule/calendar/QX_RunCreatTimeEntity.h"
#include "uikit/QX_KeyboardInputView.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <optional>

class QLineEdit;
class QX_KitButton;
class QX_RunCreatActView;

class QX_RunCreatActivityViewDelegate {
public:
    virtual ~QX_RunCreatActivityViewDelegate() = default;
    // The organisation row was tapped.
    virtual void unitClick() {}
    // A sixth further period was asked for.
    virtual void timePartCountOutMsg() {}
    // The user deleted a further period stored on the server. True when the host took the id
    // (to delete the period when saving); otherwise the period stays in the form.
    virtual bool delegatEventTimesPeriodWithPeriodId(const QString &periodId) {
        Q_UNUSED(periodId)
        return false;
    }
};

// The scrolling form of the event editor. From top to bottom: the top block (name, type,
// organisation and public rows; which of them show depends on the type), the main period's
// editor, the more-options panel once opened (reminder, remark, a row that adds a period) and up
// to five further periods' editors. Each block below the first covers the 50-point bottom row of
// the block above, so only the lowest block's "更多选项" / "添加更多时段" row shows.
//
// The form fills itself from the tapped slot (create) or from the loaded event (modify), adds,
// renumbers and deletes further periods and collects everything into an event record. It sends
// nothing and shows no message: the organisation choice, the refused sixth period and a deleted
// stored period go to its host.
class QX_RunCreatActivityView : public ScrollView,
                                public QX_RunCreatActMoreTimeViewDelegate,
                                public QX_RunCreatMoreChoiceViewDelegate,
                                public QX_KeyboardInputViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxMoreTimes = 5;
    static constexpr int kTopRowsHeight = 160;

    explicit QX_RunCreatActivityView(const QRect &frame, QWidget *parent = nullptr);
    ~QX_RunCreatActivityView() override;

    [[nodiscard]] bool isModify() const { return isModify_; }
    void setIsModify(bool modify) { isModify_ = modify; }
    void setActDelegate(QX_RunCreatActivityViewDelegate *delegate) { actDelegate_ = delegate; }

    // Keeps the slot and fills the main period from it (no default place).
    void getCreatActViewWith(const std::optional<QX_RunCreatTimeEntity> &slot);
    // Fills the form from the loaded event; its type is fixed from then on.
    void getModifyActViewWith(const QX_RunCreatActEntity &event);
    // A new event record with the form's current values.
    [[nodiscard]] QX_RunCreatActEntity getActivityValueOldEntity();

    // Closes every keyboard of the form.
    void dismissInputKeyBoard() override;

    // Sub-views.
    [[nodiscard]] QLineEdit *titField() const { return titField_; }
    [[nodiscard]] QX_KitButton *typeBtn() const { return typeBtn_; }
    [[nodiscard]] QX_RunCreatActView *titleActView() const { return titleActView_; }
    [[nodiscard]] QX_RunCreatActView *actTypeView() const { return actTypeView_; }
    [[nodiscard]] QX_RunCreatActView *unitView() const { return unitView_; }
    [[nodiscard]] QX_RunCreatActView *isPublicView() const { return isPublicView_; }
    [[nodiscard]] QAbstractButton *isPublic() const { return isPublic_; }
    [[nodiscard]] QWidget *topView() const { return topView_; }
    [[nodiscard]] QX_RunCreatActMoreTimeView *defaultTimeView() const { return defaultTimeView_; }
    [[nodiscard]] QX_RunCreatMoreChoiceView *moreChoiceView() const { return moreChoiceView_; }
    [[nodiscard]] QList<QX_RunCreatActMoreTimeView *> moreTimesViewArr() const;
    [[nodiscard]] QList<QLineEdit *> fildArr() const;
    [[nodiscard]] QX_SelectedView *selectedView() const { return selectedView_; }
    [[nodiscard]] const std::optional<QX_RunCreatTimeEntity> &creatActEntity() const { return creatActEntity_; }
    [[nodiscard]] const std::optional<QX_RunCreatActEntity> &modfiyActEntity() const { return modfiyActEntity_; }
    [[nodiscard]] const QList<QX_RunCreatActTimesEntity> &defaultTimesArr() const { return defaultTimesArr_; }
    [[nodiscard]] qint64 slotIndex() const { return slotIndex_; }
    [[nodiscard]] bool isUnit() const { return isUnit_; }
    [[nodiscard]] bool isPub() const { return isPub_; }

    // User actions.
    void typeClicked();
    // What the type sheet's "完成" does with the chosen type.
    void chooseType(const QString &type);
    void unitClicked();
    // Opens the more-options panel (once).
    void openMoreChoiceView();

    // Calls of the sub-views.
    void addMoreTimes(QX_TapGestureRecognizer *tap) override;
    void addMoreTimeParts() override;
    void moreViewdeleteMoreTimes(qint64 tag) override;

private:
    void buildTopView();
    void addFieldToKeyboardList(QLineEdit *field);
    void addMoreTimePart(const std::optional<QX_RunCreatActTimesEntity> &period, bool scroll);
    void layoutBlocks();
    void restackMoreTimes();
    void scrollToBottomOf(double bottom);
    [[nodiscard]] QRectF mainFrame() const;

    WeakDelegate<QX_RunCreatActivityViewDelegate> actDelegate_;
    double width_ = 0;
    bool isModify_ = false;
    bool isUnit_ = true;
    bool isPub_ = false;
    qint64 slotIndex_ = 0;
    QRectF firstFrame_;
    QRectF lastFrame_;

    QWidget *topView_ = nullptr;
    QX_RunCreatActView *titleActView_ = nullptr;
    QX_RunCreatActView *actTypeView_ = nullptr;
    QX_RunCreatActView *unitView_ = nullptr;
    QX_RunCreatActView *isPublicView_ = nullptr;
    QLineEdit *titField_ = nullptr;
    QX_KitButton *typeBtn_ = nullptr;
    QAbstractButton *isPublic_ = nullptr;
    QX_RunCreatActMoreTimeView *defaultTimeView_ = nullptr;
    QX_RunCreatMoreChoiceView *moreChoiceView_ = nullptr;
    QList<QPointer<QX_RunCreatActMoreTimeView>> moreTimesViewArr_;
    QList<QPointer<QLineEdit>> fildArr_;
    QPointer<QX_SelectedView> selectedView_;
    std::optional<QX_RunCreatTimeEntity> creatActEntity_;
    std::optional<QX_RunCreatActEntity> modfiyActEntity_;
    QList<QX_RunCreatActTimesEntity> defaultTimesArr_;
};
