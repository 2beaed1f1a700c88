#pragma once

#include "app/QX_BaseViewController.h"
#include "im/QX_EMGroupEntity.h"

#include <functional>

// The circle list "圈子", opened from the address book: type 0 opens a circle's detail (with
// `nomalListShow`, the plain list), type 1 hands the chosen circle back through `selectedBlock`.
// This screen holds its opening values and shows its title; its list is not part of it yet.
class QX_GroupListController final : public QX_BaseViewController {
    Q_OBJECT
public:
    using SelectedBlock = std::function<void(QX_GroupListController *list, const QX_EMGroupEntity &circle)>;

    // initWithGroupListControllerType
    explicit QX_GroupListController(int type, QWidget *parent = nullptr);

    [[nodiscard]] int type() const { return type_; }
    void setNomalListShow(bool show) { nomalListShow_ = show; }
    [[nodiscard]] bool nomalListShow() const { return nomalListShow_; }
    void setSelectedBlock(SelectedBlock block) { selectedBlock_ = std::move(block); }
    [[nodiscard]] const SelectedBlock &selectedBlock() const { return selectedBlock_; }

    void configureNavigation() override;

private:
    int type_ = 0;
    bool nomalListShow_ = false;
    SelectedBlock selectedBlock_;
};
