#pragma once

#include "jobs/QX_FindJobAllKindView.h"
#include "jobs/QX_FindJobServers.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_KeyboardInputView.h"

#include <QList>
#include <QPointer>

class QPushButton;
class QX_PlaceholderTextView;

// Told what the user did in the resume editor's list.
class QX_FindJobEditMyResumeTableViewDelegate {
public:
    virtual ~QX_FindJobEditMyResumeTableViewDelegate() = default;
    virtual void findJobEditMyResumeNameWithOldNameString(const QString &name) { Q_UNUSED(name) }
    virtual void findJobEditMyResumeSexWithOldSexString(const QString &sex) { Q_UNUSED(sex) }
    virtual void setiontTapActionAndEditWithCurrentIndexPath(const IndexPath &path) { Q_UNUSED(path) }
    virtual void setionttapActionAndIfShowWithCurrentIndexPath(const IndexPath &path) { Q_UNUSED(path) }
    virtual void selectedEducationListWithDataArray(const IndexPath &path) { Q_UNUSED(path) }
    virtual void selectedWorkListWithDataArray(const IndexPath &path) { Q_UNUSED(path) }
    virtual void selectedHonourListWithDataArray(const IndexPath &path) { Q_UNUSED(path) }
    virtual void ensureButtonActionWithString(const QString &text) { Q_UNUSED(text) }
};

// The resume editor's list: the name and sex rows, then the resume in sections that fold (the
// header's left third) and open their edit screen (its right third), and in the application
// modes a footer with the confirm button after the last section (mode 1 with the introduction).
// Fold states and the introduction typed so far survive every reload. The list follows the finger.
class QX_FindJobEditMyResumeTableView final : public ScrollView,
                                              public QX_FindJobAllKindViewDelegate,
                                              public QX_KeyboardInputViewDelegate {
    Q_OBJECT
public:
    QX_FindJobEditMyResumeTableView(const QRect &frame, qint64 editType, QWidget *parent = nullptr);

    void setEditDelegate(QX_FindJobEditMyResumeTableViewDelegate *delegate) { editDelegate_ = delegate; }
    void setMessageWithDatasource(const QX_FindJobEditResumeModel &rows, const QList<QX_FindJobEditResumeHeader> &headers);
    void showOrHideSectionActionWith(const IndexPath &path);
    [[nodiscard]] bool isSectionFolded(int section) const;
    // The footer's confirm button is usable only when the submission has what it needs.
    void setConfirmEnabled(bool enabled);
    [[nodiscard]] qint64 editTypes() const { return editTypes_; }
    [[nodiscard]] QString getFooterTextViewText() const;
    // The section after which the footer stands; -1 in mode 0.
    [[nodiscard]] int footerSection() const;
    // Scrolls to the end (the introduction above the keyboard).
    void scrollToEnd();

    void findJobAddressButton(QX_FieldButton *button) override;
    void findJobKindTypeButton(QX_FieldButton *button) override;
    // The introduction's keyboard bar: ends the editing, which takes the keyboard down.
    void dismissInputKeyBoard() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reloadData();
    // The rows' block as wide as the list and as high as its rows.
    void fitContent();
    [[nodiscard]] QWidget *headerView(int section, QWidget *parent);
    [[nodiscard]] QWidget *rowView(int section, int row, const QX_FindJobEditResumeRow &item, QWidget *parent);
    [[nodiscard]] QWidget *footerView(QWidget *parent);
    void selectRow(int section, int row);

    qint64 editTypes_ = 0;
    bool folded_[7] = {false, false, false, false, false, false, false};
    bool confirmEnabled_ = true;
    QString introduction_;
    QX_FindJobEditResumeModel datasource_;
    QList<QX_FindJobEditResumeHeader> headers_;
    QPointer<QX_PlaceholderTextView> textView_;
    QPointer<QWidget> content_;
    WeakDelegate<QX_FindJobEditMyResumeTableViewDelegate> editDelegate_;
};
