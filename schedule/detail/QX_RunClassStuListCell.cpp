/*
 * Shows one group member as two wrapped grey labels, filled by setStudent and placed by
 * layoutSubviews from the content view's current size.
 */
#include "schedule/detail/QX_RunClassStuListCell.h"

#include <QLabel>

const QString QX_RunClassStuListCell::kReuseIdentifier = QStringLiteral("classStuListCell");

namespace {
QLabel *classStuLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    QFont font;
    font.setPixelSize(14);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #555555;"));
    return label;
}
}  // namespace

QX_RunClassStuListCell::QX_RunClassStuListCell(QWidget *parent) : TableViewCell(kReuseIdentifier, Style::Default, parent) {
    setBackgroundColor(Qt::white);
    name_ = classStuLabel(contentView());
    number_ = classStuLabel(contentView());
}

void QX_RunClassStuListCell::setStudent(const QX_RunMemberStuEntity &student) {
    name_->setText(student.realName);
    // A number of blanks alone counts as none; any other shows as it came, blanks included.
    // Visibility is set both ways, so a refilled cell can show its number again.
    number_->setText(student.studentNo.trimmed().isEmpty() ? QString() : student.studentNo);
    number_->setVisible(!number_->text().isEmpty());
}

void QX_RunClassStuListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    // At a width of 320 the name covers 10 to 160 and the number 160 to 310.
    name_->setGeometry(10, 0, 150, h);
    number_->setGeometry(w - 160, 0, 150, h);
}
