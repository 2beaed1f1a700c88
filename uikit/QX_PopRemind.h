#pragma once

#include <QString>

class ViewController;

// The question an edit screen asks before leaving with unsaved edits.
class QX_PopRemind final {
public:
    // With `isEditing` set: an alert "提示" / "您是否放弃编辑？" with "取消" (stay) and "确定"
    // (go back, animated). Without: goes back at once.
    static void popRemindWithIsEditing(bool isEditing, ViewController *viewController);
    static void popRemindWithIsEditing(bool isEditing, ViewController *viewController,
                                       const QString &msg);

    QX_PopRemind() = delete;
};
