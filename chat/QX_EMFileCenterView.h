#pragma once

#include "platform/ui/TableView.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include "platform/ui/ImageView.h"

class QX_KitButton;

// The list of the file centre: five kind buttons ("文档", "视频", "音乐", "图片", "其他") over a
// table of the shown kind's files that is always in multi-selection mode. Ticked paths are kept
// in the order they were ticked and are forgotten when the kind changes. A kind without files
// shows the picture "noFile".
class QX_EMFileCenterView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFirstKindTag = 100;

    QX_EMFileCenterView(const QRect &frame, const QMap<QString, QStringList> &fileDataDict, QWidget *parent = nullptr);

    void buttonAction(QX_KitButton *button);

    [[nodiscard]] QString showKey() const { return showKey_; }
    [[nodiscard]] QStringList selectedArray() const { return selectedArray_; }
    [[nodiscard]] QStringList buttonTileArray() const { return buttonTileArray_; }
    [[nodiscard]] QMap<QString, QStringList> dataDict() const { return dataDict_; }
    [[nodiscard]] TableView *fileListView() const { return fileListView_; }
    [[nodiscard]] ImageView *noFileImage() const { return noFileImage_; }
    [[nodiscard]] QWidget *indicatorBar() const { return indicator_; }
    [[nodiscard]] QList<QX_KitButton *> kindButtons() const { return kindButtons_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void didDeselectRow(TableView *tableView, const IndexPath &path) override;

private:
    void showKind(const QString &kind);
    [[nodiscard]] QStringList shownPaths() const;

    QMap<QString, QStringList> dataDict_;
    QStringList buttonTileArray_;
    QString showKey_;
    QStringList selectedArray_;
    QPointer<TableView> fileListView_;
    QPointer<ImageView> noFileImage_;
    QPointer<QWidget> indicator_;
    QList<QX_KitButton *> kindButtons_;
};
