/*
 * Runs the job search home: it gathers the keyword, city, type, industry and date, and opens the
 * result list with a URL built from them. The texts live in the rows of backView_ and are read
 * when a search starts; only the city also has a code, kept in currentCityCode_. Choices come back
 * by different ways: the city through passCityString, type and date through a sheet's callback,
 * the industry through a notification. The icons just push other screens.
 */
#include "jobs/QX_FindJobViewController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "jobs/QX_FindJobApplicationListController.h"
#include "jobs/QX_FindJobChooseIndustryController.h"
#include "jobs/QX_FindJobCollectionListController.h"
#include "jobs/QX_FindJobListController.h"
#include "jobs/QX_FindJobMyResumeController.h"
#include "jobs/QX_FindJobServers.h"
#include "jobs/QX_FindJobSharedListViewController.h"
#include "jobs/QX_FindJobView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_SearchTapOverlay.h"
#include "uikit/QX_SelectedView.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// The site of a search when no area code is stored.
const QString kDefaultSite = QStringLiteral("6101");
// Compared with the industry row's text, where it stands for no restriction and is sent as an
// empty value.
const QString kUnlimited = QStringLiteral("不限");
}  // namespace

QX_FindJobViewController::QX_FindJobViewController(QWidget *parent) : QX_BaseViewController(parent) {
    // Without a session the name stays null, and layoutSubviews then asks for the place.
    if (const AppDelegate *session = appDelegate()) {
        currentCityName_ = session->locModel.provinceStr;
    }
}

QX_FindJobViewController::~QX_FindJobViewController() = default;

// Creates the service at first use; go through this method, as the member may still be null.
QX_FindJobServers *QX_FindJobViewController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_FindJobServers>();
    }
    return dataServers_.get();
}

void QX_FindJobViewController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_FindJobViewController::configureNavigation() { titleLab->setText(QStringLiteral("找工作")); }

void QX_FindJobViewController::layoutSubviews() {
    const QSize screen = screenSize();
    if (currentCityName_.trimmed().isEmpty()) {
        // Without a located province the place is asked for first. The picker goes on once this
        // screen is on the stack.
        QPointer<QX_FindJobViewController> self(this);
        // Put off to a later turn, by which time backView_ below exists too; the picker's answer
        // writes into it.
        Dispatch::async(
            [self] {
                if (self) {
                    self->openCityPicker(QString(), true);
                }
            },
            this);
    }
    backView_ = new QX_FindJobView(QRect(0, 20, screen.width(), screen.height()), currentCityName_, this);
    backView_->show();
    // The body is as tall as the screen and begins at y 20, so it overlaps what is already here;
    // lowering it keeps those widgets on top.
    backView_->lower();
    backView_->allKindViews()->setDelegate(this);
    backView_->textFiled()->setTextDelegate(this);
    backView_->buttonView()->setDelegate(this);
    backView_->nACSview()->setDelegate(this);
    // While the keyboard is up a tap anywhere above it only closes it.
    keyboardCover_ = new QX_SearchTapOverlay(
        backView_->textFiled(), QRect(0, 0, screen.width(), screen.height() - Keyboard::standardHeight(screen.width())),
        this);
}

// Sets the first site code from the located city; a later pick replaces it in passCityString.
void QX_FindJobViewController::dataRequest() {
    const AppDelegate *session = appDelegate();
    currentCityCode_ = dataServers()->getCityCordeWithCityName(session ? session->locModel.cityStr : QString());
}

QString QX_FindJobViewController::setFindJobListURLString() {
    const QX_FindJobAllKindView *rows = backView_->allKindViews();
    return searchJobUrl(ipJobAddress, backView_->textFiled()->text(), currentCityCode_,
                        rows->showFindJobKindTypeNowNameAction(), rows->showFindJobProfessionNowNameAction(),
                        rows->showFindJobPushDateNowNameAction(), *dataServers());
}

// Works from its arguments alone. Parameters without a value are still sent: a blank keyword, a
// null city code and "不限" as industry give "keyWord=", "site=6101" and "industry=".
QString QX_FindJobViewController::searchJobUrl(const QString &jobBase, const QString &keyword,
                                               const QString &currentCityCode, const QString &typeText,
                                               const QString &industryText, const QString &dateText,
                                               QX_FindJobServers &servers) {
    // Trimming only tests for a blank keyword; " java " is sent with its spaces.
    const QString keyWord = keyword.trimmed().isEmpty() ? QString() : keyword;
    // The default replaces a null code only; an empty but non-null one is sent as "site=".
    const QString site = currentCityCode.isNull() ? kDefaultSite : currentCityCode;
    const QString industry =
        industryText == kUnlimited ? QString() : servers.getIndustryCodeStrs(industryText.split(QLatin1Char(',')));
    // Each item brings its own leading "&", so the query starts with "?&keyWord=". Encoding the
    // value keeps an "&" typed by the user from starting a new parameter.
    const auto item = [](const char *key, const QString &value) {
        return QLatin1Char('&') + QLatin1String(key) + QLatin1Char('=') + QX_UrlQuery::encodeComponent(value);
    };
    return jobBase + QStringLiteral("searchjob.json?") + item("keyWord", keyWord) + item("site", site) +
           item("jobCategory", QString::number(QX_FindJobServers::getfindJobKindTypeButtonIndextWithString(typeText))) +
           item("industry", industry) +
           item("updateTime",
                QString::number(QX_FindJobServers::getfindJobPushDateButtonIndxtMessageWithString(dateText)));
}

void QX_FindJobViewController::findJobSTFShouldReturn(QX_FindJobSearchTextField *field) {
    Q_UNUSED(field)
    openSearch();
}

void QX_FindJobViewController::searchBtnAction(QPushButton *button) {
    Q_UNUSED(button)
    openSearch();
}

void QX_FindJobViewController::openSearch() {
    auto *list = new QX_FindJobListController;
    // The URL is fixed at this moment, so later changes to the rows do not alter the list opened
    // here.
    list->setURLString(setFindJobListURLString());
    pushController(list);
}

// The city delegate is set in both cases. With answersIntoName the picker also gets a callback
// that stores the name in currentCityName_ and passes it on to passCityString.
void QX_FindJobViewController::openCityPicker(const QString &cityName, bool answersIntoName) {
    auto *picker = new QX_DirectChooseCityViewController;
    picker->setCityName(cityName);
    picker->setCityDelegate(this);
    if (answersIntoName) {
        QPointer<QX_FindJobViewController> self(this);
        picker->setRefreshAction([self](const QString &name) {
            if (self) {
                self->currentCityName_ = name;
                self->passCityString(name);
            }
        });
    }
    pushController(picker);
}

void QX_FindJobViewController::findJobAddressButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    const AppDelegate *session = appDelegate();
    const QString province = session ? session->locModel.provinceStr : QString();
    // A blank province is passed to the picker as "定位失败"; currentCityName_ is left alone by this
    // way in.
    openCityPicker(province.trimmed().isEmpty() ? QStringLiteral("定位失败") : province, false);
}

// Row text and code change together, otherwise a search would show one city and ask for another.
// It needs backView_, so it must not run before layoutSubviews.
void QX_FindJobViewController::passCityString(const QString &city) {
    backView_->allKindViews()->exchangeFindJobAddressNameActionWithNameString(city);
    currentCityCode_ = dataServers()->getCityCordeWithCityName(city);
}

// Serves both the type and the date row; the tag tells which one supplies the preselected option
// and receives the answer.
void QX_FindJobViewController::openOptionSheet(const QVariantMap &message, int tag) {
    QX_FindJobAllKindView *rows = backView_->allKindViews();
    const QString current = rows->rowWithTag(tag) ? rows->rowWithTag(tag)->rightTf()->text() : QString();
    auto *sheet = new QX_SelectedView(0, 0, message.value(QStringLiteral("name")).toStringList(), {current}, this);
    sheet->setObjectName(QStringLiteral("optionSheet"));
    sheet->setViewTitleWithTitleString(message.value(QStringLiteral("title")).toString(), QStringLiteral("完成"));
    // The sheet fills the screen below the bar.
    sheet->move(0, contentRect().top());
    // The callback touches only the rows, so it guards them and not the controller.
    QPointer<QX_FindJobAllKindView> target(rows);
    sheet->getResultStringWithBlock([target, tag](const QString &chosen) {
        if (!target) {
            return;
        }
        // Every tag other than the type's lands in the date row, so a further kind of sheet needs
        // its own branch.
        if (tag == QX_FindJobAllKindView::kKindTypeTag) {
            target->exchangeFindJobKindTypeNameActionWithNameString(chosen);
        } else {
            target->exchangeFindJobPushDateNameActionWithNameString(chosen);
        }
    });
    sheet->show();
    sheet->raise();
}

void QX_FindJobViewController::findJobKindTypeButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    openOptionSheet(QX_FindJobServers::getfindJobKindTypeButtonMessage(), QX_FindJobAllKindView::kKindTypeTag);
}

void QX_FindJobViewController::findJobPushDateButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    openOptionSheet(QX_FindJobServers::getfindJobPushDateButtonMessage(), QX_FindJobAllKindView::kPushDateTag);
}

void QX_FindJobViewController::findJobProfessionButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    auto *chooser = new QX_FindJobChooseIndustryController;
    // Hands over the names now in the row, so the chooser can start from the present choice.
    chooser->setCurrentString(backView_->allKindViews()->showFindJobProfessionNowNameAction());
    // Only the chooser opened here answers this screen: another tab may have one open too.
    QPointer<QX_FindJobViewController> self(this);
    // Registered before the push, so that no answer of the chooser can be missed.
    NotificationCenter::defaultCenter().addObserver(
        this, QX_FindJobChooseIndustryController::kNotificationName,
        [self](const Notification &note) {
            if (self && self->backView_) {
                self->backView_->allKindViews()->exchangeFindJobProfessionNameActionWithNameString(
                    QX_FindJobChooserController::chosenNames(note));
            }
        },
        chooser);
    pushController(chooser);
}

// This and the three handlers below push a newly built screen at each tap, so no state is carried
// from one visit to the next.
void QX_FindJobViewController::findJobMyNoticeButton(QX_ImageButton *button) {
    Q_UNUSED(button)
    pushController(new QX_FindJobMyResumeController);
}

void QX_FindJobViewController::findJobApplyListButton(QX_ImageButton *button) {
    Q_UNUSED(button)
    pushController(new QX_FindJobApplicationListController);
}

void QX_FindJobViewController::findJobCollectionListButton(QX_ImageButton *button) {
    Q_UNUSED(button)
    pushController(new QX_FindJobCollectionListController);
}

void QX_FindJobViewController::findJobShirldListButton(QX_ImageButton *button) {
    Q_UNUSED(button)
    pushController(new QX_FindJobSharedListViewController);
}
