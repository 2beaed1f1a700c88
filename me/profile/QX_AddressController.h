#pragma once

#include "me/profile/QX_ProfileScreen.h"
#include "me/profile/QX_AddressView.h"
#include "platform/ui/WeakDelegate.h"



class QX_AddressControllerDelegate {
public:
    virtual ~QX_AddressControllerDelegate() = default;
    // The area text and the street joined by one space, the kind handed in, the area code.
    virtual void getSelectedAddressString(const QString &address, qint64 addressType, const QString &addressCode) {
        Q_UNUSED(address)
        Q_UNUSED(addressType)
        Q_UNUSED(addressCode)
    }
};

// The residence (type 0) or birthplace (type 1) chooser: an area from the reference database's
// three-level tree and a free street. "保存" hands both back with the area's code and closes;
// the back button closes without a word. Presented modally (no navigation stack to leave), it
// dismisses itself instead.
class QX_AddressController final : public QX_ProfileScreen, public QX_AddressViewDelegate {
    Q_OBJECT
public:
    static const QStringList kDefaultArea;  // 北京市, 北京, 东城区

    explicit QX_AddressController(QWidget *parent = nullptr);
    QX_AddressController(const QString &navigationTitle, const QString &addressString, qint64 addressType,
                         const QString &addressCode, QWidget *parent = nullptr);
    ~QX_AddressController() override;

    void setDelegate(QX_AddressControllerDelegate *delegate) { delegate_ = delegate; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void backClick() override;

    void addressViewCityButtonClicked(QX_FieldButton *button) override;

    // The text the area row shows for a choice of province, city and district.
    [[nodiscard]] static QString areaTextForChoice(const QStringList &names);

    [[nodiscard]] QX_AddressView *addrView() const { return addrView_; }
    [[nodiscard]] QString addressCode() const { return addressCode_; }
    [[nodiscard]] qint64 addrType() const { return addrType_; }

private:
    void addressSaveBtnClicked();
    void close();

    QString naviTitle_;
    QString addrStr_;
    qint64 addrType_ = 0;
    QString addressCode_;
    QX_AddressView *addrView_ = nullptr;
    WeakDelegate<QX_AddressControllerDelegate> delegate_;
};
