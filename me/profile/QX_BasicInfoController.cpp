#include "me/profile/QX_BasicInfoController.h"

#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_SqliteManager.h"
#include "core/refdb/QX_TypeExchange.h"
#include "me/profile/QX_PersonalServers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

QX_BasicInfoController::QX_BasicInfoController(QWidget *parent) : QX_ProfileScreen(parent) {}

QX_BasicInfoController::~QX_BasicInfoController() = default;

void QX_BasicInfoController::configureNavigation() {
    titleLab->setText(QStringLiteral("基本资料"));
    backBgBtn->hide();
    cancelBtn->show();
    buttonDone->setText(QStringLiteral("保存"));
    connect(buttonDone, &QPushButton::clicked, this, &QX_BasicInfoController::basicInfoSaveBtnClicked);
}

void QX_BasicInfoController::layoutSubviews() {
    basicInfoView_ = new QX_BasicInfoView(contentRect(), this);
    basicInfoView_->setDelegate(this);
    basicInfoView_->show();
    QX_FormScrollView::wrap(basicInfoView_);
}

void QX_BasicInfoController::dataRequest() {
    const QString url = QX_UrlQuery::checkedUrlWithEndpoint(
        ipMineAddress, QStringLiteral("querypersonalinformationv160614.json"),
        {{QStringLiteral("userId"), sessionUserId(), QX_UrlQuery::Kind::Id}});
    startLoading();
    QPointer<QX_BasicInfoController> self(this);
    perServers()->requestMineRootDataWithUrl(
        url,
        [self](const QX_MineEntity &entity) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->mineEntity_ = entity;
            self->oldStr_ = QX_PersonalServers::appendBasicInfoStringWithEntity(entity);
            self->liveAreaCode_ = entity.liveAreaCode;
            self->birthPlaceCode_ = entity.birthPlace;
            self->liveStreet_ = QX_ObjectJudge::isExistWithString(entity.liveStreet) ? entity.liveStreet : QString();
            self->birthStreet_ = QX_ObjectJudge::isExistWithString(entity.birthStreet) ? entity.birthStreet : QString();
            self->basicInfoView_->basicInfoViewGetValueWithEntity(entity);
        },
        failedWithNotice());
}

// ---- Choices ---------------------------------------------------------------------------------

void QX_BasicInfoController::openList(const QStringList &names, const QString &title, int tag) {
    if (names.isEmpty()) {
        return;
    }
    const QString shown = basicInfoView_->text(tag);
    const QString current = QX_ObjectJudge::isExistWithString(shown) && names.contains(shown) ? shown : names.first();
    basicInfoView_->basicInfoViewChooseType(names, {current}, title);
}

void QX_BasicInfoController::basicInfoViewCertificateButtonClicked(QX_FieldButton *) {
    openList(perServers()->selectAllCertificateType(), QStringLiteral("选择证件类型"), QX_BasicInfoView::CertificateType);
}

void QX_BasicInfoController::basicInfoViewPoliticalStatusButtonClicked(QX_FieldButton *) {
    openList(perServers()->selectAllPoliticalType(), QStringLiteral("选择政治面貌"), QX_BasicInfoView::PoliticalStatus);
}

void QX_BasicInfoController::basicInfoViewNationButtonClicked(QX_FieldButton *) {
    openList(perServers()->selectAllNationType(), QStringLiteral("选择民族"), QX_BasicInfoView::Nation);
}

void QX_BasicInfoController::basicInfoViewEducationButtonClicked(QX_FieldButton *) {
    openList(perServers()->selectAllEducationType(), QStringLiteral("选择最高学历"), QX_BasicInfoView::HighestEducation);
}

void QX_BasicInfoController::basicInfoViewBirthTimeButtonClicked(QX_FieldButton *) {
    basicInfoView_->basicInfoViewDateWithTitleText(QStringLiteral("选择出生日期"));
}

void QX_BasicInfoController::openAddress(int tag, const QString &title, qint64 type, const QString &code) {
    auto *chooser = new QX_AddressController(title, basicInfoView_->text(tag), type, code);
    chooser->setDelegate(this);
    pushController(chooser);
}

void QX_BasicInfoController::basicInfoViewLiveAddressButtonClicked(QX_FieldButton *) {
    openAddress(QX_BasicInfoView::LiveAddress, QStringLiteral("居住地"), 0, liveAreaCode_);
}

void QX_BasicInfoController::basicInfoViewBirthAddressButtonClicked(QX_FieldButton *) {
    openAddress(QX_BasicInfoView::BirthAddress, QStringLiteral("出生地"), 1, birthPlaceCode_);
}

void QX_BasicInfoController::getSelectedAddressString(const QString &address, qint64 addressType,
                                                      const QString &addressCode) {
    // The chooser hands back "area street": the area ends at the first space.
    const qsizetype space = address.indexOf(QLatin1Char(' '));
    const QString street = space < 0 ? address : address.mid(space + 1);
    if (addressType == 0) {
        basicInfoView_->setText(QX_BasicInfoView::LiveAddress, address);
        liveAreaCode_ = addressCode;
        liveStreet_ = street;
        if (mineEntity_) {
            mineEntity_->liveAreaCode = addressCode;
        }
    } else {
        basicInfoView_->setText(QX_BasicInfoView::BirthAddress, address);
        birthPlaceCode_ = addressCode;
        birthStreet_ = street;
        if (mineEntity_) {
            mineEntity_->birthPlace = addressCode;
        }
    }
}

// ---- Saving ----------------------------------------------------------------------------------

QString QX_BasicInfoController::checkForm() {
    QX_BasicInfoView *form = basicInfoView_;
    const auto clearIfAbsent = [form](int tag) {
        if (!QX_ObjectJudge::isExistWithString(form->text(tag))) {
            form->setText(tag, QString());
            return true;
        }
        return false;
    };
    clearIfAbsent(QX_BasicInfoView::CertificateType);
    if (!clearIfAbsent(QX_BasicInfoView::CertificateNumber)) {
        const QString number = form->text(QX_BasicInfoView::CertificateNumber);
        const QString code =
            perServers()->sqlMgr()->queryCertificateCodeWithCertificateString(form->text(QX_BasicInfoView::CertificateType));
        if (code == QLatin1String("0") && !NSString_Common::validateIdentityCard(number)) {
            return QStringLiteral("身份证号码输入有误！");
        }
        if (code == QLatin1String("1") && !NSString_Common::validatePassportCard(number)) {
            return QStringLiteral("护照号码输入有误！");
        }
        if (code == QLatin1String("6") && !NSString_Common::validateHongKongAndMacaoIdCard(number)) {
            return QStringLiteral("港澳身份证号码输入有误！");
        }
    }
    if (!QX_ObjectJudge::isExistWithString(form->text(QX_BasicInfoView::BirthDate))) {
        return QStringLiteral("请选择出生日期");
    }
    if (!QX_ObjectJudge::isExistWithString(form->text(QX_BasicInfoView::PersonalPhone))) {
        return QStringLiteral("请输入联系电话");
    }
    if (!NSString_Common::isMobile(form->text(QX_BasicInfoView::PersonalPhone))) {
        return QStringLiteral("联系电话输入有误！");
    }
    if (!clearIfAbsent(QX_BasicInfoView::Mail) && !NSString_Common::isEmail(form->text(QX_BasicInfoView::Mail))) {
        return QStringLiteral("邮箱格式输入有误！");
    }
    for (int tag : {QX_BasicInfoView::PoliticalStatus, QX_BasicInfoView::MaritalStatus, QX_BasicInfoView::Nation}) {
        clearIfAbsent(tag);
    }
    if (!QX_ObjectJudge::isExistWithString(form->text(QX_BasicInfoView::HighestEducation))) {
        return QStringLiteral("请选择最高学历");
    }
    if (!QX_ObjectJudge::isExistWithString(form->text(QX_BasicInfoView::LiveAddress))) {
        return QStringLiteral("请选择居住地");
    }
    if (clearIfAbsent(QX_BasicInfoView::BirthAddress)) {
        birthStreet_.clear();
    }
    return {};
}

QString QX_BasicInfoController::codeOfRow(int tag, const QString &lookedUp, const QString &loadedName,
                                          const QString &loadedCode) const {
    if (lookedUp.isEmpty() && QX_ObjectJudge::isExistWithString(loadedName) && basicInfoView_->text(tag) == loadedName) {
        return loadedCode.isNull() ? QStringLiteral("") : loadedCode;
    }
    return lookedUp.isNull() ? QStringLiteral("") : lookedUp;
}

QString QX_BasicInfoController::areaOfRow(int tag) const {
    return basicInfoView_->text(tag).section(QLatin1Char(' '), 0, 0);
}

QString QX_BasicInfoController::streetOfRow(int tag) const {
    return tag == QX_BasicInfoView::LiveAddress ? liveStreet_ : birthStreet_;
}

QX_NetworkHandle::Parameters QX_BasicInfoController::updateParameters() {
    QX_SqliteManager *db = perServers()->sqlMgr();
    const QX_MineEntity loaded = mineEntity_.value_or(QX_MineEntity{});
    QX_BasicInfoView *form = basicInfoView_;
    const QString certificateType =
        codeOfRow(QX_BasicInfoView::CertificateType,
                  db->queryCertificateCodeWithCertificateString(form->text(QX_BasicInfoView::CertificateType)),
                  loaded.certificateTypeName, loaded.certificateType);
    const QString political =
        codeOfRow(QX_BasicInfoView::PoliticalStatus,
                  db->querypoliticalCodeWithpoliticalString(form->text(QX_BasicInfoView::PoliticalStatus)),
                  loaded.politicalStatusName, loaded.politicalStatus);
    const QString nation = codeOfRow(QX_BasicInfoView::Nation,
                                     db->queryNationCodeWithNationName(form->text(QX_BasicInfoView::Nation)),
                                     loaded.nationName, loaded.nation);
    const QString education =
        codeOfRow(QX_BasicInfoView::HighestEducation,
                  db->queryEducationCodeWithEducationString(form->text(QX_BasicInfoView::HighestEducation)),
                  loaded.highestEducationName, loaded.highestEducation);
    // A marital name outside the code table ("已婚", "未婚", empty) can only be the loaded one.
    const QString marital =
        codeOfRow(QX_BasicInfoView::MaritalStatus,
                  QX_TypeExchange::getMaritalCodeWithMaritalString(form->text(QX_BasicInfoView::MaritalStatus))
                      .value_or(QString()),
                  loaded.maritalStatusName, loaded.maritalStatus);
    const auto lastSection = [](const QString &code) {
        return QX_PersonalServers::getAreaSectionCodeWithDistrictCode(code).section(QLatin1Char(','), -1);
    };
    return {
        {QStringLiteral("userId"), sessionUserId()},
        {QStringLiteral("certificateType"), certificateType},
        {QStringLiteral("certificateNumber"), form->text(QX_BasicInfoView::CertificateNumber)},
        {QStringLiteral("birthDate"), form->text(QX_BasicInfoView::BirthDate)},
        {QStringLiteral("personalPhone"), form->text(QX_BasicInfoView::PersonalPhone)},
        {QStringLiteral("mail"), form->text(QX_BasicInfoView::Mail)},
        {QStringLiteral("politicalStatus"), political},
        {QStringLiteral("maritalStatus"), marital},
        {QStringLiteral("nation"), nation},
        {QStringLiteral("highestEducation"), education},
        {QStringLiteral("liveAreaCode"), lastSection(liveAreaCode_)},
        {QStringLiteral("liveStreet"), liveStreet_},
        {QStringLiteral("birthPlace"), lastSection(birthPlaceCode_)},
        {QStringLiteral("birthStreet"), birthStreet_},
    };
}

void QX_BasicInfoController::basicInfoSaveBtnClicked() {
    basicInfoView_->resignTextFieldFirstResponder();
    const QString refusal = checkForm();
    if (!refusal.isEmpty()) {
        showNoticeView(refusal);
        return;
    }
    const QX_NetworkHandle::Parameters parameters = updateParameters();
    startLoading();
    perServers()->updateBasicInfoWithUrl(
        ipMineAddress + QStringLiteral("updatepersonalinformationv160519.json"), parameters,
        savedThenClose([] {
            NotificationCenter::defaultCenter().post(QStringLiteral("editRefresh"));
            NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
        }),
        failedWithNotice());
}

// ---- Leaving ---------------------------------------------------------------------------------

void QX_BasicInfoController::backClick() {
    basicInfoView_->resignTextFieldFirstResponder();
    QX_BasicInfoView *form = basicInfoView_;
    QX_MineEntity current;
    current.certificateTypeName = form->text(QX_BasicInfoView::CertificateType);
    current.certificateNumber = form->text(QX_BasicInfoView::CertificateNumber);
    current.birthDate = form->text(QX_BasicInfoView::BirthDate);
    current.personalPhone = form->text(QX_BasicInfoView::PersonalPhone);
    current.mail = form->text(QX_BasicInfoView::Mail);
    current.politicalStatusName = form->text(QX_BasicInfoView::PoliticalStatus);
    current.maritalStatusName = form->text(QX_BasicInfoView::MaritalStatus);
    current.nationName = form->text(QX_BasicInfoView::Nation);
    current.highestEducationName = form->text(QX_BasicInfoView::HighestEducation);
    current.liveAreaName = areaOfRow(QX_BasicInfoView::LiveAddress);
    current.liveStreet = streetOfRow(QX_BasicInfoView::LiveAddress);
    current.birthPlaceName = areaOfRow(QX_BasicInfoView::BirthAddress);
    current.birthStreet = streetOfRow(QX_BasicInfoView::BirthAddress);
    const QString newStr = QX_PersonalServers::appendBasicInfoStringWithEntity(current);
    QX_PopRemind::popRemindWithIsEditing(!oldStr_ || *oldStr_ != newStr, this);
}
