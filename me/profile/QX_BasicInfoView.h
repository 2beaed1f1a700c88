#pragma once

#include "me/profile/QX_MineEntity.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QX_FieldButton;
class QX_SelectedView;

class QX_BasicInfoViewDelegate {
public:
    virtual ~QX_BasicInfoViewDelegate() = default;
    virtual void basicInfoViewCertificateButtonClicked(QX_FieldButton *row) { Q_UNUSED(row) }
    virtual void basicInfoViewBirthTimeButtonClicked(QX_FieldButton *row) { Q_UNUSED(row) }
    virtual void basicInfoViewPoliticalStatusButtonClicked(QX_FieldButton *row) { Q_UNUSED(row) }
    virtual void basicInfoViewNationButtonClicked(QX_FieldButton *row) { Q_UNUSED(row) }
    virtual void basicInfoViewEducationButtonClicked(QX_FieldButton *row) { Q_UNUSED(row) }
    virtual void basicInfoViewLiveAddressButtonClicked(QX_FieldButton *row) { Q_UNUSED(row) }
    virtual void basicInfoViewBirthAddressButtonClicked(QX_FieldButton *row) { Q_UNUSED(row) }
};

// The basic information form: eleven rows in four groups on a scroll view. Three rows take
// typing (certificate number, phone, mail); the others are filled by list sheets, the date sheet,
// the marital action sheet and the residence and birthplace chooser.
class QX_BasicInfoView final : public QWidget {
    Q_OBJECT
public:
    enum Row {
        CertificateType = 100,
        CertificateNumber,
        BirthDate,
        PersonalPhone,
        Mail,
        PoliticalStatus,
        MaritalStatus,
        Nation,
        HighestEducation,
        LiveAddress,
        BirthAddress,
    };

    explicit QX_BasicInfoView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_BasicInfoViewDelegate *delegate) { delegate_ = delegate; }

    // Fills the rows whose fields hold text; the others keep theirs.
    void basicInfoViewGetValueWithEntity(const QX_MineEntity &entity);
    void resignTextFieldFirstResponder();
    // A one-list sheet over the form; its choice goes into the row `chooseType` names.
    QX_SelectedView *basicInfoViewChooseType(const QStringList &datasource, const QStringList &current,
                                             const QString &title);
    // The date sheet starting at the birth-date row's date; its day goes into that row.
    QX_SelectedView *basicInfoViewDateWithTitleText(const QString &title);

    [[nodiscard]] QX_FieldButton *row(int tag) const;
    [[nodiscard]] QString text(int tag) const;
    void setText(int tag, const QString &text);
    [[nodiscard]] int chooseType() const { return chooseType_; }
    [[nodiscard]] QX_SelectedView *selectView() const;

private:
    QX_FieldButton *createButtonWithButtonFrame(int y, const QString &title, int tag);
    void basicInfoTypeBtnClicked(QX_FieldButton *row);
    void showMaritalSheet();
    void openSheet(QX_SelectedView *sheet);

    QList<QX_FieldButton *> rows_;
    int chooseType_ = 0;
    QPointer<QX_SelectedView> selectView_;
    WeakDelegate<QX_BasicInfoViewDelegate> delegate_;
};
