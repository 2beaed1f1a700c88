#include "schedule/detail/QX_CreateClassView.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextInput.h"

#include <QLabel>
#include <QLineEdit>

namespace {
const QString kCreateClassSchoolCell = QStringLiteral("schoolcell");
constexpr int kCreateClassFieldHeight = 40;

// A form field: full width, white, text 15 points in from the left, a 0.5-point line along the top
// edge and a 1-point line along the bottom, white 0.9.
QLineEdit *createClassField(QWidget *parent, const QString &name, int top, const QString &placeholder) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setGeometry(0, top, parent->width(), kCreateClassFieldHeight);
    field->setPlaceholderText(placeholder);
    field->setTextMargins(15, 0, 0, 0);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none;"
                                        " border-top: 0.5px solid rgb(230, 230, 230);"
                                        " border-bottom: 1px solid rgb(230, 230, 230); }"));
    return field;
}
}  // namespace

const QString QX_CreateClassView::kSchoolPlaceholder = QStringLiteral("所在学校（选填）");

QX_CreateClassView::QX_CreateClassView(const QRect &frame, unsigned activityType, const QString &titlePlaceHolder,
                                       QWidget *parent)
    : QWidget(parent) {
    Q_UNUSED(activityType)
    setGeometry(frame);
    classTf_ = createClassField(this, QStringLiteral("classTf"), 10, QStringLiteral("%1名称").arg(titlePlaceHolder));
    connect(classTf_, &QLineEdit::returnPressed, this, &QX_CreateClassView::endEditing);

    schoolTf_ = createClassField(this, QStringLiteral("schoolTf"), 10 + kCreateClassFieldHeight + 10,
                                 kSchoolPlaceholder);
    connect(schoolTf_, &QLineEdit::returnPressed, this, &QX_CreateClassView::endEditing);
    // The tracker reports the composition too, as the phone's field does.
    connect(TextInput::of(schoolTf_), &TextInput::textChanged, this, [this] {
        if (QX_CreateClassViewDelegate *delegate = delegate_.get()) {
            delegate->createClassViewTextViewDidChange(schoolTf_);
        }
    });

    // The suggestions stand right under the school field and fill the rest of the form.
    tab_ = new TableView(TableView::Style::Plain, this);
    tab_->setObjectName(QStringLiteral("schoolTab"));
    const int tableTop = schoolTf_->geometry().bottom() + 1;
    tab_->setGeometry(0, tableTop, frame.width(), frame.height() - tableTop);
    tab_->setRowHeight(kCreateClassFieldHeight);
    tab_->setTableFooterView(new QWidget);
    tab_->setDataSource(this);
    tab_->setDelegate(this);
    tab_->hide();
}

void QX_CreateClassView::setSchoolArr(const QList<QX_SchoolEntity> &schools) {
    schoolArr_ = schools;
    tab_->reloadData();
    tab_->setVisible(!schoolArr_.isEmpty());
    if (tab_->isVisible()) {
        tab_->raise();
    }
}

void QX_CreateClassView::endEditing() {
    classTf_->clearFocus();
    schoolTf_->clearFocus();
}

void QX_CreateClassView::mousePressEvent(QMouseEvent *event) {
    endEditing();
    QWidget::mousePressEvent(event);
}

int QX_CreateClassView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return int(schoolArr_.size());
}

TableViewCell *QX_CreateClassView::cellForRow(TableView *tableView, const IndexPath &path) {
    TableViewCell *cell = tableView->dequeueReusableCell(kCreateClassSchoolCell);
    if (!cell) {
        cell = new TableViewCell(kCreateClassSchoolCell);
    }
    cell->textLabel()->setText(schoolArr_.value(path.row).schoolName);
    return cell;
}

void QX_CreateClassView::didSelectRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (path.row < 0 || path.row >= schoolArr_.size()) {
        return;
    }
    const QString name = schoolArr_.at(path.row).schoolName;
    setSchoolArr({});
    QSignalBlocker quiet(TextInput::of(schoolTf_));
    schoolTf_->setText(name);
}
