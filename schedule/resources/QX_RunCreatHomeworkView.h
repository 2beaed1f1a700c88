#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/resources/QX_RunHomeworkFileEntity.h"
#include "schedule/resources/QX_RunResourcesCell.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextEdit;
class QX_KitButton;

// What the homework form asks of its screen: the form itself sends nothing and opens nothing.
class RunCreatHomeworkViewDelegate {
public:
    virtual ~RunCreatHomeworkViewDelegate() = default;
    // 1 camera, 2 album.
    virtual void selectPhotowithType(int type) = 0;
    virtual void errMind(const QString &text) = 0;
    // The server delete of a file; the screen drops the row (dropHomeworkFile) once it is gone.
    virtual void deleteHomeworkFileWithHomeworkEntity(const QX_RunHomeworkFileEntity &file) = 0;
    virtual void openDocumentWithPath(const QString &path, const QString &displayName) = 0;
    // The downloaded copy only; `eventShow` asks for a notice when there is none.
    virtual void _deleteHomeworkFileWithHomeworkEntity(const QX_RunHomeworkFileEntity &file, bool eventShow) = 0;
    virtual void resHomeworkFileRecordCountWithFileId(const QString &fileId, const QString &type) = 0;
    virtual void didSelectHomeworkResCellEntity(const QX_RunHomeworkFileEntity &file) = 0;
};

// The form of one homework: its name (at most 15 characters typed), its description (at most 300
// typed; a text the server holds shows whole) and its files, one download row each. In publish
// mode the inputs are editable and "选择文件" adds photos (asking for a name first); in view mode
// the name shows whole, wrapped (its row grows with it), the description is read-only and the
// rows carry their download buttons. A swipe in publish mode or by a manager deletes a file on
// the server; a member's swipe removes only the downloaded copy and keeps the row.
class QX_RunCreatHomeworkView final : public QWidget,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public QX_RunResourcesCellDelegate {
    Q_OBJECT
public:
    static constexpr int kNameLimit = 15;
    static constexpr int kDescriptionLimit = 300;

    QX_RunCreatHomeworkView(const QRect &frame, bool canEditing, QWidget *parent = nullptr);

    void setDelegate(RunCreatHomeworkViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] bool canEditing() const { return canEditing_; }
    void setIsManger(bool isManger) { isManger_ = isManger; }
    [[nodiscard]] bool isManger() const { return isManger_; }

    // {"title", "description", "fileArr" (QList<QX_RunHomeworkFileEntity>)}: fills the inputs and
    // appends the files. The caller empties the list first when it is to be replaced.
    void reloadTableViewDatas(const QVariantMap &data);
    // Appends the files, in order, and reloads the table.
    void reloadHomeworkTableView(const QList<QX_RunHomeworkFileEntity> &files);
    void clearHomeworkFiles() { homeworkFileArr_.clear(); }
    // Removes a file's row (after its server delete, or a file never published).
    void dropHomeworkFile(const QX_RunHomeworkFileEntity &file);
    void reloadRows();

    [[nodiscard]] const QList<QX_RunHomeworkFileEntity> &homeworkFileArr() const { return homeworkFileArr_; }
    [[nodiscard]] QLineEdit *publistHomeworkNameTf() const { return publistHomeworkNameTf_; }
    // View mode: the name shown whole; null in publish mode.
    [[nodiscard]] QLabel *homeworkNameLab() const { return homeworkNameLab_; }
    [[nodiscard]] QTextEdit *pulistDiscriptionTextView() const { return pulistDiscriptionTextView_; }
    [[nodiscard]] QLabel *placehoderLabel() const { return placehoderLabel_; }
    [[nodiscard]] TableView *homeworkTab() const { return homeworkTab_; }
    [[nodiscard]] QX_KitButton *selectFileButton() const { return selectFileBtn_; }
    // Ends editing of both inputs.
    void endEditing();
    // "选择文件".
    void selectHomeworkFile();

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    bool canEditRow(TableView *tableView, const IndexPath &path) override;
    void commitEditingStyle(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    // QX_RunResourcesCellDelegate
    void recordCountWithFileId(const QString &fileId, const QString &type) override;
    void openDocWithPath(const QString &localPath, const QString &displayName) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupPublishHomeWorkViews();
    void showWholeName(const QString &name);
    void nameEdited();
    void descriptionChanged();

    bool canEditing_ = false;
    bool isManger_ = false;
    // While the inputs take the server's texts, which are not cut to the typing limits.
    bool filling_ = false;
    WeakDelegate<RunCreatHomeworkViewDelegate> delegate_;
    QLineEdit *publistHomeworkNameTf_ = nullptr;
    QLabel *homeworkNameLab_ = nullptr;  // view mode: the name whole, in the field's place
    QWidget *upperBlock_ = nullptr;
    QWidget *nameLine_ = nullptr;
    QLabel *descriptionCaption_ = nullptr;
    QWidget *lowerBlock_ = nullptr;
    QTextEdit *pulistDiscriptionTextView_ = nullptr;
    QLabel *placehoderLabel_ = nullptr;
    QX_KitButton *selectFileBtn_ = nullptr;
    TableView *homeworkTab_ = nullptr;
    QList<QX_RunHomeworkFileEntity> homeworkFileArr_;
};
