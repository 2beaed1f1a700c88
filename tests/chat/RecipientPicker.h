#pragma once

// The recipient picker a chat's 转发 opens (the user book): the finger picks a person's row and
// confirms with "发送".

#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookTableViewCell.h"
#include "messages/QX_UserBookView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

namespace chatpicker {

// In the picker on top of `nav`: a tap on the row of user `userId`, then "发送".
inline void sendTo(NavigationController *nav, const QString &userId) {
    auto *picker = qobject_cast<QX_UserBookController *>(nav->topViewController());
    ASSERT_NE(picker, nullptr);
    QX_UserBookView *book = picker->userBookView();
    IndexPath path{-1, -1};
    for (int s = 0; s < book->sectionDataArray().size(); ++s) {
        const auto rows = book->dataDict().value(book->sectionDataArray().at(s));
        for (int r = 0; r < rows.size(); ++r) {
            if (rows.at(r).userId == userId) {
                path = IndexPath{s, r};
            }
        }
    }
    ASSERT_TRUE(path.isValid());
    book->tableView()->scrollToRow(path, TableView::ScrollPosition::Middle, false);
    ui::processEvents();
    auto *row = qobject_cast<QX_UserBookTableViewCell *>(book->tableView()->cellForRow(path));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(ui::tap(row, QPoint(row->width() / 2, row->height() / 2)));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("发送")));
}

}  // namespace chatpicker
