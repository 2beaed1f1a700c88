#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_KitButton.h"

class QLabel;

class ClassListButtonDelegate {
public:
    virtual ~ClassListButtonDelegate() = default;
    // A long press on the button at `index` (its tag minus 100).
    virtual void deleteClass(int index) { Q_UNUSED(index) }
};

// One group of a group strip: the group's name over its school on the group's colour.
class ClassListButton final : public QX_KitButton {
    Q_OBJECT
public:
    static constexpr int kTagBase = 100;

    // `bgColor`: six hexadecimal digits without "#".
    ClassListButton(const QRect &frame, const QString &profession, const QString &school, const QString &bgColor,
                    bool isLongerPress, QWidget *parent = nullptr);

    void setDelegate(ClassListButtonDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] QLabel *professionLab() const { return professionLab_; }
    [[nodiscard]] QLabel *schoolLab() const { return schoolLab_; }

private:
    WeakDelegate<ClassListButtonDelegate> delegate_;
    QLabel *professionLab_ = nullptr;
    QLabel *schoolLab_ = nullptr;
    int tag_ = 0;
};
