/*
 * Lays out the organisation page in two passes. The constructor creates the labels with
 * provisional positions; getValueOrgViewWith writes the record's texts and stacks everything again
 * from the top, since each block starts where the one above it ends. The second pass may run again
 * with another record, and it finishes by setting the scrollable height from the bottom of the
 * profile label.
 */
#include "training/QX_FindTrainDetailOrgView.h"

#include "core/QX_BaseViewController.h"
#include "training/QX_FindTrainOrgEntity.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_LabelView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QtMath>

namespace {

constexpr int kOrgFactHeight = 30;
constexpr int kOrgFirstFactTag = 200;

QColor orgGrey(double g) { return QColor::fromRgbF(float(g), float(g), float(g)); }

QLabel *orgTextLabel(QWidget *parent, int fontSize, double g) {
    auto *label = new QLabel(parent);
    label->setFont(QX_KitScreen::systemFont(fontSize));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, orgGrey(g));
    label->setPalette(palette);
    label->show();
    return label;
}

}  // namespace

QX_FindTrainDetailOrgView::QX_FindTrainDetailOrgView(const QRect &frame, QWidget *parent) : ScrollView(parent) {
    setGeometry(frame);
    setShowsVerticalScrollIndicator(false);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setAutoFillBackground(true);
    setPalette(white);
    contentView()->setAutoFillBackground(true);
    contentView()->setPalette(white);
    const int w = QX_KitScreen::width();
    // Sized to its empty text: a page without a name starts its facts at 15 + 10.
    title_ = orgTextLabel(contentView(), 16, 0.2);
    title_->setGeometry(20, 15, 0, 0);
    // The order is shared with the values array in getValueOrgViewWith, which pairs caption and
    // value by index; a new fact has to go to the same place in both.
    const QStringList tags{QStringLiteral("行业："), QStringLiteral("性质："), QStringLiteral("规模："),
                           QStringLiteral("电话："), QStringLiteral("地址："), QStringLiteral("网站：")};
    int y = title_->geometry().bottom() + 1 + 10;
    for (int i = 0; i < tags.size(); ++i) {
        // The caption takes the first 70 of the row and the value the remaining w - 100, which
        // together fill the row's width of w - 30.
        auto *fact = new QX_LabelView(QRect(20, y, w - 30, kOrgFactHeight), QRectF(0, 0, 70, kOrgFactHeight),
                                      QRectF(70, 0, w - 100, kOrgFactHeight), 13, orgGrey(0.4), contentView());
        // Gives the six rows the tags 200 to 205, from top to bottom.
        fact->setProperty("tag", kOrgFirstFactTag + i);
        fact->setTagString(tags.at(i));
        fact->show();
        facts_.append(fact);
        y += kOrgFactHeight;
    }
    rule_ = new QLabel(contentView());
    rule_->setAutoFillBackground(true);
    QPalette ruleColour = rule_->palette();
    ruleColour.setColor(QPalette::Window, orgGrey(0.8));
    rule_->setPalette(ruleColour);
    rule_->setGeometry(10, y, w - 20, 1);
    rule_->show();
    profileHeading_ = orgTextLabel(contentView(), 16, 0.2);
    profileHeading_->setGeometry(20, y + 1, w - 20, 0);
    profile_ = orgTextLabel(contentView(), 13, 0.4);
    profile_->setGeometry(20, y + 1, w - 20, 0);
}

void QX_FindTrainDetailOrgView::getValueOrgViewWith(const QX_FindTrainOrgEntity &organisation) {
    const int w = QX_KitScreen::width();
    if (QX_ObjectJudge::isExistWithString(organisation.companyName)) {
        title_->setText(organisation.companyName);
        const QRectF box = QX_BaseEntity::getStringRectWithString(organisation.companyName, 16, w - 40);
        title_->setGeometry(20, 15, w - 40, qCeil(box.height()));
    }
    const QString values[] = {organisation.industry, organisation.companyType, organisation.companySize,
                              organisation.phone,    organisation.companyStreets, organisation.website};
    int y = title_->geometry().bottom() + 1 + 10;
    for (int i = 0; i < facts_.size(); ++i) {
        QX_LabelView *fact = facts_.at(i);
        const QString &value = values[i];
        // An absent value is written as empty text, so a second record does not keep the fact of
        // the first. The name above is different: without a new one, the old title stays.
        fact->setTitleString(QX_ObjectJudge::isExistWithString(value) ? value : QString(QLatin1String("")));
        fact->move(fact->x(), y);
        // Read after the text is set, so that a row made higher by a wrapping value pushes down
        // the rows below it. Rows are 10 apart here, while the constructor put them edge to edge.
        y = fact->geometry().bottom() + 1 + 10;
    }
    rule_->setGeometry(10, y, w - 20, 1);
    const int ruleBottom = rule_->geometry().bottom() + 1;
    if (QX_ObjectJudge::isExistWithString(organisation.companyProfile)) {
        profileHeading_->setText(QStringLiteral("机构简介"));
        profileHeading_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        profileHeading_->setGeometry(20, ruleBottom + 10, w - 40, 30);
        // The indent is part of the measured text, because two more spaces can push a word onto
        // another line.
        const QString text = QStringLiteral("  %1").arg(organisation.companyProfile);
        profile_->setText(text);
        const QRectF box = QX_BaseEntity::getStringRectWithString(text, 13, w - 40);
        // With the rule ending at 300, the heading runs from 310 to 340 and the profile starts at
        // 340, with 15 to spare under its text.
        profile_->setGeometry(20, profileHeading_->geometry().bottom() + 1, w - 40, qCeil(box.height()) + 15);
    } else {
        profileHeading_->setText(QString());
        profile_->setText(QString());
        // Even when blank, the profile label sets the end of the content, so it moves up to the
        // rule: the page then ends 20 below it, 10 for the label and 10 of margin.
        profile_->setGeometry(20, ruleBottom, w - 40, 10);
    }
    setContentSize(QSize(w, profile_->geometry().bottom() + 1 + 10));
}
