#pragma once

#include "me/tags/QX_SkillAndHobbyEntity.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

class AlertController;
class QLabel;
class QPushButton;

// What the tag view asks of its screen; the view calls only what is overridden.
class QX_SkillAndHobbyViewDelegate {
public:
    virtual ~QX_SkillAndHobbyViewDelegate() = default;
    // "添加" of the add alert; its text field holds the typed tag.
    virtual void skillAndHobbyViewAddButtonClicked(AlertController *alert) { Q_UNUSED(alert) }
    // "确认" of the delete sheet for the tag whose button carries tag 100 plus its index.
    virtual void skillAndHobbyViewDeleteButtonClicked(QPushButton *button) { Q_UNUSED(button) }
};

// The tags as coloured labels wrapping like words, and the add button after them. In edit mode a
// label or its badge asks whether to delete the tag; outside it the labels do not react.
class QX_SkillAndHobbyView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 20;
    static constexpr int kTagBase = 100;

    explicit QX_SkillAndHobbyView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_SkillAndHobbyViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] bool isEdit() const { return isEdit_; }
    // Takes effect at the next drawing.
    void setIsEdit(bool edit) { isEdit_ = edit; }

    // Lays out every label and the add button anew; without tags the empty text stands beside the
    // add button.
    void drawIconsWithIconArray(const QList<QX_SkillAndHobbyEntity> &iconArray);
    void setEmptyText(const QString &text) { emptyText_ = text; }
    // The empty text on show (null while there are tags).
    [[nodiscard]] QLabel *emptyLabel() const { return emptyLabel_; }
    // (name, colour) of a tag text: the colour is the part after the last "#". A text without
    // "#", or whose colour part is not six hexadecimal digits, is all name, in the table's first
    // colour.
    [[nodiscard]] static QPair<QString, QString> setSkillAndHobbyStringWith(const QString &text);

    // Made by the last drawing; null before the first one.
    [[nodiscard]] QPushButton *addImgBtn() const { return addImgBtn_; }
    // The labels and their badges in tag order.
    [[nodiscard]] QList<QPushButton *> tagButtons() const { return tagButtons_; }
    [[nodiscard]] QList<QPushButton *> badgeButtons() const { return badgeButtons_; }
    // The tag button whose deletion waits for confirmation; null when none does.
    [[nodiscard]] QPushButton *delBtn() const;

private:
    void addButtonClicked();
    void tagButtonClicked(QPushButton *button);

    QX_SkillAndHobbyViewDelegate *delegate_ = nullptr;
    bool isEdit_ = false;
    QPushButton *addImgBtn_ = nullptr;
    QString emptyText_;
    QLabel *emptyLabel_ = nullptr;
    QPointer<QPushButton> delBtn_;
    QList<QPushButton *> tagButtons_;
    QList<QPushButton *> badgeButtons_;
};
