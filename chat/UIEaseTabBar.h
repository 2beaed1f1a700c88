#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include "platform/ui/ScrollView.h"
#include "uikit/QX_KitButton.h"


// The 36-point strip under the emoji keyboard's pages: one 60-point tab per category on a
// scrolling strip, and the blue "发送" button at the right end. A tap on a tab other than the
// selected one selects it and reports the change; a tap on the selected tab does nothing.
class UIEaseTabBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 36;

    UIEaseTabBar(const QRect &frame, const QList<QPixmap> &selectedImages, const QList<QPixmap> &unSelectedImages,
                 QWidget *parent = nullptr);

    [[nodiscard]] int selectedIndex() const { return selectedIndex_; }
    // Only a change of index redraws the tabs.
    void setSelectedIndex(int index);
    [[nodiscard]] int numOfTabs() const { return numOfTabs_; }
    [[nodiscard]] double buttonWidth() const { return buttonWidth_; }
    [[nodiscard]] QList<QX_KitButton *> tabButtons() const { return tabButtons_; }
    [[nodiscard]] QX_KitButton *sendButton() const { return sendButton_; }

    void setSelectedIndexChangedBlock(std::function<void(UIEaseTabBar *)> block) {
        selectedIndexChangedBlock_ = std::move(block);
    }
    void setSendButtonClickedBlock(std::function<void()> block) { sendButtonClickedBlock_ = std::move(block); }

private:
    void tabTapped(int index);

    int selectedIndex_ = -1;
    int numOfTabs_ = 0;
    double buttonWidth_ = 60;
    QList<QPixmap> selectedImages_;
    QList<QPixmap> unSelectedImages_;
    QList<QX_KitButton *> tabButtons_;
    QPointer<ScrollView> scrollView_;
    QPointer<QX_KitButton> sendButton_;
    std::function<void(UIEaseTabBar *)> selectedIndexChangedBlock_;
    std::function<void()> sendButtonClickedBlock_;
};
