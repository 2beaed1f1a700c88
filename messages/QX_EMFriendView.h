#pragma once

#include "im/QX_UserBookEntity.h"
#include "messages/QX_EMFriendSACView.h"
#include "messages/QX_EMFriendSetMessageView.h"
#include "messages/QX_EMSADButtonView.h"
#include "platform/ui/WeakDelegate.h"

#include <QString>
#include <QWidget>

class ImageView;
class QLabel;
class QPushButton;
class ScrollView;

// What the person screen hears from its content view: each row, switch and button of the
// sections, and the avatar with its URL.
class QX_EMFriendViewDelegate {
public:
    virtual ~QX_EMFriendViewDelegate() = default;
    virtual void _shieldSwitchsAction(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void _changeNameButtonAction(QX_EMBSwitchView *row) { Q_UNUSED(row) }
    virtual void _questionButtonAction(QX_EMBSwitchView *row) { Q_UNUSED(row) }
    virtual void _chatStickActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void _newsDoNotDisturbActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void _blackActionWith(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void _reportActionWith(QX_EMBSwitchView *row) { Q_UNUSED(row) }
    virtual void _questionActionWith(QX_EMBSwitchView *row) { Q_UNUSED(row) }
    virtual void _sendFriendMessageAction() {}
    virtual void _deleteFriendAction() {}
    virtual void _iconImgBtnActionWithIconURLString(const QString &url) { Q_UNUSED(url) }
};

// The content of the person screen for one view type (0 friend, 1 not a friend, 2 friend seen in
// a circle or class, 3 non-friend seen there, 4 black-listed): the header with avatar, name
// lines, member number, sex and doubt count, the sections of the type and the action block, in
// a vertical scroll view.
class QX_EMFriendView final : public QWidget,
                              public QX_EMFriendSACViewDelegate,
                              public QX_EMFriendSetMessageViewDelegate,
                              public QX_EMSADButtonViewDelegate {
    Q_OBJECT
public:
    QX_EMFriendView(const QRect &frame, int viewType, QWidget *parent = nullptr);

    // Fills the header and the sections from the record.
    void setEMFriendSubViewMessageWith(const QX_UserBookEntity &record);
    // The name line's text.
    [[nodiscard]] QString getFriendName() const;
    // The remark edit's start text: empty when there is no second line, else the name line.
    [[nodiscard]] QString getFriendNickName();
    // The number inside "被质疑…次"; a null text when the label is empty.
    [[nodiscard]] QString getFriendQuestionNumber() const;
    void setquestNumWithNumber(qint64 number);

    // The name line and second line for a record (the second empty when there is none).
    [[nodiscard]] static QPair<QString, QString> nameLinesFor(const QX_UserBookEntity &record);

    [[nodiscard]] int viewType() const { return viewType_; }
    [[nodiscard]] ScrollView *backGroundView() const { return backGroundView_; }
    [[nodiscard]] QPushButton *iconImgBtn() const { return iconImgBtn_; }
    [[nodiscard]] ImageView *iconImage() const { return iconImage_; }
    [[nodiscard]] QLabel *nameLab() const { return nameLab_; }
    [[nodiscard]] QLabel *nickName() const { return nickName_; }
    [[nodiscard]] QLabel *idLab() const { return idLab_; }
    [[nodiscard]] QLabel *questionLabel() const { return questionLabel_; }
    [[nodiscard]] ImageView *seximage() const { return seximage_; }
    [[nodiscard]] QX_EMFriendSACView *view1() const { return view1_; }
    [[nodiscard]] QX_EMFriendSetMessageView *view2() const { return view2_; }
    [[nodiscard]] QX_EMSADButtonView *view3() const { return view3_; }
    [[nodiscard]] const QX_UserBookEntity &userModels() const { return userModels_; }

    void setDelegate(QX_EMFriendViewDelegate *delegate) { delegate_ = delegate; }

    void shieldSwitchsAction(QX_EMBSwitch *switchs) override;
    void changeNameButtonAction(QX_EMBSwitchView *row) override;
    void questionButtonAction(QX_EMBSwitchView *row) override;
    void chatStickActionWith(QX_EMBSwitch *switchs) override;
    void newsDoNotDisturbActionWith(QX_EMBSwitch *switchs) override;
    void blackActionWith(QX_EMBSwitch *switchs) override;
    void reportActionWith(QX_EMBSwitchView *row) override;
    void questionActionWith(QX_EMBSwitchView *row) override;
    void sendFriendMessageAction() override;
    void deleteFriendAction() override;

private:
    void buildHeader();
    void buildSections();

    int viewType_ = 0;
    ScrollView *backGroundView_ = nullptr;
    ImageView *backImage_ = nullptr;
    QPushButton *iconImgBtn_ = nullptr;
    ImageView *iconImage_ = nullptr;
    QLabel *nameLab_ = nullptr;
    QLabel *nickName_ = nullptr;
    QLabel *idLab_ = nullptr;
    QLabel *questionLabel_ = nullptr;
    ImageView *seximage_ = nullptr;
    QX_EMFriendSACView *view1_ = nullptr;
    QX_EMFriendSetMessageView *view2_ = nullptr;
    QX_EMSADButtonView *view3_ = nullptr;
    QString nickString_;
    QX_UserBookEntity userModels_;
    WeakDelegate<QX_EMFriendViewDelegate> delegate_;
};
