/*
 * Keeps the chosen school, its area and the position in members, while the visible school and
 * address texts live in the row fields that the derived screen supplies. The choosers pushed from
 * here answer through the two delegate methods, which update members and fields together. A save
 * runs from sendRelease to the derived screen's saved(), which is given only success or failure;
 * finishSave then ends the busy state and, on success, leaves the screen. Callbacks that may come
 * late hold the screen through a QPointer and do nothing once it is destroyed.
 */
#include "trade/release/QX_TradeReleaseViewController.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "trade/release/QX_TradeMyReleaseServer.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kBeyondNoticeDelayMs = 500;
}  // namespace

QX_TradeReleaseViewController::QX_TradeReleaseViewController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_TradeReleaseViewController::~QX_TradeReleaseViewController() = default;

bool QX_TradeReleaseViewController::holdsText(const QString &text) { return QX_ObjectJudge::isExistWithString(text); }

// Built on first use and owned by the screen, so later saves reuse the same service object.
QX_TradeMyReleaseServer &QX_TradeReleaseViewController::releaseServer() {
    if (!releaseServer_) {
        releaseServer_ = QX_TradeMyReleaseServer::defaultReleaseServer();
    }
    return *releaseServer_;
}

void QX_TradeReleaseViewController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

// Call it once per screen: each call adds another connection to buttonDone, and one tap would then
// start saveButtonAction more than once.
void QX_TradeReleaseViewController::configureReleaseNavigation(const QString &title) {
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
    titleLab->setText(title);
    backBgBtn->hide();
    cancelBtn->show();
    buttonDone->setText(QStringLiteral("保存"));
    // The button ends 10 short of the right edge: on a screen 375 wide it spans 320 to 365.
    buttonDone->setGeometry(screenSize().width() - 55, 25, 45, 30);
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] { saveButtonAction(); });
}

void QX_TradeReleaseViewController::schoolNameSellrcted(const std::optional<QX_SchoolEntity> &school) {
    QLineEdit *schoolField = schoolRow();
    QLineEdit *addsField = schoolAddsRow();
    if (!school || !schoolField || !addsField) {
        return;
    }
    // Compared before schoolName_ is overwritten below. With "A" held, choosing "B" clears the
    // address, while choosing "A" again, or a first school when none was held, leaves it.
    if (holdsText(schoolName_) && schoolName_ != school->schoolName) {
        addsField->clear();
    }
    schoolName_ = school->schoolName;
    schoolAreaName_ = school->areaName;
    schoolField->setText(schoolName_);
}

void QX_TradeReleaseViewController::didSelectGetSchoolAdds(const std::optional<QX_TradeSchoolAddsEntity> &place) {
    QLineEdit *addsField = schoolAddsRow();
    if (!place || !addsField) {
        return;
    }
    // The position is kept only in these members, the address only in its field, so both are
    // replaced in one step.
    schoolLat_ = place->latitude();
    schoolLng_ = place->longitude();
    addsField->setText(place->address);
}

void QX_TradeReleaseViewController::pushSchoolChooser(const QString &schoolName) {
    auto *chooser = new QX_TradeSchoolViewController;
    chooser->setDelegate(this, this);
    chooser->setSchoolString(schoolName);
    pushController(chooser);
}

// The area handed on is the one stored with the last chosen or loaded school, so `schoolName`
// should be that same school's name.
void QX_TradeReleaseViewController::pushSchoolAddsChooser(const QString &schoolName) {
    if (!holdsText(schoolName)) {
        showNoticeView(QStringLiteral("请先选择学校！"));
        return;
    }
    auto *chooser = new QX_TradeSchoolAddsViewController;
    // The same form is passed twice: as the interface to call and as the QObject whose destruction
    // the chooser can notice.
    chooser->setDelegate(this, this);
    chooser->setSchoolName(schoolName);
    chooser->setSchoolAreaName(schoolAreaName_);
    pushController(chooser);
}

void QX_TradeReleaseViewController::showPriceError() { showNoticeView(QStringLiteral("请正确输入价格！")); }

void QX_TradeReleaseViewController::showIntroduceBeyondLater() {
    QPointer<QX_TradeReleaseViewController> self(this);
    Dispatch::after(
        kBeyondNoticeDelayMs,
        [self] {
            if (self) {
                self->showNoticeView(QStringLiteral("您最多只能输入200字的简介！"));
            }
        },
        this);
}

QString QX_TradeReleaseViewController::placeParameter() const {
    return schoolAreaName_.isNull() ? QString(QLatin1String("")) : schoolAreaName_;
}

// `upload` is a pointer to a service method, so different kinds of release share this path. It
// does not test saving_ itself; a caller has to ask isSaving() first.
void QX_TradeReleaseViewController::sendRelease(ReleaseUpload upload, const QString &url,
                                                const QX_FormParameters &parameters) {
    saving_ = true;
    startLoading();
    QPointer<QX_TradeReleaseViewController> self(this);
    (releaseServer().*upload)(
        url, parameters,
        [self](const QX_TradeReleaseAnswer &answer) {
            // An answer without a status is judged as an empty string.
            if (self) {
                self->saved(QX_ReplyEnvelope::isSuccessStatus(answer.status.value_or(QString())));
            }
        },
        [self] {
            if (self) {
                self->saved(false);
            }
        });
}

// The busy state ends before the outcome is looked at, so after a failure the form stays open and
// can be saved again.
void QX_TradeReleaseViewController::finishSave(bool ok, const QString &reloadNotification) {
    saving_ = false;
    stopLoading();
    if (!ok) {
        showNoticeView(isEditRoad() ? QStringLiteral("修改失败！") : QStringLiteral("发布失败！"));
        return;
    }
    NotificationCenter::defaultCenter().post(reloadNotification);
    if (NavigationController *nav = navigationController()) {
        nav->popViewController(true);
    }
}

void QX_TradeReleaseViewController::remindBeforeLeaving(bool changed) {
    QX_PopRemind::popRemindWithIsEditing(changed, this,
                                         isEditRoad() ? QStringLiteral("是否放弃修改？") : QStringLiteral("是否放弃编辑？"));
}

// Sets the members without touching the rows or clearing the address. The name stored here is what
// schoolNameSellrcted compares the next choice with.
void QX_TradeReleaseViewController::takeLoadedSchool(const QString &place, const QString &school, double latitude,
                                                     double longitude) {
    schoolAreaName_ = place;
    schoolName_ = school;
    schoolLat_ = latitude;
    schoolLng_ = longitude;
}
