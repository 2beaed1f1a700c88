#include "jobs/QX_FindJobEditMyResumeTableView.h"

#include "core/refdb/QX_TypeExchange.h"
#include "jobs/QX_FindJobMySkillsAndMyHobbyView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KeyboardInputView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_PlaceholderTextView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
constexpr int kEditRowHeight = 44;
const QColor kEditRowGrey(102, 102, 102);  // grey 0.4
const QString kConfirmStyle = QStringLiteral(
    "QPushButton{background:rgb(52,141,254);color:white;border-radius:5px;}"
    "QPushButton:disabled{background:rgb(170,200,240);}");

// A section header: taps on its left third fold the section, on its right third open the edit
// screen; the middle third does nothing.
class EditResumeHeaderView final : public QWidget {
public:
    EditResumeHeaderView(const QX_FindJobEditResumeHeader &header, bool folded, std::function<void()> fold,
               std::function<void()> edit, QWidget *parent)
        : QWidget(parent), fold_(std::move(fold)), edit_(std::move(edit)) {
        setFixedHeight(kEditRowHeight);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(15, 0, 15, 0);
        auto *title = new QLabel(header.title, this);
        QFont f = title->font();
        f.setPixelSize(16);
        title->setFont(f);
        auto *arrow = new QLabel(this);
        arrow->setObjectName(QStringLiteral("arrow"));
        arrow->setProperty("imageName", folded ? QStringLiteral("trade_filter_gray_down") : header.arrowImage);
        arrow->setText(folded ? QStringLiteral("▾") : QStringLiteral("▴"));
        auto *action = new QLabel(header.actionText, this);
        QFont small = action->font();
        small.setPixelSize(12);
        action->setFont(small);
        action->setStyleSheet(QStringLiteral("color:rgb(52,141,254);"));
        auto *icon = new QLabel(this);
        const int side = header.actionImage == QLatin1String("paint") ? 20 : 15;
        icon->setPixmap(QX_KitScreen::imageNamed(header.actionImage).scaled(side, side, Qt::KeepAspectRatio,
                                                                            Qt::SmoothTransformation));
        layout->addWidget(title);
        layout->addWidget(arrow);
        layout->addStretch();
        // The intention's pencil stands before its text; the other headers' arrow after.
        if (side == 20) {
            layout->addWidget(icon);
            layout->addWidget(action);
        } else {
            layout->addWidget(action);
            layout->addWidget(icon);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // A press the list took for a drag, or a finger lifted elsewhere, is no tap.
        if (GestureRecognizer::isCancelledPress(event) || !rect().contains(event->position().toPoint())) {
            event->ignore();
            return;
        }
        const int x = event->position().toPoint().x();
        if (x < width() / 3) {
            fold_();
        } else if (x >= width() * 2 / 3) {
            edit_();
        }
    }

private:
    std::function<void()> fold_;
    std::function<void()> edit_;
};

// The footer after the last section of an application mode: the confirm button, and in the tutor
// resume mode the introduction above it on a white panel. Its parts follow its width, the list's
// (its scroll indicator lies over the content and takes none).
class EditResumeFooterView final : public QWidget {
public:
    EditResumeFooterView(bool tutor, QWidget *parent) : QWidget(parent), tutor_(tutor) {
        setFixedHeight(tutor ? 200 : 60);
        panel_ = new QWidget(this);
        panel_->setStyleSheet(QStringLiteral("background:white;"));
        if (tutor) {
            strip_ = new QWidget(panel_);
            strip_->setStyleSheet(QStringLiteral("background:rgb(237,236,243);"));
            title_ = new QLabel(QStringLiteral("个人简介"), strip_);
            QFont f = title_->font();
            f.setPixelSize(16);
            title_->setFont(f);
            title_->setStyleSheet(QStringLiteral("color:rgb(51,51,51);background:transparent;"));
            textView_ = new QX_PlaceholderTextView(QRect(8, 40, QX_KitScreen::width() - 20, 200 - 120),
                                                   QStringLiteral("请填写个人简介，该介绍会作为新进导师推荐显示（200字以内）"),
                                                   14, panel_);
            textView_->setObjectName(QStringLiteral("introduction"));
            buttonStrip_ = new QWidget(this);
            buttonStrip_->setStyleSheet(QStringLiteral("background:white;"));
        }
        button_ = new QPushButton(QStringLiteral("确认"), this);
        button_->setObjectName(QStringLiteral("ensureButton"));
        button_->setStyleSheet(kConfirmStyle);
        // A press must not take the focus from the introduction: that would close the keyboard
        // under the finger, the list would grow and move the button away before the release.
        button_->setFocusPolicy(Qt::NoFocus);
    }

    [[nodiscard]] QX_PlaceholderTextView *textView() const { return textView_; }
    [[nodiscard]] QPushButton *button() const { return button_; }

protected:
    void resizeEvent(QResizeEvent *) override {
        const int w = width();
        const int h = height();
        if (tutor_) {
            panel_->setGeometry(0, 10, w, h - 70);
            strip_->setGeometry(0, 0, w, 30);
            title_->setGeometry(10, 0, w - 20, 20);
            textView_->setGeometry(8, 40, w - 20, h - 120);
            buttonStrip_->setGeometry(0, h - 59, w, 60);
        } else {
            panel_->setGeometry(0, 0, w, h);
        }
        button_->setGeometry(10, tutor_ ? h - 50 : 10, w - 20, 40);
        button_->raise();
    }

private:
    bool tutor_ = false;
    QWidget *panel_ = nullptr;
    QWidget *strip_ = nullptr;
    QLabel *title_ = nullptr;
    QX_PlaceholderTextView *textView_ = nullptr;
    QWidget *buttonStrip_ = nullptr;
    QPushButton *button_ = nullptr;
};

QLabel *editRowLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(14);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kEditRowGrey);
    label->setPalette(pal);
    return label;
}
}  // namespace

QX_FindJobEditMyResumeTableView::QX_FindJobEditMyResumeTableView(const QRect &frame, qint64 editType, QWidget *parent)
    : ScrollView(parent), editTypes_(editType) {
    setGeometry(frame);
    setShowsHorizontalScrollIndicator(false);
    // A tap on the list (its confirm button) leaves the introduction's keyboard up: the press
    // would otherwise give the list the focus.
    setFocusPolicy(Qt::NoFocus);
}

void QX_FindJobEditMyResumeTableView::setMessageWithDatasource(const QX_FindJobEditResumeModel &rows,
                                                               const QList<QX_FindJobEditResumeHeader> &headers) {
    datasource_ = rows;
    headers_ = headers;
    reloadData();
}

void QX_FindJobEditMyResumeTableView::showOrHideSectionActionWith(const IndexPath &path) {
    if (path.section < 0 || path.section > 6) {
        return;
    }
    folded_[path.section] = !folded_[path.section];
    reloadData();
}

bool QX_FindJobEditMyResumeTableView::isSectionFolded(int section) const {
    return section >= 0 && section <= 6 && folded_[section];
}

void QX_FindJobEditMyResumeTableView::setConfirmEnabled(bool enabled) {
    confirmEnabled_ = enabled;
    if (auto *button = findChild<QPushButton *>(QStringLiteral("ensureButton"))) {
        button->setEnabled(enabled);
    }
}

QString QX_FindJobEditMyResumeTableView::getFooterTextViewText() const {
    return textView_ ? textView_->text() : QString();
}

int QX_FindJobEditMyResumeTableView::footerSection() const {
    switch (editTypes_) {
    case 1:
    case 2:
        return 3;
    case 3:
        return 6;
    default:
        return -1;
    }
}

void QX_FindJobEditMyResumeTableView::scrollToEnd() {
    setContentOffset(maximumContentOffset());
}

void QX_FindJobEditMyResumeTableView::resizeEvent(QResizeEvent *event) {
    ScrollView::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) {
        fitContent();
    }
}

void QX_FindJobEditMyResumeTableView::fitContent() {
    if (!content_) {
        return;
    }
    const QSize size(width(), content_->sizeHint().height());
    content_->setGeometry(QRect(QPoint(0, 0), size));
    setContentSize(size);
}

void QX_FindJobEditMyResumeTableView::findJobAddressButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    if (auto *delegate = editDelegate_.get()) {
        delegate->findJobEditMyResumeNameWithOldNameString(datasource_.name);
    }
}

void QX_FindJobEditMyResumeTableView::findJobKindTypeButton(QX_FieldButton *button) {
    Q_UNUSED(button)
    if (auto *delegate = editDelegate_.get()) {
        delegate->findJobEditMyResumeSexWithOldSexString(datasource_.sex);
    }
}

void QX_FindJobEditMyResumeTableView::dismissInputKeyBoard() {
    if (textView_ && textView_->hasFocus()) {
        Keyboard::shared().dismiss();
    }
}

void QX_FindJobEditMyResumeTableView::reloadData() {
    if (textView_) {
        introduction_ = textView_->text();
    }
    const QPoint scroll = contentOffset();
    // The rows are made anew: the old block goes at once, as a list's old rows would.
    delete content_;
    auto *content = new QWidget(contentView());
    content->setObjectName(QStringLiteral("resumeRows"));
    content->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *nameSex = new QX_FindJobAllKindView(QRect(0, 0, width(), 2 * kEditRowHeight),
                                              {QStringLiteral("姓名"), QStringLiteral("性别")},
                                              {datasource_.name, datasource_.sex}, content);
    nameSex->setObjectName(QStringLiteral("nameSexRows"));
    nameSex->setFixedHeight(2 * kEditRowHeight);
    nameSex->setDelegate(this);
    layout->addWidget(nameSex);

    for (int section = 0; section < headers_.size(); ++section) {
        layout->addSpacing(10);
        layout->addWidget(headerView(section, content));
        if (!isSectionFolded(section)) {
            const QList<QX_FindJobEditResumeRow> rows = datasource_.sections.value(headers_.at(section).title);
            for (int row = 0; row < rows.size(); ++row) {
                layout->addWidget(rowView(section, row, rows.at(row), content));
            }
        }
        if (section == footerSection()) {
            layout->addWidget(footerView(content));
        }
    }
    layout->addStretch();
    content_ = content;
    fitContent();
    content->show();
    setContentOffset(QPoint(0, qBound(minimumContentOffset().y(), scroll.y(), maximumContentOffset().y())));
}

QWidget *QX_FindJobEditMyResumeTableView::headerView(int section, QWidget *parent) {
    QPointer<QX_FindJobEditMyResumeTableView> self(this);
    auto *header = new EditResumeHeaderView(
        headers_.at(section), isSectionFolded(section),
        [self, section] {
            if (self && self->editDelegate_.get()) {
                self->editDelegate_.get()->setionttapActionAndIfShowWithCurrentIndexPath({section, 0});
            }
        },
        [self, section] {
            if (self && self->editDelegate_.get()) {
                self->editDelegate_.get()->setiontTapActionAndEditWithCurrentIndexPath({section, 0});
            }
        },
        parent);
    header->setObjectName(QStringLiteral("sectionHeader%1").arg(section));
    return header;
}

QWidget *QX_FindJobEditMyResumeTableView::rowView(int section, int row, const QX_FindJobEditResumeRow &item,
                                                  QWidget *parent) {
    if (item.kind == QX_FindJobEditResumeRow::Kind::Tags) {
        const int height = QX_FindJobMySkillsAndMyHobbyView::getMyPreTCellMyHobbyTypeAndSkillsWithDataArray(item.value);
        auto *tags = new QX_FindJobMySkillsAndMyHobbyView(QRect(0, 0, width(), height), item.value, parent);
        tags->setFixedHeight(height);
        tags->setAutoFillBackground(true);
        const QList<QPointer<QPushButton>> &buttons = tags->tagButtons();
        for (int n = 0; n < buttons.size(); ++n) {
            if (QPushButton *button = buttons.at(n)) {
                button->setStyleSheet(QStringLiteral("QPushButton{background:#%1;color:white;border-radius:5px;border:none;}")
                                          .arg(QX_TypeExchange::getIconRBGColor(n)));
            }
        }
        return tags;
    }
    auto *cell = new QPushButton(parent);
    cell->setObjectName(QStringLiteral("row%1_%2").arg(section).arg(row));
    cell->setFixedHeight(kEditRowHeight);
    cell->setFlat(true);
    cell->setStyleSheet(QStringLiteral("QPushButton{background:white;border:none;border-bottom:1px solid rgb(237,236,243);}"));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(15, 0, 15, 0);
    layout->addWidget(editRowLabel(item.title, cell));
    layout->addStretch();
    layout->addWidget(editRowLabel(item.value, cell));
    if (item.kind == QX_FindJobEditResumeRow::Kind::List) {
        connect(cell, &QPushButton::clicked, this, [this, section, row] { selectRow(section, row); });
    }
    return cell;
}

QWidget *QX_FindJobEditMyResumeTableView::footerView(QWidget *parent) {
    const bool tutor = editTypes_ == 1;
    auto *footer = new EditResumeFooterView(tutor, parent);
    footer->setObjectName(QStringLiteral("resumeFooter"));
    if (tutor) {
        textView_ = footer->textView();
        textView_->setText(introduction_);
        // The keyboard covers the confirm button: its bar is the way to close it.
        auto *bar = new QX_KeyboardInputView(QRect(0, 0, width(), 30), footer);
        bar->setKeyBoardDelegate(this);
        bar->attachToInput(textView_);
    }
    QPushButton *button = footer->button();
    button->setEnabled(confirmEnabled_);
    connect(button, &QPushButton::clicked, this, [this] {
        // One tap ends the editing and confirms.
        Keyboard::shared().dismiss();
        if (auto *delegate = editDelegate_.get()) {
            delegate->ensureButtonActionWithString(getFooterTextViewText());
        }
    });
    return footer;
}

void QX_FindJobEditMyResumeTableView::selectRow(int section, int row) {
    auto *delegate = editDelegate_.get();
    if (!delegate) {
        return;
    }
    const bool college = QX_FindJobServers::isCollegeEditType(editTypes_);
    const int education = college ? 1 : 2;
    const int work = college ? 2 : 3;
    const int honour = college ? 3 : 6;
    if (section == education) {
        delegate->selectedEducationListWithDataArray({section, row});
    } else if (section == work) {
        delegate->selectedWorkListWithDataArray({section, row});
    } else if (section == honour) {
        delegate->selectedHonourListWithDataArray({section, row});
    }
}
