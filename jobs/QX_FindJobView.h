#pragma once

#include <QWidget>

class QX_FindJobAllImageLView;
class QX_FindJobAllKindView;
class QX_FindJobSearchTextField;
class QX_UISearchBarAndButtonView;

// The body of the job search home: the keyword field, the four filter rows (地区, 类型, 行业,
// 发布日期), the "搜索" button and the four icons, placed for a body at screen y 20.
class QX_FindJobView final : public QWidget {
    Q_OBJECT
public:
    QX_FindJobView(const QRect &frame, const QString &cityName, QWidget *parent = nullptr);

    [[nodiscard]] QX_FindJobSearchTextField *textFiled() const { return textFiled_; }
    [[nodiscard]] QX_FindJobAllKindView *allKindViews() const { return allKindViews_; }
    [[nodiscard]] QX_UISearchBarAndButtonView *buttonView() const { return buttonView_; }
    [[nodiscard]] QX_FindJobAllImageLView *nACSview() const { return nACSview_; }

private:
    void addsubViewActionsWithCityName(const QString &cityName);

    QX_FindJobSearchTextField *textFiled_ = nullptr;
    QX_FindJobAllKindView *allKindViews_ = nullptr;
    QX_UISearchBarAndButtonView *buttonView_ = nullptr;
    QX_FindJobAllImageLView *nACSview_ = nullptr;
};
