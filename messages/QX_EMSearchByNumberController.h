#pragma once

#include "core/QX_BaseViewController.h"
#include "messages/QX_EMSearchByNumberView.h"

#include <QList>
#include <QString>
#include <memory>

class QX_EMSettingServers;

// Find by number: a circle member looks people up by member number or phone number, ticks them
// and invites them into the circle through the verification screen.
//
// Everyone ticked is invited (one request with their ids), in the order ticked; a person ticked
// twice counts once. When a ticked person is already a member, nothing is sent and the user is
// told so.
class QX_EMSearchByNumberController final : public QX_BaseViewController, public QX_EMSearchByNumberViewDelegate {
    Q_OBJECT
public:
    explicit QX_EMSearchByNumberController(QWidget *parent = nullptr);
    ~QX_EMSearchByNumberController() override;

    // The screen as the circle member grid opens it: the circle and its current members.
    [[nodiscard]] static QX_BaseViewController *makeForCircle(const QString &groupId,
                                                              const QList<QX_EMGroupMemberEntity> &members);

    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    void setCurrentGMArray(const QList<QX_EMGroupMemberEntity> &members) { currentGMArray_ = members; }
    [[nodiscard]] const QList<QX_EMGroupMemberEntity> &currentGMArray() const { return currentGMArray_; }

    [[nodiscard]] QX_EMSearchByNumberView *searchByNumberView() const { return searchView_; }
    [[nodiscard]] const QList<QX_UserBookEntity> &selectedArray() const { return selectedArray_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    // QX_EMSearchByNumberViewDelegate
    void _searchBtnAction() override;
    void _tableViewDidSelect(const IndexPath &path, const QX_UserBookEntity &record) override;
    void _tableViewDidDeselect(const IndexPath &path, const QX_UserBookEntity &record) override;

private:
    void doneAction();
    [[nodiscard]] QStringList pickedIds() const;

    QString groupId_;
    QList<QX_EMGroupMemberEntity> currentGMArray_;
    QList<QX_UserBookEntity> selectedArray_;
    QX_EMSearchByNumberView *searchView_ = nullptr;
    std::unique_ptr<QX_EMSettingServers> settingServers_;
};
