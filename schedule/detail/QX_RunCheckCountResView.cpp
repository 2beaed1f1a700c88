#include "schedule/detail/QX_RunCheckCountResView.h"

#include "core/QX_BaseViewController.h"
#include "core/refdb/QX_TypeExchange.h"
#include "platform/foundation/TextNumber.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_KitButton.h"

#include <QFontMetrics>
#include <QLabel>

namespace {
const QString kCheckResCellId = QStringLiteral("QX_RunCheckCountResCell");
const QColor kCheckResBackground(237, 236, 243);
const QColor kCheckResDarkGrey(51, 51, 51);
const QColor kCheckResLightGrey(Qt::lightGray);
// Groups 0 to 30 take the palette's colours in order; group 31 starts again at the second
// colour (31 to 60 take colour i - 30), and so on round the thirty colours after the first.
int checkResColourIndex(int group) {
    return group <= 30 ? group : (group - 1) % 30 + 1;
}

void checkResFill(QWidget *widget, const QColor &color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

QLabel *checkResHeaderLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51); background: white;"));
    return label;
}

template <typename T>
QList<T> checkResList(const QVariantMap &data, const QString &key) {
    const QVariant value = data.value(key);
    return value.canConvert<QList<T>>() ? value.value<QList<T>>() : QList<T>();
}
}  // namespace

QX_RunCheckCountResView::QX_RunCheckCountResView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    checkResFill(this, kCheckResBackground);
    const int width = frame.width();

    headView_ = new ScrollView(this);
    headView_->setGeometry(0, 0, width, kStripHeight);
    checkResFill(headView_, kCheckResBackground);
    headView_->setShowsHorizontalScrollIndicator(false);
    headView_->setContentSize(QSize(width, kStripHeight));
    allClassBtn_ = new QX_KitButton(QRect(10, 10, 50, 50), headView_->contentView());
    allClassBtn_->setBackgroundColor(Qt::white);
    allClassBtn_->setCornerRadius(5);
    allClassBtn_->setTitle(QStringLiteral("全部"));
    allClassBtn_->setTitleColor(kCheckResDarkGrey);
    QFont allFont = allClassBtn_->font();
    allFont.setPixelSize(16);
    allClassBtn_->setFont(allFont);
    connect(allClassBtn_, &QPushButton::clicked, this, [this] { allClassClick(); });

    normalLab_ = new QLabel(this);
    absenceLab_ = new QLabel(this);
    normalLab_->setGeometry(0, kStripHeight, width / 2, kCountHeight);
    absenceLab_->setGeometry(width / 2, kStripHeight, width - width / 2, kCountHeight);
    for (QLabel *label : {normalLab_, absenceLab_}) {
        QFont font = label->font();
        font.setPixelSize(14);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::RichText);
    }
    checkResFill(normalLab_, QX_RunCheckCountResCell::kStripGreen);
    checkResFill(absenceLab_, QX_RunCheckCountResCell::kStripRed);
    setCount(normalLab_, &normalText_, QStringLiteral("已到：0人"));
    setCount(absenceLab_, &absenceText_, QStringLiteral("未到：0人"));

    tableView_ = new TableView(TableView::Style::Plain, this);
    tableView_->setGeometry(0, kStripHeight + kCountHeight, width, frame.height() - kStripHeight - kCountHeight);
    tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setTableFooterView(new QWidget);
    tableView_->setBackgroundColor(kCheckResBackground);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->reloadData();
}

QString QX_RunCheckCountResView::countHtml(const QString &text) {
    return QStringLiteral("<span style=\"color:#333333\">%1</span><span style=\"color:#ff0000\">%2</span>")
        .arg(text.left(3).toHtmlEscaped(), text.mid(3).toHtmlEscaped());
}

QString QX_RunCheckCountResView::countText(const QString &prefix, const QVariant &value) {
    const QString text = value.toString();
    if (TextNumber::integerValue(text) != 0) {
        return prefix + text + QStringLiteral("人");
    }
    return prefix + QStringLiteral("0人");
}

void QX_RunCheckCountResView::setCount(QLabel *label, QString *plain, const QString &text) {
    *plain = text;
    label->setText(countHtml(text));
}

QList<ClassListButton *> QX_RunCheckCountResView::classButtons() const {
    QList<ClassListButton *> buttons = headView_->contentView()->findChildren<ClassListButton *>(
        QString(), Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(),
              [](const ClassListButton *a, const ClassListButton *b) { return a->tag() < b->tag(); });
    return buttons;
}

void QX_RunCheckCountResView::reloadTableViewByDataSource(const QVariantMap &data) {
    stuArr_ = checkResList<QX_RunCheckCountResEntity>(data, QStringLiteral("stuArr"));
    classArr_ = checkResList<QX_RunClassEntity>(data, QStringLiteral("classArr"));
    if (!currentClass_) {
        selectedIndex_ = kAllSelected;
    } else if (selectedIndex_ != kAllSelected) {
        allClassBtn_->setBorder(0, Qt::transparent);
    }
    setCount(normalLab_, &normalText_, countText(QStringLiteral("已到："), data.value(QStringLiteral("normalCnt"))));
    setCount(absenceLab_, &absenceText_,
             countText(QStringLiteral("未到："), data.value(QStringLiteral("absenceCnt"))));
    checkDate_ = data.value(QStringLiteral("beginDate")).toString();
    creatHeadView();
    tableView_->reloadData();
}

void QX_RunCheckCountResView::creatHeadView() {
    for (ClassListButton *button : classButtons()) {
        button->hide();
        button->deleteLater();
        button->setParent(nullptr);
    }
    const int screenWidth = QX_BaseViewController::screenSize().width();
    const int w = (screenWidth - 40) / 3;
    for (int i = 0; i < classArr_.size(); ++i) {
        const QX_RunClassEntity &group = classArr_.at(i);
        auto *button = new ClassListButton(QRect(70 + i * (w + 10), 10, w, 50), group.groupName, group.schoolName,
                                           QX_TypeExchange::getIconRBGColor(checkResColourIndex(i)), false,
                                           headView_->contentView());
        button->setTag(ClassListButton::kTagBase + i);
        connect(button, &QPushButton::clicked, this, [this, button] { classBtnClick(button); });
        if (selectedIndex_ == kAllSelected) {
            allClassBtn_->setBorder(2, kCheckResLightGrey);
            button->setBorder(0, Qt::transparent);
        } else {
            button->setBorder(i == selectedIndex_ ? 2 : 0, i == selectedIndex_ ? kCheckResLightGrey : Qt::transparent);
        }
        button->show();
    }
    const int contentWidth = classArr_.size() < 3 ? screenWidth : (w + 10) * int(classArr_.size()) + 70;
    headView_->setContentSize(QSize(contentWidth, kStripHeight));
}

void QX_RunCheckCountResView::classBtnClick(ClassListButton *button) {
    const int index = button->tag() - ClassListButton::kTagBase;
    if (index < 0 || index >= classArr_.size()) {
        return;
    }
    selectedIndex_ = index;
    currentClass_ = classArr_.at(index);
    if (RunCheckCountResViewDelegate *delegate = delegate_.get()) {
        delegate->classCheckCountResClick(currentClass_->groupId);
    }
}

void QX_RunCheckCountResView::allClassClick() {
    selectedIndex_ = kAllSelected;
    currentClass_.reset();
    if (RunCheckCountResViewDelegate *delegate = delegate_.get()) {
        delegate->allClassResClick();
    }
}

void QX_RunCheckCountResView::updateRes(const QX_RunCheckCountResEntity &record) {
    if (RunCheckCountResViewDelegate *delegate = delegate_.get()) {
        delegate->updateRes(record.eventRosterId, currentClass_ ? currentClass_->groupId : QString());
    }
}

// ---- Table -------------------------------------------------------------------------------------

int QX_RunCheckCountResView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(stuArr_.size());
}

TableViewCell *QX_RunCheckCountResView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_RunCheckCountResCell *>(tableView->dequeueReusableCell(kCheckResCellId));
    if (!cell) {
        cell = new QX_RunCheckCountResCell(kCheckResCellId);
    }
    cell->setDelegate(this);
    if (path.row >= 0 && path.row < stuArr_.size()) {
        cell->setResEntity(stuArr_.at(path.row));
    }
    return cell;
}

int QX_RunCheckCountResView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView) Q_UNUSED(path)
    return QX_RunCheckCountResCell::kRowHeight;
}

double QX_RunCheckCountResView::heightForHeader(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return kHeaderHeight;
}

QWidget *QX_RunCheckCountResView::viewForHeader(TableView *tableView, int section) {
    Q_UNUSED(section)
    auto *header = new QWidget;
    const int width = tableView->width();
    header->resize(width, kHeaderHeight);
    checkResFill(header, kCheckResBackground);
    QLabel *name = checkResHeaderLabel(QStringLiteral("姓名"), header);
    name->setObjectName(QStringLiteral("checkResNameHeader"));
    name->setGeometry(0, 0, 90, kHeaderHeight - 1);
    QLabel *number = checkResHeaderLabel(QStringLiteral("学号"), header);
    number->setObjectName(QStringLiteral("checkResNumberHeader"));
    number->setGeometry(90, 0, width - 90 - 71, kHeaderHeight - 1);
    // The date of the roll call, without its time; a smaller font where 14 points would cut it.
    QLabel *date = checkResHeaderLabel(checkDate_.left(10), header);
    date->setObjectName(QStringLiteral("checkResDateHeader"));
    date->setGeometry(width - 71, 0, 71, kHeaderHeight - 1);
    QFont dateFont = date->font();
    while (dateFont.pixelSize() > 9 && QFontMetrics(dateFont).horizontalAdvance(date->text()) > date->width() - 4) {
        dateFont.setPixelSize(dateFont.pixelSize() - 1);
    }
    date->setFont(dateFont);
    return header;
}
