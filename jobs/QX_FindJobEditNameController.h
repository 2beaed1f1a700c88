#pragma once

#include "core/QX_BaseViewController.h"

#include <memory>

class QLineEdit;
class QX_FindJobServers;

// "编辑姓名": corrects the full name the resume shows. A save goes to the personal record and
// tells the resume editor to reload ("editRefresh").
class QX_FindJobEditNameController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobEditNameController(QWidget *parent = nullptr);
    ~QX_FindJobEditNameController() override;

    void setName(const QString &name) { name_ = name; }
    [[nodiscard]] QString name() const { return name_; }
    [[nodiscard]] QLineEdit *textFileds() const { return textFileds_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void backClick() override;
    void saveButtonAction();

private:
    [[nodiscard]] QX_FindJobServers *servers();

    QString name_;
    QLineEdit *textFileds_ = nullptr;
    std::unique_ptr<QX_FindJobServers> servers_;
};
