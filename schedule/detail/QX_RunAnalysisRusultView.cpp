/*
 * Shows four summary figures in two white panels above a table with one row of scores per member.
 * A reply enters through setAnalysValueDataSourceDic, which appends its rows, rewrites the figures
 * and reloads the table. The table then asks for cells and a header, and both place their labels
 * with the same column function, which keeps titles and values aligned. The order student number,
 * name, final, normal and exam score is therefore shared by the header titles, the cell texts and
 * the column indexes.
 */
#include "schedule/detail/QX_RunAnalysisRusultView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QJsonArray>
#include <QLabel>

namespace {
const QString kAnalysisCellId = QStringLiteral("resAnalysisCell");

// Column x and width for the screen width: 学号, 姓名 a quarter each, the three scores a sixth.
QRect analysisColumn(int index, int width, int height) {
    // Integer division rounds down: a width of 375 gives x positions 0, 93, 187, 250 and 312 with
    // widths 93, 93, 62, 62 and 62, so a pixel may stay free between columns or at the right edge.
    // Multiplying before dividing keeps the later positions close to their exact fractions.
    switch (index) {
    case 0:
        return {0, 0, width / 4, height};
    case 1:
        return {width / 4, 0, width / 4, height};
    case 2:
        return {width / 2, 0, width / 6, height};
    case 3:
        return {width * 2 / 3, 0, width / 6, height};
    // Index 4, the last column, is handled here, as is any index outside 0 to 3.
    default:
        return {width * 5 / 6, 0, width / 6, height};
    }
}

QLabel *analysisFigureLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(QX_KitScreen::systemFont(16));
    label->setStyleSheet(QStringLiteral("color: #555555;"));
    return label;
}

// A figure the server sent as a non-blank text, else "0".
QString analysisFigure(const QJsonObject &data, const char *key) {
    // A missing key, a null and a JSON number all fail isString and give "0"; the text "85.5" is
    // returned unchanged.
    const QJsonValue value = data.value(QLatin1String(key));
    return value.isString() && QX_ObjectJudge::isExistWithString(value.toString()) ? value.toString()
                                                                                    : QStringLiteral("0");
}
}  // namespace

QX_RunResAnalysisCell::QX_RunResAnalysisCell(QWidget *parent) : TableViewCell(kAnalysisCellId, Style::Default, parent) {
    setSelectionStyle(SelectionStyle::None);
    // Five labels are created in column order, and the loops below rely on exactly that number.
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(contentView());
        label->setFont(QX_KitScreen::systemFont(15));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: grey;"));
        columns_.append(label);
    }
}

void QX_RunResAnalysisCell::setStudent(const QX_RunAnalysisResEntity &student) {
    // This order decides which column shows which value and has to match the header titles.
    const QStringList texts{student.studentNo, student.realName, student.scoreFinal, student.scoreNormal,
                            student.scoreExam};
    for (int i = 0; i < 5; ++i) {
        columns_.at(i)->setText(texts.at(i));
    }
}

QStringList QX_RunResAnalysisCell::columnTexts() const {
    QStringList out;
    for (QLabel *label : columns_) {
        out.append(label->text());
    }
    return out;
}

void QX_RunResAnalysisCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    for (int i = 0; i < 5; ++i) {
        // The height of 44 equals the table's row height, so the centred text sits in the middle
        // of the row.
        columns_.at(i)->setGeometry(analysisColumn(i, width(), 44));
    }
}

QX_RunAnalysisRusultView::QX_RunAnalysisRusultView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    // Centres a block of about 150 pixels in each half. At a width of 375 a half is 187 and the
    // inset (187 - 150) / 2 = 18; below 300 the difference is negative and qMax keeps the inset at
    // 0.
    const int inset = qMax(0, (w / 2 - 150) / 2);
    auto panel = [this, w](int y) {
        auto *view = new QWidget(this);
        view->setGeometry(0, y, w, 50);
        view->setStyleSheet(QStringLiteral("background: white;"));
        return view;
    };
    QWidget *first = panel(0);
    // Starting at 51 leaves a one pixel gap under the first panel, which ends at 50.
    QWidget *second = panel(51);
    maxLab_ = analysisFigureLabel(QStringLiteral("最高分：--"), first);
    minLab_ = analysisFigureLabel(QStringLiteral("最低分：--"), first);
    averageLab_ = analysisFigureLabel(QStringLiteral("平均分：--"), second);
    sampLab_ = analysisFigureLabel(QStringLiteral("均方差：--"), second);
    maxLab_->setGeometry(inset, 0, w / 2 - inset, 50);
    minLab_->setGeometry(w / 2 + inset, 0, w / 2 - inset, 50);
    averageLab_->setGeometry(inset, 0, w / 2 - inset, 50);
    sampLab_->setGeometry(w / 2 + inset, 0, w / 2 - inset, 50);
    table_ = new TableView(TableView::Style::Plain, this);
    // The second panel ends at 101, so 102 leaves another one pixel gap above the table.
    table_->setGeometry(0, 102, w, frame.height() - 102);
    table_->setRowHeight(44);
    table_->setTableFooterView(new QWidget);
    // cellForRow casts to this cell type without a check, so the id must stay tied to this
    // factory.
    table_->registerCell(kAnalysisCellId, [] { return new QX_RunResAnalysisCell; });
    table_->setDataSource(this);
    table_->setDelegate(this);
}

void QX_RunAnalysisRusultView::setAnalysValueDataSourceDic(const QJsonObject &reply, bool isSystem) {
    dataSourceDic_ = reply;
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    // A missing or wrongly typed "data" or "list" turns into an empty object or array, so the loop
    // adds nothing and the figures below fall back to "0" or dashes.
    for (const QJsonValue &row : data.value(QStringLiteral("list")).toArray()) {
        resArr_.append(QX_RunAnalysisResEntity::fromReply(row.toObject()));
    }
    // Just the four figures depend on the flag; the member rows were added above in either case.
    if (isSystem) {
        maxLab_->setText(QStringLiteral("最高分：--"));
        minLab_->setText(QStringLiteral("最低分：--"));
        averageLab_->setText(QStringLiteral("平均分：--"));
        sampLab_->setText(QStringLiteral("均方差：--"));
    } else {
        maxLab_->setText(QStringLiteral("最高分：%1").arg(analysisFigure(data, "scoreMax")));
        minLab_->setText(QStringLiteral("最低分：%1").arg(analysisFigure(data, "scoreMin")));
        averageLab_->setText(QStringLiteral("平均分：%1").arg(analysisFigure(data, "scoreAvg")));
        sampLab_->setText(QStringLiteral("均方差：%1").arg(analysisFigure(data, "scoreSamp")));
    }
    // Comes last, once the new rows are in the list the table reads from.
    table_->reloadData();
}

int QX_RunAnalysisRusultView::numberOfRows(TableView *tableView, int section) {
    Q_UNUSED(tableView) Q_UNUSED(section)
    return resArr_.size();
}

TableViewCell *QX_RunAnalysisRusultView::cellForRow(TableView *tableView, const IndexPath &path) {
    auto *cell = static_cast<QX_RunResAnalysisCell *>(tableView->dequeueReusableCell(kAnalysisCellId, path));
    // For a row outside the list the cell is returned without new texts.
    if (path.row >= 0 && path.row < resArr_.size()) {
        cell->setStudent(resArr_.at(path.row));
    }
    return cell;
}

double QX_RunAnalysisRusultView::heightForHeader(TableView *tableView, int section) {
    // Must equal the height used in viewForHeader for the header widget and its labels.
    Q_UNUSED(tableView) Q_UNUSED(section)
    return 60;
}

QWidget *QX_RunAnalysisRusultView::viewForHeader(TableView *tableView, int section) {
    Q_UNUSED(section)
    const int w = tableView->width();
    // A new header is built on each call, with the table view as its Qt parent.
    auto *header = new QWidget(tableView);
    header->resize(w, 60);
    header->setStyleSheet(QStringLiteral("background: rgb(167, 203, 253);"));
    const QStringList titles{QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("最终\n成绩"),
                             QStringLiteral("平时\n成绩"), QStringLiteral("考试\n成绩")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *label = new QLabel(titles.at(i), header);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: #555555;"));
        // Uses the table's width, while the cells use their own; the columns line up as long as
        // the two are equal.
        label->setGeometry(analysisColumn(i, w, 60));
    }
    return header;
}
