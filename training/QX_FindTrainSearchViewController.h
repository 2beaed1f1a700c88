#pragma once

#include "training/QX_FindTrainRootViewController.h"

#include <QString>

// The course search of one place, narrowed by a keyword and four filters.
class QX_FindTrainSearchViewController final : public QX_FindTrainRootViewController {
    Q_OBJECT
public:
    explicit QX_FindTrainSearchViewController(QWidget *parent = nullptr);

    void setKeyWords(const QString &keyWords) { keyWords_ = keyWords; }
    [[nodiscard]] QString keyWords() const { return keyWords_; }
    void setCityStringName(const QString &name) { cityStringName_ = name; }
    [[nodiscard]] QString cityStringName() const { return cityStringName_; }

private:
    QString keyWords_;
    QString cityStringName_;
};
