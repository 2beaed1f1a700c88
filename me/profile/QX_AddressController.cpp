#include "me/profile/QX_AddressController.h"

#include "me/profile/QX_PersonalServers.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

const QStringList QX_AddressController::kDefaultArea{QStringLiteral("北京市"), QStringLiteral("北京"),
                                                     QStringLiteral("东城区")};

QX_AddressController::QX_AddressController(QWidget *parent) : QX_ProfileScreen(parent) {}

QX_AddressController::QX_AddressController(const QString &navigationTitle, const QString &addressString,
                                           qint64 addressType, const QString &addressCode, QWidget *parent)
    : QX_ProfileScreen(parent),
      naviTitle_(navigationTitle),
      addrStr_(addressString),
      addrType_(addressType),
      addressCode_(addressCode) {}

QX_AddressController::~QX_AddressController() = default;

void QX_AddressController::configureNavigation() {
    titleLab->setText(QX_ObjectJudge::isExistWithString(naviTitle_) ? naviTitle_ : QString());
    buttonDone->setText(QStringLiteral("保存"));
    connect(buttonDone, &QPushButton::clicked, this, &QX_AddressController::addressSaveBtnClicked);
}

void QX_AddressController::layoutSubviews() {
    addrView_ = new QX_AddressView(contentRect(), addrStr_, this);
    addrView_->setDelegate(this);
    addrView_->show();
    QX_FormScrollView::wrap(addrView_);
}

QString QX_AddressController::areaTextForChoice(const QStringList &names) {
    const QString province = names.value(0);
    const QString city = names.value(1);
    const QString district = names.value(2);
    for (const char *region : {"台湾", "香港", "澳门"}) {
        if (province.contains(QString::fromUtf8(region))) {
            return province;
        }
    }
    for (const char *municipality : {"北京", "天津", "上海", "重庆"}) {
        if (province.contains(QString::fromUtf8(municipality))) {
            return province + district;
        }
    }
    return province + city + district;
}

void QX_AddressController::addressViewCityButtonClicked(QX_FieldButton *button) {
    QStringList current = perServers()->getHistoryCityCode(addressCode_, button->rightTf()->text());
    if (current.isEmpty()) {
        current = kDefaultArea;
    }
    QList<QX_SelectedView::Item> tree;
    for (const QX_PersonalServers::AreaProvince &province : perServers()->selectAllCityInfo()) {
        QX_SelectedView::Item provinceItem{province.name, {}};
        for (const QX_PersonalServers::AreaCity &city : province.cities) {
            QX_SelectedView::Item cityItem{city.name, {}};
            for (const QString &district : city.districts) {
                cityItem.children.append(QX_SelectedView::Item{district, {}});
            }
            provinceItem.children.append(cityItem);
        }
        tree.append(provinceItem);
    }
    QPointer<QX_AddressController> self(this);
    addrView_->addressViewChooseArea(
        tree, current, QStringLiteral("选择城市"),
        [self](const QString &chosen) {
            if (self) {
                self->addrView_->cityBtn()->rightTf()->setText(areaTextForChoice(chosen.split(QLatin1Char(','))));
            }
        },
        [self](const QString &code) {
            if (self) {
                self->addressCode_ = code;
            }
        });
}

void QX_AddressController::addressSaveBtnClicked() {
    addrView_->endEditing();
    // The street as typed; only blanks at its ends go.
    const QString street = addrView_->addrTv()->toPlainText().trimmed();
    if (QX_AddressControllerDelegate *target = delegate_.get()) {
        target->getSelectedAddressString(
            QStringLiteral("%1 %2").arg(addrView_->cityBtn()->rightTf()->text(), street), addrType_, addressCode_);
    }
    close();
}

void QX_AddressController::backClick() {
    close();
}

void QX_AddressController::close() {
    NavigationController *nav = navigationController();
    if (nav && nav->viewControllers().size() > 1) {
        nav->popViewController(true);
    } else if (presentingViewController()) {
        // Presented on its own there is nothing to pop: the chooser goes as it came.
        dismissViewController(true);
    }
}
