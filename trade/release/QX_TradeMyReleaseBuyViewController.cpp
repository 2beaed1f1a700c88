/*
 * Creates a new ask-to-buy post or edits an existing one, depending on whether buyId_ holds text.
 * When editing, dataRequest loads the post, fills the form and keeps a copy as oldBuyEntity_.
 * Saving checks the inputs, builds the parameters from the form, the session and the chosen
 * school, and sends them to the add or the update endpoint. Going back compares the form with that
 * copy, or looks at the form alone for a new post, to decide on a reminder.
 */
#include "trade/release/QX_TradeMyReleaseBuyViewController.h"

#include "core/AppDelegate.h"
#include "core/QX_UserLoginEntity.h"
#include "trade/release/QX_TradeMyReleaseServer.h"
#include "trade/release/QX_TradeReleaseInputRules.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PlaceholderTextView.h"

#include <QLineEdit>

QX_TradeMyReleaseBuyViewController::QX_TradeMyReleaseBuyViewController(QWidget *parent)
    : QX_TradeReleaseViewController(parent) {}

QX_TradeMyReleaseBuyViewController::~QX_TradeMyReleaseBuyViewController() = default;

// Loading, the buyId parameter, the endpoint and the check on leaving all follow this one test, so
// buyId_ has to be set before dataRequest runs and must not change afterwards.
bool QX_TradeMyReleaseBuyViewController::isEditRoad() const { return holdsText(buyId_); }

void QX_TradeMyReleaseBuyViewController::configureNavigation() { configureReleaseNavigation(QStringLiteral("求购")); }

// Null until layoutSubviews has made the form, so callers have to allow for that.
QLineEdit *QX_TradeMyReleaseBuyViewController::schoolRow() const {
    return releaseBuyView_ ? releaseBuyView_->schoolField() : nullptr;
}

QLineEdit *QX_TradeMyReleaseBuyViewController::schoolAddsRow() const {
    return releaseBuyView_ ? releaseBuyView_->schoolAddsField() : nullptr;
}

void QX_TradeMyReleaseBuyViewController::layoutSubviews() {
    releaseBuyView_ = new QX_TradeMyReleaseBuyView(QRect(0, contentRect().top(), screenSize().width(), 660), this);
    releaseBuyView_->setBuyDelegate(this);
    releaseBuyView_->show();
}

void QX_TradeMyReleaseBuyViewController::dataRequest() {
    if (!isEditRoad()) {
        return;
    }
    const AppDelegate *session = appDelegate();
    // All four values go into a single arg call, which replaces the markers in one pass. With
    // chained calls, a "%4" inside an earlier value would be taken for a marker.
    const QString url = QStringLiteral("%1%2userId=%3&buyId=%4")
                            .arg(ipTradeAddress, QStringLiteral("querybuydetails.json?"),
                                 session ? session->idUser : QString(), buyId_);
    startLoading();
    // The answer may come after the screen has been closed; the QPointer is then null and both
    // callbacks do nothing.
    QPointer<QX_TradeMyReleaseBuyViewController> self(this);
    releaseServer().requestReleaseMyBuyDataWithUrl(
        url,
        [self](const QX_TradeReleaseAnswer &answer) {
            if (!self) {
                return;
            }
            self->stopLoading();
            QX_TradeReleaseBuyEntity loaded = answer.data.value_or(QX_TradeReleaseBuyEntity{});
            // The post travels with its category code; the form shows and compares the name, so an
            // unchanged save sends the code again.
            const QString name = NSString_Common::getCatalogueNumStringToChineseString(loaded.commodityCategory);
            // A code that converts to no known category stays as it was received, both in the form
            // and in the kept copy.
            if (QX_TradeMyReleaseBuyView::categoryNames().contains(name)) {
                loaded.commodityCategory = name;
            }
            // Kept only after the category has been turned into its name. getBuyEntity returns the
            // name, so a copy holding the code would differ from a form nobody touched.
            self->oldBuyEntity_ = loaded;
            // The form has no inputs for place and coordinates, so they are handed over separately
            // from the visible fields.
            self->takeLoadedSchool(loaded.place, loaded.school, loaded.latitude, loaded.longitude);
            if (self->releaseBuyView_) {
                self->releaseBuyView_->getValueMyBuyData(loaded);
            }
        },
        [self] {
            if (self) {
                self->stopLoading();
                self->showNoticeView(QStringLiteral("网络错误！"));
            }
        });
}

QString QX_TradeMyReleaseBuyViewController::getReleaseNameFromUserDic() {
    const std::optional<QX_UserLoginEntity> user = QX_UserLoginEntity::unarchive();
    // A stored name can be the literal text "(null)", which counts as no name. The caller then
    // still sends realName, with an empty value.
    if (!user || !holdsText(user->name) || user->name == QLatin1String("(null)")) {
        return QString(QLatin1String(""));
    }
    return user->name;
}

void QX_TradeMyReleaseBuyViewController::saveButtonAction() {
    // A second tap while a save is running is ignored, so the same post is not sent twice.
    if (isSaving() || !releaseBuyView_) {
        return;
    }
    // Closing the keyboard ends price editing first, so a wrong price is refused before the checks.
    releaseBuyView_->dismissInputKeyBoard();
    QX_TradeMyReleaseBuyView *form = releaseBuyView_;
    // Typed values are trimmed before the checks, so a title of spaces alone becomes empty text.
    // The picked values below are taken as shown.
    const QString title = QX_TradeReleaseInputRules::sentText(form->titleField()).trimmed();
    const QString price = QX_TradeReleaseInputRules::sentText(form->priceField()).trimmed();
    const QString category = form->classField()->text();
    const QString school = form->schoolField()->text();
    const QString address = form->schoolAddsField()->text();
    const QString details = form->introduceTv()->text().trimmed();
    const struct {
        QString value;
        const char *notice;
    } checks[] = {
        {title, " 请输入标题！"},        {price, "请输入价格！"},         {category, "请输入类别！"},
        {school, "请输入学校！"},        {address, "请输入学校地址！"},   {details, "请输入商品描述！"},
    };
    // The checks run in the order of the array and stop at the first failure: with both price and
    // description empty, only the price notice appears and nothing is sent.
    for (const auto &check : checks) {
        if (!holdsText(check.value)) {
            showNoticeView(QString::fromUtf8(check.notice));
            return;
        }
    }
    const AppDelegate *session = appDelegate();
    QX_FormParameters parameters;
    parameters.append(QStringLiteral("userId"), session ? session->idUser : QString());
    parameters.append(QStringLiteral("place"), placeParameter());
    if (isEditRoad()) {
        parameters.append(QStringLiteral("buyId"), buyId_);
    }
    parameters.append(QStringLiteral("commodityTitle"), title);
    // The form holds the category's name while the server takes its code, the reverse of the
    // conversion made in dataRequest.
    parameters.append(QStringLiteral("commodityCategory"), NSString_Common::getCatalogueChineseStringTonumString(category));
    parameters.append(QStringLiteral("price"), price);
    parameters.append(QStringLiteral("realName"), getReleaseNameFromUserDic());
    parameters.append(QStringLiteral("commodityDetails"), details);
    parameters.append(QStringLiteral("school"), school);
    // The coordinates come from the school kept by the controller, not from the form, which shows
    // only names.
    parameters.append(QStringLiteral("longitude"), coordinateText(schoolLng_));
    parameters.append(QStringLiteral("latitude"), coordinateText(schoolLat_));
    parameters.append(QStringLiteral("address"), address);
    // Uses the same test as the buyId parameter above, so the update endpoint is always sent an id
    // and the add endpoint never is.
    const QString endpoint = isEditRoad() ? QStringLiteral("updatebuy.json") : QStringLiteral("addbuy.json");
    sendRelease(&QX_TradeMyReleaseServer::uploadReleaseBuyWithUrl, ipTradeAddress + endpoint, parameters);
}

void QX_TradeMyReleaseBuyViewController::saved(bool ok) { finishSave(ok, QStringLiteral("reloadBuyData")); }

void QX_TradeMyReleaseBuyViewController::backClick() {
    // Without a form there is no input to lose, so the screen is left without a reminder.
    if (!releaseBuyView_) {
        QX_BaseViewController::backClick();
        return;
    }
    releaseBuyView_->dismissInputKeyBoard();
    const QX_TradeReleaseBuyEntity form = releaseBuyView_->getBuyEntity();
    remindBeforeLeaving(isEditRoad() ? QX_TradeMyReleaseServer::isModifyMyBuy(oldBuyEntity_, form)
                                     : QX_TradeMyReleaseServer::isSubmitMyBuy(form));
}

void QX_TradeMyReleaseBuyViewController::schoolClickSchoolName(const QString &schoolName) {
    pushSchoolChooser(schoolName);
}

// The name received is the text of the school row, which tells the chooser whose addresses are
// wanted.
void QX_TradeMyReleaseBuyViewController::schoolAddsClickSchoolName(const QString &schoolName) {
    pushSchoolAddsChooser(schoolName);
}

void QX_TradeMyReleaseBuyViewController::priceInputIsError() { showPriceError(); }

void QX_TradeMyReleaseBuyViewController::introduceInputBeyond() { showIntroduceBeyondLater(); }
