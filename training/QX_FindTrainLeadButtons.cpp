/*
 * Sets up the shared drop-down bar for the course search and supplies what is particular to it:
 * the frames, the rule for a button's first option, and the merging of late option names. Choices
 * reach the delegate through didChoose.
 */
#include "training/QX_FindTrainLeadButtons.h"

// The list starts one pixel under the button strip: a strip at y 0 with height 40 gives listTop
// 41.
QX_FindTrainLeadButtons::QX_FindTrainLeadButtons(const QRect &viewFrame, const QRect &leadButtonFrame,
                                                 const QList<QStringList> &classesArray,
                                                 const QStringList &buttonTitleArr, QWidget *parent)
    : QX_DropDownButtonsView(
          leadButtonFrame, viewFrame.height(), classesArray, buttonTitleArr,
          Look{.closedFrame = QRect(0, viewFrame.y(), viewFrame.width(), leadButtonFrame.height()),
               .openFrame = viewFrame,
               .listTop = leadButtonFrame.y() + leadButtonFrame.height() + 1,
               .firstTag = 40,
               .cellId = QStringLiteral("leadCell"),
               .roundFramesOut = true,
               .buttonsTakeFocus = false},
          parent) {}

void QX_FindTrainLeadButtons::refreshLeadTableViewWith(const QStringList &options, qint64 index) {
    Q_UNUSED(index)
    showOptions(options);
}

void QX_FindTrainLeadButtons::getValueUpdateDataWith(const QStringList &names, qint64 index) {
    if (names.isEmpty()) {
        return;
    }
    // Keeps only the first option and drops the earlier names. With "不限", "A" in place, the names
    // "B", "B", "不限" give "不限", "B".
    QStringList updated(classes(index).mid(0, 1));
    for (const QString &name : names) {
        if (!updated.contains(name)) {
            updated.append(name);
        }
    }
    replaceClasses(index, updated);
}

// Until a filter's option is chosen, its first option ("不限") is what the button stands for.
bool QX_FindTrainLeadButtons::firstOptionStandsFor(qint64 index, const QString &title) const {
    Q_UNUSED(title)
    return !hasChosen(index);
}

void QX_FindTrainLeadButtons::didChoose(const QStringList &titles) {
    if (QX_FindTrainLeadButtonsDelegate *delegate = delegate_.get()) {
        delegate->leadButtonsClickRequestData(titles);
    }
}
