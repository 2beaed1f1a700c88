/*
 * Builds the homework form from two stacked white blocks, the name and description above and the
 * file table below, and answers the table as its data source and delegate. homeworkFileArr_ is the
 * list behind the rows: it changes first and the table is reloaded or told afterwards. Taps,
 * swipes and cell callbacks go out through the weak delegate_, and do nothing once it is gone.
 * Typed text is cut to the limits on each change, except while filling_ marks a fill by
 * reloadTableViewDatas. canEditing_, fixed at construction, decides which widgets exist and how a
 * swipe is handled.
 */
#include "schedule/resources/QX_RunCreatHomeworkView.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextInput.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

const QString kCreatHomeworkCellId = QStringLiteral("homeworkCellID");
constexpr int kCreatHomeworkRowHeight = 80;

// Gives the "#rrggbb" form that style sheets take, without alpha: a grey of 0.2 per channel
// becomes "#333333".
QString creatHomeworkColour(const QColor &colour) {
    return colour.name(QColor::HexRgb);
}

// A plain child QWidget paints no background of its own, so the white needs both
// autoFillBackground and the Window colour of the palette.
QWidget *creatHomeworkWhiteBlock(const QRect &frame, QWidget *parent, const QString &name) {
    auto *block = new QWidget(parent);
    block->setObjectName(name);
    block->setGeometry(frame);
    block->setAutoFillBackground(true);
    QPalette white = block->palette();
    white.setColor(QPalette::Window, Qt::white);
    block->setPalette(white);
    return block;
}

QLabel *creatHomeworkCaption(const QString &text, const QRect &frame, const QColor &colour, QWidget *parent) {
    auto *caption = new QLabel(text, parent);
    caption->setGeometry(frame);
    caption->setFont(QX_KitScreen::systemFont(16));
    caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(creatHomeworkColour(colour)));
    return caption;
}

}  // namespace

QX_RunCreatHomeworkView::QX_RunCreatHomeworkView(const QRect &frame, bool canEditing, QWidget *parent)
    : QWidget(parent), canEditing_(canEditing) {
    setGeometry(frame);
    setupPublishHomeWorkViews();
}

// Called once, from the constructor, since it creates every child widget. Sizes come from the
// screen, not from the frame passed in. On a 375 x 667 screen the upper block is 375 / 3 + 41 =
// 166 high, the lower one starts at 176 and is 667 - 125 - 121 = 421 high, so it ends at 597, 70
// above the screen's bottom.
void QX_RunCreatHomeworkView::setupPublishHomeWorkViews() {
    const QSize screen = QX_KitScreen::size();
    const double w = screen.width();
    const double h = screen.height();
    const QColor grey02 = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
    const QColor darkGrey = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);

    QWidget *upper = creatHomeworkWhiteBlock(QX_KitScreen::pixelFrame(QRectF(0, 0, w, w / 3 + 41)), this,
                                             QStringLiteral("homeworkUpperBlock"));
    upperBlock_ = upper;
    creatHomeworkCaption(QStringLiteral("   名       称："), QRect(0, 0, 95, 40), grey02, upper);
    publistHomeworkNameTf_ = new QLineEdit(upper);
    publistHomeworkNameTf_->setObjectName(QStringLiteral("homeworkName"));
    publistHomeworkNameTf_->setGeometry(QX_KitScreen::pixelFrame(QRectF(95, 0, w - 110, 40)));
    publistHomeworkNameTf_->setFont(QX_KitScreen::systemFont(16));
    publistHomeworkNameTf_->setPlaceholderText(QStringLiteral("请输入名称"));
    publistHomeworkNameTf_->setFrame(false);
    publistHomeworkNameTf_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(creatHomeworkColour(grey02)));
    // Connected before any text is set, so server texts pass through this signal too; filling_ is
    // what keeps them from being cut.
    connect(TextInput::of(publistHomeworkNameTf_), &TextInput::textChanged, this, [this] { nameEdited(); });
    connect(publistHomeworkNameTf_, &QLineEdit::returnPressed, this, [this] { publistHomeworkNameTf_->clearFocus(); });

    auto *line = new QWidget(upper);
    nameLine_ = line;
    line->setGeometry(QX_KitScreen::pixelFrame(QRectF(0, 40, w, 1)));
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, QX_KitScreen::rgb(235, 234, 241));
    line->setPalette(linePalette);

    descriptionCaption_ =
        creatHomeworkCaption(QStringLiteral("   作业描述："), QRect(0, 41, 95, 30), darkGrey, upper);
    pulistDiscriptionTextView_ = new QTextEdit(upper);
    pulistDiscriptionTextView_->setObjectName(QStringLiteral("homeworkDescription"));
    pulistDiscriptionTextView_->setGeometry(QX_KitScreen::pixelFrame(QRectF(90, 41, w - 110, w / 3)));
    pulistDiscriptionTextView_->setFont(QX_KitScreen::systemFont(16));
    // Pasted text loses its formatting, so the box holds only plain text, as toPlainText() and
    // setPlainText() elsewhere expect.
    pulistDiscriptionTextView_->setAcceptRichText(false);
    pulistDiscriptionTextView_->setFrameShape(QFrame::NoFrame);
    pulistDiscriptionTextView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pulistDiscriptionTextView_->setStyleSheet(
        QStringLiteral("QTextEdit { color: %1; background: transparent; }").arg(creatHomeworkColour(darkGrey)));
    // Focus changes of the text box reach eventFilter, which shows and hides the placeholder.
    pulistDiscriptionTextView_->installEventFilter(this);
    connect(TextInput::of(pulistDiscriptionTextView_), &TextInput::textChanged, this,
            [this] { descriptionChanged(); });

    // A child of the text box, so it moves along when showWholeName shifts the box.
    placehoderLabel_ = new QLabel(QStringLiteral("请输入描述"), pulistDiscriptionTextView_);
    placehoderLabel_->setObjectName(QStringLiteral("homeworkDescriptionPlaceholder"));
    placehoderLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(5, 0, w - 40, 30)));
    placehoderLabel_->setFont(QX_KitScreen::systemFont(16));
    placehoderLabel_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                        .arg(creatHomeworkColour(QColor::fromRgbF(0.8f, 0.8f, 0.8f))));
    // Clicks on the hint go through to the text box under it; otherwise the label would swallow
    // them and typing could not start there.
    placehoderLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);

    const double lowerTop = w / 3 + 41 + 10;
    const double lowerHeight = h - w / 3 - 121;
    QWidget *lower = creatHomeworkWhiteBlock(QX_KitScreen::pixelFrame(QRectF(0, lowerTop, w, lowerHeight)), this,
                                             QStringLiteral("homeworkLowerBlock"));
    lowerBlock_ = lower;
    homeworkTab_ = new TableView(TableView::Style::Plain, lower);
    homeworkTab_->setObjectName(QStringLiteral("homeworkTab"));
    homeworkTab_->setBackgroundColor(Qt::transparent);
    homeworkTab_->setTableFooterView(new QWidget);
    homeworkTab_->setRowHeight(kCreatHomeworkRowHeight);
    homeworkTab_->setDataSource(this);
    homeworkTab_->setDelegate(this);
    if (canEditing_) {
        // Exists in publish mode only: selectFileButton() returns null in view mode. The table
        // starts at 49 here to leave room for the button, and at 10 in view mode.
        selectFileBtn_ = new QX_KitButton(QRect(5, 10, 80, 29), lower);
        selectFileBtn_->setObjectName(QStringLiteral("selectHomeworkFile"));
        selectFileBtn_->setTitle(QStringLiteral("选择文件"));
        selectFileBtn_->setTitleColor(QX_KitScreen::accentBlue());
        selectFileBtn_->setFont(QX_KitScreen::systemFont(16));
        connect(selectFileBtn_, &QPushButton::clicked, this, [this] { selectHomeworkFile(); });
        homeworkTab_->setGeometry(QX_KitScreen::pixelFrame(QRectF(0, 49, w, lowerHeight - 50)));
    } else {
        // The hidden field stays in use: reloadTableViewDatas puts the title into it and reads it
        // back for the label, which also copies its geometry and font.
        publistHomeworkNameTf_->setEnabled(false);
        // Nobody types here: the name shows whole, wrapped, where the field would be.
        publistHomeworkNameTf_->hide();
        homeworkNameLab_ = new QLabel(upper);
        homeworkNameLab_->setObjectName(QStringLiteral("homeworkNameWhole"));
        homeworkNameLab_->setGeometry(publistHomeworkNameTf_->geometry());
        homeworkNameLab_->setFont(publistHomeworkNameTf_->font());
        homeworkNameLab_->setWordWrap(true);
        homeworkNameLab_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        homeworkNameLab_->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(creatHomeworkColour(grey02)));
        pulistDiscriptionTextView_->setReadOnly(true);
        homeworkTab_->setGeometry(QX_KitScreen::pixelFrame(QRectF(0, 10, w, lowerHeight - 50)));
    }
}

// The name row as tall as the name wrapped in it (at least its 40 points), and what lies below it
// moved down as far.
void QX_RunCreatHomeworkView::showWholeName(const QString &name) {
    // View mode only: homeworkNameLab_ is null in publish mode, so callers check it first.
    homeworkNameLab_->setText(name);
    constexpr int kRow = 40;
    constexpr int kRowPadding = 8;
    const QSizeF text = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
        name, homeworkNameLab_->font(), homeworkNameLab_->width());
    const int row = std::max(kRow, int(std::ceil(text.height())) + 2 * kRowPadding);
    // The separator's current y is the row height in force, so the shift is relative and repeated
    // calls do not add up. Going from 40 to 74 gives 34; a short name afterwards gives 40 - 74 =
    // -34 and moves everything back.
    const int down = row - (nameLine_->y());
    homeworkNameLab_->setGeometry(homeworkNameLab_->x(), 0, homeworkNameLab_->width(), row);
    if (down == 0) {
        return;
    }
    // Only direct neighbours are moved: the table and the placeholder are children of widgets in
    // this list and follow them.
    for (QWidget *below : std::initializer_list<QWidget *>{nameLine_, descriptionCaption_, pulistDiscriptionTextView_,
                                                           lowerBlock_}) {
        below->move(below->x(), below->y() + down);
    }
    upperBlock_->resize(upperBlock_->width(), upperBlock_->height() + down);
    // The lower block moved down by the same amount, so shrinking it keeps its bottom edge where
    // it was. The table inside must shrink equally or its last rows would be clipped by the block.
    lowerBlock_->resize(lowerBlock_->width(), lowerBlock_->height() - down);
    homeworkTab_->resize(homeworkTab_->width(), homeworkTab_->height() - down);
}

// ---- Inputs ------------------------------------------------------------------------------------

void QX_RunCreatHomeworkView::nameEdited() {
    if (!filling_) {
        TextInput::of(publistHomeworkNameTf_)->cutToLength(kNameLimit);
    }
}

void QX_RunCreatHomeworkView::descriptionChanged() {
    if (!filling_) {
        TextInput::of(pulistDiscriptionTextView_)->cutToLength(kDescriptionLimit);
    }
}

bool QX_RunCreatHomeworkView::eventFilter(QObject *watched, QEvent *event) {
    // A disabled or read-only box is skipped, so in view mode focus never brings the placeholder
    // back over an empty description.
    if (watched == pulistDiscriptionTextView_ && pulistDiscriptionTextView_->isEnabled() &&
        !pulistDiscriptionTextView_->isReadOnly()) {
        if (event->type() == QEvent::FocusIn) {
            placehoderLabel_->setVisible(false);
        } else if (event->type() == QEvent::FocusOut) {
            placehoderLabel_->setVisible(pulistDiscriptionTextView_->toPlainText().isEmpty());
        }
    }
    // The event is only observed: passing it to the base class lets the text box still handle its
    // own focus change.
    return QWidget::eventFilter(watched, event);
}

void QX_RunCreatHomeworkView::endEditing() {
    publistHomeworkNameTf_->clearFocus();
    pulistDiscriptionTextView_->clearFocus();
}

void QX_RunCreatHomeworkView::selectHomeworkFile() {
    // Dropping the focus first also lets eventFilter restore the placeholder of an empty
    // description before the sheet opens.
    endEditing();
    RunCreatHomeworkViewDelegate *delegate = delegate_.get();
    // A name of blanks passes: only a name never typed is refused.
    if (publistHomeworkNameTf_->text().isEmpty()) {
        if (delegate) {
            delegate->errMind(QStringLiteral("请先填写作业名称"));
        }
        return;
    }
    // The actions run later, when the view may have been destroyed, so they hold a QPointer and
    // ask delegate_ again at that moment instead of keeping the pointer read above.
    QPointer<QX_RunCreatHomeworkView> self(this);
    AlertController *sheet =
        AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->addAction(QStringLiteral("拍照"), AlertController::ActionStyle::Default, [self] {
        if (self && self->delegate_) {
            self->delegate_->selectPhotowithType(1);
        }
    });
    sheet->addAction(QStringLiteral("照片"), AlertController::ActionStyle::Default, [self] {
        if (self && self->delegate_) {
            self->delegate_->selectPhotowithType(2);
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

// ---- Data --------------------------------------------------------------------------------------

void QX_RunCreatHomeworkView::reloadTableViewDatas(const QVariantMap &data) {
    // Hidden whatever the description holds; in publish mode it returns when the box loses focus
    // while empty.
    placehoderLabel_->setVisible(false);
    // The limits are for typing: what the server holds shows whole.
    filling_ = true;
    publistHomeworkNameTf_->setText(data.value(QStringLiteral("title")).toString());
    if (homeworkNameLab_) {
        showWholeName(publistHomeworkNameTf_->text());
    }
    const QString description = data.value(QStringLiteral("description")).toString();
    // A missing or blank description leaves the box as it is. One with visible text goes in
    // untrimmed, with its leading and trailing blanks.
    if (!description.trimmed().isEmpty()) {
        pulistDiscriptionTextView_->setPlainText(description);
    }
    // Must be cleared again after the last text is set, or the typing limits would stay off.
    filling_ = false;
    // A missing "fileArr" converts to an empty list, so no row is added but the table still
    // reloads.
    reloadHomeworkTableView(data.value(QStringLiteral("fileArr")).value<QList<QX_RunHomeworkFileEntity>>());
}

void QX_RunCreatHomeworkView::reloadHomeworkTableView(const QList<QX_RunHomeworkFileEntity> &files) {
    // Nothing is checked for duplicates: a file passed twice gets two rows, and dropHomeworkFile
    // takes away only the first match.
    homeworkFileArr_.append(files);
    homeworkTab_->reloadData();
}

void QX_RunCreatHomeworkView::dropHomeworkFile(const QX_RunHomeworkFileEntity &file) {
    // Looked up by equality when the removal happens, because rows may have shifted since the
    // delete was asked for. A file no longer listed is ignored.
    const qsizetype row = homeworkFileArr_.indexOf(file);
    if (row < 0) {
        return;
    }
    // The list shrinks before the table is told, so numberOfRows already gives the new count when
    // the table asks during deleteRows.
    homeworkFileArr_.removeAt(row);
    homeworkTab_->deleteRows({IndexPath{0, int(row)}});
}

// clearHomeworkFiles empties the list without touching the table; a caller that adds no files
// afterwards needs this to make the rows disappear.
void QX_RunCreatHomeworkView::reloadRows() {
    homeworkTab_->reloadData();
}

// ---- Rows --------------------------------------------------------------------------------------

int QX_RunCreatHomeworkView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(homeworkFileArr_.size());
}

int QX_RunCreatHomeworkView::heightForRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return kCreatHomeworkRowHeight;
}

TableViewCell *QX_RunCreatHomeworkView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = qobject_cast<QX_RunResourcesCell *>(tableView->dequeueReusableCell(kCreatHomeworkCellId));
    if (!cell) {
        cell = new QX_RunResourcesCell(kCreatHomeworkCellId);
    }
    // A dequeued cell may still carry another file's contents, so it is cleared before the range
    // check; a row outside the list then gets an empty cell.
    cell->celeanSubViews();
    if (path.row < 0 || path.row >= homeworkFileArr_.size()) {
        return cell;
    }
    // A copy on purpose: the upload date set below is for display and must not get into
    // homeworkFileArr_, whose entries are handed to the delegate and compared in dropHomeworkFile.
    QX_RunHomeworkFileEntity file = homeworkFileArr_.at(path.row);
    if (canEditing_) {
        // A file uploaded on this screen has no counts yet, and it was uploaded today.
        cell->browseCountLabel()->hide();
        cell->downloadCountLabel()->hide();
        file.uploadTime = Clock::now().date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    cell->setHomeworkFile(file);
    // Each time a row is built it gets a new record, starting as kNotStarted with a total length
    // of 0. It is shared, so it lives on while anything else still holds it.
    auto session = std::make_shared<QX_MPSessionEntity>();
    session->homework = file;
    session->downLoadPath = QX_RunResourcesCell::escapedAddress(file.filePath);
    cell->setSessionModel(session);
    cell->setDelegate(this);
    cell->downloadBtn()->setVisible(!canEditing_);
    return cell;
}

void QX_RunCreatHomeworkView::didSelectRow(TableView *tableView, const IndexPath &path) {
    tableView->deselectRow(path, true);
    if (delegate_ && path.row >= 0 && path.row < homeworkFileArr_.size()) {
        delegate_->didSelectHomeworkResCellEntity(homeworkFileArr_.at(path.row));
    }
}

// Every row can be swiped in both modes; what the swipe deletes is decided in commitEditingStyle.
bool QX_RunCreatHomeworkView::canEditRow(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    return true;
}

void QX_RunCreatHomeworkView::commitEditingStyle(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    RunCreatHomeworkViewDelegate *delegate = delegate_.get();
    if (!delegate || path.row < 0 || path.row >= homeworkFileArr_.size()) {
        return;
    }
    // Copied rather than referenced, since the delegate may call dropHomeworkFile before
    // returning, which would remove the entry from the list under it.
    const QX_RunHomeworkFileEntity file = homeworkFileArr_.at(path.row);
    if (canEditing_ || isManger_) {
        // The row goes when the screen reports the server delete done (a refusal keeps it).
        delegate->deleteHomeworkFileWithHomeworkEntity(file);
    } else {
        // A member viewing the form: true asks for a notice when there is no downloaded copy. The
        // list is not changed here, so the row stays.
        delegate->_deleteHomeworkFileWithHomeworkEntity(file, true);
    }
}

void QX_RunCreatHomeworkView::recordCountWithFileId(const QString &fileId, const QString &type) {
    if (delegate_) {
        delegate_->resHomeworkFileRecordCountWithFileId(fileId, type);
    }
}

void QX_RunCreatHomeworkView::openDocWithPath(const QString &localPath, const QString &displayName) {
    if (delegate_) {
        delegate_->openDocumentWithPath(localPath, displayName);
    }
}
