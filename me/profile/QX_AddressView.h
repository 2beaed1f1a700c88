#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_SelectedView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QTextEdit;
class QX_FieldButton;

class QX_AddressViewDelegate {
public:
    virtual ~QX_AddressViewDelegate() = default;
    virtual void addressViewCityButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
};

// The residence or birthplace chooser's view: the area row "选择城市" and the street below it
// with the hint "详细地址".
class QX_AddressView final : public QWidget {
    Q_OBJECT
public:
    // `historyAddressString` as the basic information shows it: area, one space, street.
    QX_AddressView(const QRect &frame, const QString &historyAddressString, QWidget *parent = nullptr);

    void setDelegate(QX_AddressViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QX_FieldButton *cityBtn() const { return cityBtn_; }
    [[nodiscard]] QTextEdit *addrTv() const { return addrTv_; }
    [[nodiscard]] QLabel *placeholder() const { return placeholder_; }
    [[nodiscard]] QX_SelectedView *selectView() const { return selectView_; }
    [[nodiscard]] QString cityAddrStr() const { return cityAddrStr_; }
    [[nodiscard]] QString detailAddrStr() const { return detailAddrStr_; }

    // Opens the three-list area sheet over the view; `chosen` gets the three names joined by ","
    // and `code` the chosen district's code.
    QX_SelectedView *addressViewChooseArea(const QList<QX_SelectedView::Item> &tree, const QStringList &current,
                                           const QString &title, QX_SelectedView::ResultBlock chosen,
                                           QX_SelectedView::ResultBlock code);
    void endEditing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString cityAddrStr_;
    QString detailAddrStr_;
    QX_FieldButton *cityBtn_ = nullptr;
    QTextEdit *addrTv_ = nullptr;
    QLabel *placeholder_ = nullptr;
    QPointer<QX_SelectedView> selectView_;
    WeakDelegate<QX_AddressViewDelegate> delegate_;
};
