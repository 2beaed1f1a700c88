#pragma once

#include "jobs/QX_FindJobChooserController.h"

// The position chooser ("选择职位"): the positions of the industries chosen before, industry after
// industry, at most five. "完成" posts "refreshJobAction" (see QX_FindJobChooserController for its
// object and names) and pops; opened by the job intention form.
class QX_FindJobChooseJobController final : public QX_FindJobChooserController {
    Q_OBJECT
public:
    static inline const QString kNotificationName = QStringLiteral("refreshJobAction");

    explicit QX_FindJobChooseJobController(QWidget *parent = nullptr);

    // The chosen industries' names joined by ","; their positions are offered.
    void setCurrentIString(const QString &names) { currentIString_ = names; }
    [[nodiscard]] QString currentIString() const { return currentIString_; }
    // The position names chosen so far joined by ","; those rows start ticked.
    void setCurrentJString(const QString &names) { currentJString_ = names; }
    [[nodiscard]] QString currentJString() const { return currentJString_; }

protected:
    [[nodiscard]] QString chooserTitle() const override;
    [[nodiscard]] QString chooserNotificationName() const override;
    [[nodiscard]] QString chooserLimitText() const override;
    [[nodiscard]] unsigned chooserType() const override;
    [[nodiscard]] QX_FindJobChooserContent chooserContent() override;

private:
    QString currentIString_;
    QString currentJString_;
};
