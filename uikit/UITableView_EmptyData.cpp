#include "uikit/UITableView_EmptyData.h"

#include "platform/ui/TableView.h"
#include "uikit/QX_LoadStateView.h"
#include "uikit/TextMeasure.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

const QString UITableView_EmptyData::kLoadFailedMessage = QStringLiteral("加载失败，点击或下拉重试");

namespace {

constexpr char kBackgroundName[] = "UITableView_EmptyData.backgroundView";
constexpr char kFailureName[] = "UITableView_EmptyData.failureView";
constexpr char kMarkName[] = "UITableView_EmptyData.failedLoad";
// The message the list gave last, shown again when a failed load's mark goes.
constexpr char kMessageProperty[] = "UITableView_EmptyData.message";
// The body text style of the phone platform is 17 points.
constexpr double kBodySize = 17;
const QColor kTextColour(170, 170, 170);

// The mark of a table whose last load failed: what a tap on the failure runs.
class FailedLoad final : public QObject {
public:
    FailedLoad(std::function<void()> retry, QObject *parent) : QObject(parent), retry_(std::move(retry)) {
        setObjectName(QLatin1String(kMarkName));
    }
    void run() const {
        // A copy: the retry may reload the table, which takes the mark away.
        const std::function<void()> retry = retry_;
        if (retry) {
            retry();
        }
    }

private:
    std::function<void()> retry_;
};

FailedLoad *markOf(const TableView *tableView) {
    return static_cast<FailedLoad *>(
        tableView->findChild<QObject *>(QLatin1String(kMarkName), Qt::FindDirectChildrenOnly));
}

void removeMark(TableView *tableView) {
    delete markOf(tableView);
}

void removeShown(TableView *tableView) {
    for (const char *name : {kBackgroundName, kFailureName}) {
        if (QWidget *old = tableView->findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
    }
}

QWidget *failureButton(TableView *tableView) {
    auto *button = new QPushButton(tableView->refreshHeader() ? UITableView_EmptyData::kLoadFailedMessage
                                                              : QX_LoadStateView::kFailedText,
                                   tableView);
    button->setObjectName(QLatin1String(kFailureName));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(TextMeasure::systemFont(kBodySize));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                              .arg(kTextColour.name()));
    QPointer<TableView> table(tableView);
    QObject::connect(button, &QPushButton::clicked, tableView, [table] {
        if (table) {
            if (const FailedLoad *mark = markOf(table)) {
                mark->run();
            }
        }
    });
    return button;
}

QWidget *messageLabel(TableView *tableView, const QString &message) {
    auto *label = new QLabel(message, tableView);
    label->setObjectName(QLatin1String(kBackgroundName));
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextMeasure::systemFont(kBodySize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kTextColour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return label;
}

// The failure of a table without rows stands below all the table draws without rows: its header
// and its sections' headers and footers (a chooser's "add" row, a list's column titles).
void placeFailure(TableView *tableView) {
    if (!tableView) {
        return;
    }
    QWidget *failure = tableView->findChild<QWidget *>(QLatin1String(kFailureName), Qt::FindDirectChildrenOnly);
    if (!failure) {
        return;
    }
    int top = 0;
    if (const QWidget *header = tableView->tableHeaderView()) {
        top = header->height();
    }
    if (const int sections = tableView->numberOfSections(); sections > 0) {
        const QRect last = tableView->rectForSection(sections - 1);
        top = qMax(top, last.y() + last.height() - tableView->contentOffset().y());
    }
    QRect area = tableView->rect();
    area.setTop(qMin(area.bottom(), top));
    failure->setGeometry(area);
}

void settle(TableView *tableView, quint64 rowCount) {
    removeShown(tableView);
    // Only a list that gives its empty message leaves its separators to this helper.
    const bool ownsSeparators = tableView->property(kMessageProperty).isValid();
    if (rowCount > 0) {
        removeMark(tableView);
        if (ownsSeparators) {
            tableView->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        }
        return;
    }
    if (ownsSeparators) {
        tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    }
    const QString message = tableView->property(kMessageProperty).toString();
    QWidget *shown = markOf(tableView) ? failureButton(tableView)
                     : message.isEmpty()  ? nullptr
                                          : messageLabel(tableView, message);
    if (shown) {
        // Below the table's own header, which stays in view and in reach.
        QRect area = tableView->rect();
        if (const QWidget *header = tableView->tableHeaderView()) {
            area.setTop(qMin(area.bottom(), header->height()));
        }
        shown->setGeometry(area);
        shown->show();
        if (markOf(tableView)) {
            // The failure takes taps: it moves below the sections' headers and footers too once the
            // table's layout, which may be being built right now, is done.
            QPointer<TableView> table(tableView);
            QMetaObject::invokeMethod(
                shown, [table] { placeFailure(table); }, Qt::QueuedConnection);
        }
    }
}

quint64 rowsOf(const TableView *tableView) {
    quint64 rows = 0;
    for (int section = 0; section < tableView->numberOfSections(); ++section) {
        rows += quint64(tableView->numberOfRows(section));
    }
    return rows;
}

}  // namespace

QLabel *UITableView_EmptyData::backgroundView(const TableView *tableView) {
    if (!tableView) {
        return nullptr;
    }
    return tableView->findChild<QLabel *>(QLatin1String(kBackgroundName), Qt::FindDirectChildrenOnly);
}

QAbstractButton *UITableView_EmptyData::failureView(const TableView *tableView) {
    if (!tableView) {
        return nullptr;
    }
    return tableView->findChild<QAbstractButton *>(QLatin1String(kFailureName), Qt::FindDirectChildrenOnly);
}

void UITableView_EmptyData::tableViewDisplayWitMsg(TableView *tableView, const QString &message,
                                                   quint64 rowCount) {
    if (!tableView) {
        return;
    }
    tableView->setProperty(kMessageProperty, message);
    settle(tableView, rowCount);
}

bool UITableView_EmptyData::isLoadFailed(const TableView *tableView) {
    return tableView && markOf(tableView);
}

void UITableView_EmptyData::setLoadFailed(TableView *tableView, bool failed, std::function<void()> retry) {
    if (!tableView) {
        return;
    }
    removeMark(tableView);
    const quint64 rows = rowsOf(tableView);
    if (failed && rows == 0) {
        new FailedLoad(std::move(retry), tableView);
    }
    settle(tableView, rows);
    placeFailure(tableView);
}
