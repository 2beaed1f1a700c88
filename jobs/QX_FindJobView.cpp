/*
 * Lays out the job search home at fixed heights, from the keyword field down to the four icons,
 * with widths taken from the frame. It handles no input itself: the owner reaches the children
 * through the getters and sets their delegates.
 */
#include "jobs/QX_FindJobView.h"

#include "jobs/QX_FindJobAllImageLView.h"
#include "jobs/QX_FindJobAllKindView.h"
#include "jobs/QX_FindJobSearchTextField.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

QX_FindJobView::QX_FindJobView(const QRect &frame, const QString &cityName, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    addsubViewActionsWithCityName(cityName);
}

void QX_FindJobView::addsubViewActionsWithCityName(const QString &cityName) {
    const int width = geometry().width();
    textFiled_ = new QX_FindJobSearchTextField(QRect(0, 44, width, 50), QStringLiteral("输入职位/公司名"), this);

    allKindViews_ = new QX_FindJobAllKindView(
        QRect(0, 94, width, 4 * QX_FindJobAllKindView::kRowHeight),
        {QStringLiteral("地区"), QStringLiteral("类型"), QStringLiteral("行业"), QStringLiteral("发布日期")},
        {QStringLiteral("西安"), QStringLiteral("全职"), QStringLiteral("不限"), QStringLiteral("不限")}, this);
    // Replaces the initial "西安" of the first row with the caller's city.
    allKindViews_->exchangeFindJobAddressNameActionWithNameString(cityName);

    buttonView_ = new QX_UISearchBarAndButtonView(QRect(10, 295, width - 20, 44), QRect(), QRect(0, 0, width - 20, 44),
                                                  this);

    // The strip's height is a quarter of its width in whole pixels: 375 gives 93.
    nACSview_ = new QX_FindJobAllImageLView(
        QRect(0, 360, width, width / 4),
        {QStringLiteral("myIntroduction"), QStringLiteral("apllyRecod"), QStringLiteral("collection"),
         QStringLiteral("shield")},
        {QStringLiteral("我的简历"), QStringLiteral("申请记录"), QStringLiteral("我的收藏"), QStringLiteral("屏蔽")}, this);
}
