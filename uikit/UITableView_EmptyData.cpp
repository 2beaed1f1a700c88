#include "uikit/UITableView_EmptyData.h"

#include "platform/ui/TableView.h"
#include "uikit/TextMeasure.h"

#include <QLabel>

namespace {

constexpr char kBackgroundName[] = "UITableView_EmptyData.backgroundView";
// The body text style of the phone platform is 17 points.
constexpr double kBodySize = 17;

}  // namespace

QLabel *UITableView_EmptyData::backgroundView(const TableView *tableView) {
    if (!tableView) {
        return nullptr;
    }
    return tableView->findChild<QLabel *>(QLatin1String(kBackgroundName), Qt::FindDirectChildrenOnly);
}

void UITableView_EmptyData::tableViewDisplayWitMsg(TableView *tableView, const QString &message,
                                                   quint64 rowCount) {
    if (!tableView) {
        return;
    }
    if (QLabel *old = backgroundView(tableView)) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (rowCount == 0) {
        auto *label = new QLabel(message, tableView);
        label->setObjectName(QLatin1String(kBackgroundName));
        label->setFont(TextMeasure::systemFont(kBodySize));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(170, 170, 170));
        label->setPalette(palette);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        label->setGeometry(tableView->rect());
        label->show();
        tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    } else {
        tableView->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    }
}
