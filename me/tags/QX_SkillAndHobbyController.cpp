/*
 * Loads a user's skill or hobby tags, shows them and sends every add and delete to the server.
 * dataRequest fills entityArr_, redraw hands it to the tag view, and the view reports taps back
 * through the delegate methods. The list changes only after the server has confirmed, and a redraw
 * follows each change. All requests differ between skill and hobby just in endpoint and key names,
 * chosen by isSkill(). layoutSubviews has to run before dataRequest, which uses the load state
 * view at once.
 */
#include "me/tags/QX_SkillAndHobbyController.h"

#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_TypeExchange.h"
#include "me/tags/QX_SkillAndHobbyServers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_TitleAlert.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

// The colours a new tag may get: the first 30 of the table.
constexpr int kTagColourCount = 30;

// Used after an add; the delete posts the same two names itself, with its list update between
// them.
void announceTagChange() {
    NotificationCenter::defaultCenter().post(QStringLiteral("editRefresh"));
    NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
}

}  // namespace

QX_SkillAndHobbyController::QX_SkillAndHobbyController(int type, QWidget *parent)
    : QX_ProfileScreen(parent), type_(type) {}

QX_SkillAndHobbyController::~QX_SkillAndHobbyController() = default;

// Made on first use and owned by the controller, so the pointer is valid no longer than the
// screen.
QX_SkillAndHobbyServers *QX_SkillAndHobbyController::skillAndHobbyServers() {
    if (!skillAndHobbyServers_) {
        skillAndHobbyServers_ = std::make_unique<QX_SkillAndHobbyServers>();
    }
    return skillAndHobbyServers_.get();
}

// The name "Go" with the colour "ff8800" gives "Go#ff8800". The view splits at the last "#", so a
// name may hold that sign itself.
QString QX_SkillAndHobbyController::tagTextWithName(const QString &name, int colourIndex) {
    return name + QLatin1Char('#') + QX_TypeExchange::getIconRBGColor(colourIndex);
}

int QX_SkillAndHobbyController::randomColourIndex() {
    // The upper bound is excluded: the index runs from 0 to 29.
    return static_cast<int>(QRandomGenerator::global()->bounded(kTagColourCount));
}

void QX_SkillAndHobbyController::configureNavigation() {
    titleLab->setText(isSkill() ? QStringLiteral("我的技能") : QStringLiteral("我的爱好"));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("编辑"));
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, &QX_SkillAndHobbyController::editButtonClicked);
}

void QX_SkillAndHobbyController::layoutSubviews() {
    skillAndHobbyView_ = new QX_SkillAndHobbyView(contentRect(), this);
    skillAndHobbyView_->setDelegate(this);
    skillAndHobbyView_->setEmptyText(isSkill() ? QStringLiteral("暂无技能") : QStringLiteral("暂无爱好"));
    skillAndHobbyView_->show();
    // Many tags run past the screen: the add button stays in reach of a finger.
    QX_FormScrollView::wrap(skillAndHobbyView_);
    loadState_ = new QX_LoadStateView(contentRect(), palette().color(QPalette::Window), this);
}

void QX_SkillAndHobbyController::dataRequest() {
    // A user id that is not a decimal id gives no URL, and the request fails without leaving.
    const QString url = QX_UrlQuery::checkedUrlWithEndpoint(
        ipMineAddress, isSkill() ? QStringLiteral("queryskill.json") : QStringLiteral("queryhobby.json"),
        {{QStringLiteral("userId"), sessionUserId(), QX_UrlQuery::Kind::Id}});
    startLoading();
    loadState_->showLoading();
    // No edit mode over tags that are not known.
    buttonDone->hide();
    // Both callbacks can run after the screen was closed, so each tests this pointer before it
    // touches a member.
    QPointer<QX_SkillAndHobbyController> self(this);
    skillAndHobbyServers()->requestSkillAndHobbyIconWithUrl(
        url,
        [self](const QList<QX_SkillAndHobbyEntity> &list) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The reply replaces the whole list, so asking again adds no tag twice.
            self->entityArr_ = list;
            // Drawn before the loading sign gives way, so the page appears with its tags. The edit
            // button returns only on this path and stays hidden after a failure until a retry
            // succeeds.
            self->redraw();
            self->loadState_->showContent();
            self->buttonDone->show();
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Not a blank page: the tags did not come, and a tap asks again.
            self->loadState_->showFailed([self] {
                // The tap comes some time after the failure, so the screen is tested once more.
                if (self) {
                    self->dataRequest();
                }
            });
            self->showNoticeView(text);
        });
}

void QX_SkillAndHobbyController::redraw() {
    skillAndHobbyView_->drawIconsWithIconArray(entityArr_);
}

void QX_SkillAndHobbyController::editButtonClicked() {
    editSelected_ = !editSelected_;
    buttonDone->setText(editSelected_ ? QStringLiteral("保存") : QStringLiteral("编辑"));
    // The flag has to be set before the redraw: label state and badge visibility are taken from it
    // while the buttons are built.
    skillAndHobbyView_->setIsEdit(editSelected_);
    redraw();
}

void QX_SkillAndHobbyController::skillAndHobbyViewAddButtonClicked(AlertController *alert) {
    // A null alert or one without a field gives an empty name, which ends in the empty-tag alert
    // below; field can therefore be null in both checks.
    const QList<QLineEdit *> fields = alert ? alert->textFields() : QList<QLineEdit *>();
    QLineEdit *field = fields.isEmpty() ? nullptr : fields.first();
    const QString name = field ? field->text() : QString();
    if (!QX_ObjectJudge::isExistWithString(name)) {
        if (field) {
            field->clearFocus();
        }
        QX_TitleAlert::showTitle(QStringLiteral("标签不能为空！"), this);
        return;
    }
    // The server joins a user's tags with "," where the resume reads them: a tag holding one would
    // come back there as two.
    if (name.contains(QLatin1Char(','))) {
        if (field) {
            field->clearFocus();
        }
        QX_TitleAlert::showTitle(QStringLiteral("标签不能包含“,”！"), this);
        return;
    }
    // The colour is drawn once and the same text is sent and later stored, so the screen shows the
    // colour the server was given.
    const QString text = tagTextWithName(name, randomColourIndex());
    const QString key = isSkill() ? QStringLiteral("skill") : QStringLiteral("hobby");
    startLoading();
    QPointer<QX_SkillAndHobbyController> self(this);
    skillAndHobbyServers()->addSkillAndHobbyIconWithUrl(
        ipMineAddress + (isSkill() ? QStringLiteral("addskill.json") : QStringLiteral("addhobby.json")),
        {{QStringLiteral("userId"), sessionUserId()}, {key, text}},
        [self, text](qint64 newId) {
            if (!self) {
                // The server keeps the tag; whoever shows tags reads it again.
                announceTagChange();
                return;
            }
            self->stopLoading();
            QX_SkillAndHobbyEntity added;
            // Just the pair of this type is filled. tagText() and tagId() prefer the skill pair
            // whenever skill is not blank, so a hobby must leave skill empty.
            if (self->isSkill()) {
                added.skill = text;
                added.skillId = QString::number(newId);
            } else {
                added.hobby = text;
                added.hobbyId = QString::number(newId);
            }
            self->entityArr_.append(added);
            announceTagChange();
            self->redraw();
        },
        failedWithNotice());
}

void QX_SkillAndHobbyController::skillAndHobbyViewDeleteButtonClicked(QPushButton *button) {
    // The view numbers its buttons from kTagBase in list order, so kTagBase + 2 means index 2. A
    // null button gives -1, which the range test rejects together with numbers past the end.
    const int index = button ? button->property("tag").toInt() - QX_SkillAndHobbyView::kTagBase : -1;
    if (index < 0 || index >= entityArr_.size()) {
        return;
    }
    // Copied, since the list may change before the reply and a reference into it could dangle.
    const QX_SkillAndHobbyEntity tag = entityArr_.at(index);
    startLoading();
    QPointer<QX_SkillAndHobbyController> self(this);
    skillAndHobbyServers()->deleteSkillAndHobbyIconWithUrl(
        ipMineAddress + (isSkill() ? QStringLiteral("delskill.json") : QStringLiteral("delhobby.json")),
        {{QStringLiteral("userId"), sessionUserId()},
         {isSkill() ? QStringLiteral("skillId") : QStringLiteral("hobbyId"), tag.tagId()}},
        [self, tag](const QString &) {
            // Both notices go out even when the screen is gone, because the tag has been deleted
            // on the server all the same.
            NotificationCenter::defaultCenter().post(QStringLiteral("editRefresh"));
            if (self) {
                self->stopLoading();
                // Found again by value: another change may have moved it meanwhile.
                self->entityArr_.removeOne(tag);
                self->redraw();
            }
            NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
        },
        failedWithNotice());
}
