#pragma once

#include "platform/ui/TableView.h"

#include <QList>
#include <QString>
#include <QVariant>

// A page of the resource manager that nothing fills yet: ten 80-point rows showing the page's
// text; a tap only deselects the row. Only the resource manager (QX_RunResourcesController) and
// its upload list (QX_RunResourcesListController) show these pages, and no screen opens them.
class QX_RunResPlaceholderTable : public TableView, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRows = 10;
    static constexpr int kRowHeight = 80;

    QX_RunResPlaceholderTable(const QRect &frame, const QString &rowText, QWidget *parent = nullptr);

    [[nodiscard]] QString rowText() const { return rowText_; }
    [[nodiscard]] const QList<QVariant> &dataArr() const { return dataArr_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    QString rowText_;
    QList<QVariant> dataArr_;
};

// "我的资源", the manager's first tab.
class QX_RunMyResourcesView final : public QX_RunResPlaceholderTable {
    Q_OBJECT
public:
    explicit QX_RunMyResourcesView(const QRect &frame, QWidget *parent = nullptr)
        : QX_RunResPlaceholderTable(frame, QStringLiteral("我的资源"), parent) {}
};

// "共享资源", the manager's second tab.
class QX_RunShareResourcesView final : public QX_RunResPlaceholderTable {
    Q_OBJECT
public:
    explicit QX_RunShareResourcesView(const QRect &frame, QWidget *parent = nullptr)
        : QX_RunResPlaceholderTable(frame, QStringLiteral("共享资源"), parent) {}
};

// "上传资源": the upload list.
class QX_RunResourcesUploadView final : public QX_RunResPlaceholderTable {
    Q_OBJECT
public:
    explicit QX_RunResourcesUploadView(const QRect &frame, QWidget *parent = nullptr)
        : QX_RunResPlaceholderTable(frame, QStringLiteral("上传资源"), parent) {}
};

// "下载资源". Nothing shows it.
class QX_RunResourcesDownloadView final : public QX_RunResPlaceholderTable {
    Q_OBJECT
public:
    explicit QX_RunResourcesDownloadView(const QRect &frame, QWidget *parent = nullptr)
        : QX_RunResPlaceholderTable(frame, QStringLiteral("下载资源"), parent) {}
};

// "本地文件", the manager's third tab: an empty page.
class QX_RunLocalResourcesView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_RunLocalResourcesView(const QRect &frame, QWidget *parent = nullptr) : QWidget(parent) {
        setGeometry(frame);
        layoutResourcesSubviews();
    }
    void layoutResourcesSubviews() {}
};
