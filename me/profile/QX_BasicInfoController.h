#pragma once

#include "me/profile/QX_ProfileScreen.h"
#include "core/net/QX_NetworkHandle.h"
#include "me/profile/QX_AddressController.h"
#include "me/profile/QX_BasicInfoView.h"
#include "me/profile/QX_MineEntity.h"

#include <optional>


// The basic information "基本资料": loads the personal record, lets the user change the eleven
// rows, checks the form in a fixed order and sends the fourteen values in one update, then tells
// the resume editor and the me tab ("editRefresh", "queryPersonalInfo") and closes.
//
// The codes and the streets are kept as values of their own rather than read back from the rows'
// display texts: the residence and birthplace codes (from the record, then from the chooser,
// also when the load failed), the two streets (a stored street with spaces is sent as it was),
// and for each list row the loaded code, sent while the row still shows the loaded name even
// when the reference database does not know that name.
class QX_BasicInfoController final : public QX_ProfileScreen,
                                     public QX_BasicInfoViewDelegate,
                                     public QX_AddressControllerDelegate {
    Q_OBJECT
public:
    explicit QX_BasicInfoController(QWidget *parent = nullptr);
    ~QX_BasicInfoController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;

    void basicInfoViewCertificateButtonClicked(QX_FieldButton *row) override;
    void basicInfoViewBirthTimeButtonClicked(QX_FieldButton *row) override;
    void basicInfoViewPoliticalStatusButtonClicked(QX_FieldButton *row) override;
    void basicInfoViewNationButtonClicked(QX_FieldButton *row) override;
    void basicInfoViewEducationButtonClicked(QX_FieldButton *row) override;
    void basicInfoViewLiveAddressButtonClicked(QX_FieldButton *row) override;
    void basicInfoViewBirthAddressButtonClicked(QX_FieldButton *row) override;

    void getSelectedAddressString(const QString &address, qint64 addressType, const QString &addressCode) override;

    [[nodiscard]] QX_BasicInfoView *basicInfoView() const { return basicInfoView_; }
    [[nodiscard]] const std::optional<QX_MineEntity> &mineEntity() const { return mineEntity_; }

    // The update's form for the rows as they stand (after the save's checks).
    [[nodiscard]] QX_NetworkHandle::Parameters updateParameters();

private:
    void openList(const QStringList &names, const QString &title, int tag);
    void openAddress(int tag, const QString &title, qint64 type, const QString &code);
    void basicInfoSaveBtnClicked();
    // The first failing check's text; empty when the form may be sent.
    [[nodiscard]] QString checkForm();
    // The code of a list row: the reference database's code of its text, or the loaded code while
    // the row still shows the loaded name.
    [[nodiscard]] QString codeOfRow(int tag, const QString &lookedUp, const QString &loadedName,
                                    const QString &loadedCode) const;
    [[nodiscard]] QString areaOfRow(int tag) const;
    [[nodiscard]] QString streetOfRow(int tag) const;

    QX_BasicInfoView *basicInfoView_ = nullptr;
    std::optional<QX_MineEntity> mineEntity_;
    std::optional<QString> oldStr_;
    QString liveAreaCode_;
    QString birthPlaceCode_;
    QString liveStreet_;
    QString birthStreet_;
};
