#include "launcher/QX_DirectChooseCityViewController.h"

#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/ChineseFirstLetter.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace {
const QString kCityCellIdentifier = QStringLiteral("chooseCityCell");
constexpr int kCityRowHeight = 44;
constexpr int kCityOverlayMs = 500;
}  // namespace

QX_DirectChooseCityViewController::QX_DirectChooseCityViewController(QWidget *parent)
    : QX_BaseViewController(parent) {}

QX_DirectChooseCityViewController::~QX_DirectChooseCityViewController() = default;

bool QX_DirectChooseCityViewController::isDirectChoiceRegion(const QString &name) {
    static const QStringList regions{
        QStringLiteral("北京市"),          QStringLiteral("天津市"),          QStringLiteral("上海市"),
        QStringLiteral("重庆市"),          QStringLiteral("澳门特别行政区"), QStringLiteral("香港特别行政区"),
        QStringLiteral("台湾省")};
    return regions.contains(name);
}

QString QX_DirectChooseCityViewController::firstLetter(const QString &name) {
    if (name.isEmpty()) {
        return QStringLiteral("#");
    }
    return QString(QChar::fromLatin1(chineseFirstLetter(name.at(0)))).toUpper();
}

QString QX_DirectChooseCityViewController::sectionLetter(const QString &name) {
    // Both read "chang" and "chong" as place names, whatever their first reading.
    if (name.startsWith(QStringLiteral("长")) || name.startsWith(QStringLiteral("重"))) {
        return QStringLiteral("C");
    }
    return firstLetter(name);
}

void QX_DirectChooseCityViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("选择地区"));
}

void QX_DirectChooseCityViewController::layoutSubviews() {
    const QSize screen = screenSize();
    const int width = screen.width();
    const int height = screen.height();
    locCityBtn_ = new QPushButton(this);
    locCityBtn_->setGeometry(0, contentRect().top(), width, 46);
    locCityBtn_->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; border: 1px solid rgb(191,191,191); color: rgb(85,85,85);"
        " text-align: left; font-size: 16px; }"));
    locCityBtn_->setText(cityName_.trimmed().isEmpty() ? QStringLiteral("   当前位置：定位失败...")
                                                       : QStringLiteral("   当前位置：%1").arg(cityName_));
    connect(locCityBtn_, &QPushButton::clicked, this, [this] { choose(cityName_); });
    locCityBtn_->show();

    cityTab_ = new TableView(TableView::Style::Grouped, this);
    cityTab_->setGeometry(0, 110, width, height - 110);
    cityTab_->setRowHeight(kCityRowHeight);
    cityTab_->setDataSource(this);
    cityTab_->setDelegate(this);
    cityTab_->setTableFooterView(new QWidget);
    cityTab_->show();

    lable_ = new QLabel(this);
    lable_->setGeometry(width / 2 - 10, height / 2, 50, 50);
    lable_->setAlignment(Qt::AlignCenter);
    lable_->setStyleSheet(QStringLiteral("background: rgba(85,85,85,128); color: white; font-size: 25px;"));
    lable_->hide();
    lableRemoval_ = new RepeatingTimer(kCityOverlayMs, false, [this] { lable_->hide(); }, this);
}

void QX_DirectChooseCityViewController::dataRequest() {
    QX_SqliteManager *reference = QX_SqliteManager::shareSqliteManager();
    reference->createDataBase();
    const QList<QX_SchoolEntity> provinces = reference->selectAllProvince();
    for (const QX_SchoolEntity &province : provinces) {
        dataSourceDic_.insert(province.schoolCode, reference->selectCityFromePorviceCode(province.schoolCode));
        oldFirstStrArr_.append(firstLetter(province.schoolName));
    }
    oldFirstStrArr_.append(QStringLiteral("C"));
    provinceFirstStrArr_ = oldFirstStrArr_;
    std::sort(provinceFirstStrArr_.begin(), provinceFirstStrArr_.end());
    provinceFirstStrArr_.erase(std::unique(provinceFirstStrArr_.begin(), provinceFirstStrArr_.end()),
                               provinceFirstStrArr_.end());
    provinceArr_.clear();
    for (const QString &letter : provinceFirstStrArr_) {
        for (const QX_SchoolEntity &province : provinces) {
            if (sectionLetter(province.schoolName) == letter) {
                provinceArr_.append(province);
            }
        }
    }
    cityTab_->reloadData();
}

QString QX_DirectChooseCityViewController::nameForRow(int section, int row) const {
    if (section < 0 || section >= provinceArr_.size()) {
        return {};
    }
    const QX_SchoolEntity &province = provinceArr_.at(section);
    const QStringList cities = dataSourceDic_.value(province.schoolCode);
    // A province without city rows offers itself, as the regions chosen whole do.
    if (isDirectChoiceRegion(province.schoolName) || row < 0 || row >= cities.size()) {
        return province.schoolName;
    }
    return cities.at(row);
}

int QX_DirectChooseCityViewController::numberOfSections(TableView *tableView) {
    Q_UNUSED(tableView)
    return int(provinceArr_.size());
}

int QX_DirectChooseCityViewController::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    if (section < 0 || section >= provinceArr_.size()) {
        return 0;
    }
    return qMax(1, int(dataSourceDic_.value(provinceArr_.at(section).schoolCode).size()));
}

TableViewCell *QX_DirectChooseCityViewController::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(kCityCellIdentifier);
    if (!cell) {
        cell = new TableViewCell(kCityCellIdentifier);
    }
    cell->textLabel()->setText(nameForRow(path.section, path.row));
    return cell;
}

QStringList QX_DirectChooseCityViewController::sectionIndexTitles(TableView *tableView) {
    Q_UNUSED(tableView)
    return provinceFirstStrArr_;
}

int QX_DirectChooseCityViewController::sectionForSectionIndexTitle(TableView *tableView, const QString &title,
                                                                   int index) {
    Q_UNUSED(tableView)
    Q_UNUSED(index)
    lable_->setText(title);
    lable_->show();
    lable_->raise();
    // The overlay stays until half a second after the last touch.
    lableRemoval_->stop();
    lableRemoval_->start();
    for (int section = 0; section < provinceArr_.size(); ++section) {
        if (sectionLetter(provinceArr_.at(section).schoolName) >= title) {
            return section;
        }
    }
    return -1;
}

double QX_DirectChooseCityViewController::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return 44;
}

double QX_DirectChooseCityViewController::heightForFooter(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return 0.001;
}

QWidget *QX_DirectChooseCityViewController::viewForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    if (section < 0 || section >= provinceArr_.size()) {
        return nullptr;
    }
    const int width = screenSize().width();
    auto *header = new QWidget;
    header->resize(width, 44);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, QColor(237, 236, 243));
    header->setPalette(palette);
    auto *button = new QPushButton(provinceArr_.at(section).schoolName, header);
    button->setGeometry(15, 0, width, 44);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; background: transparent; color: rgb(102,102,102); text-align: left;"
        " font-size: 16px; }"));
    const QString name = provinceArr_.at(section).schoolName;
    QPointer<QX_DirectChooseCityViewController> self(this);
    connect(button, &QPushButton::clicked, this, [self, name] {
        if (self) {
            self->choose(name);
        }
    });
    return header;
}

void QX_DirectChooseCityViewController::didSelectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    const QString name = nameForRow(path.section, path.row);
    const auto action = refreshAction_;
    choose(name);
    if (action) {
        action(name);
    }
}

void QX_DirectChooseCityViewController::choose(const QString &name) {
    if (cityDelegate_) {
        cityDelegate_->passCityString(name);
    }
    if (NavigationController *navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
