#pragma once

#include "jobs/QX_FindJobChooserController.h"

// The industry chooser ("选择行业"): at most three industries; headings (codes below 100) and the
// row 100 cannot be ticked. "完成" posts "refreshIndustryAction" (see QX_FindJobChooserController
// for its object and names) and pops; opened by the job search home, the job intention form and
// the work status editor, each plainly created and given the names chosen so far.
class QX_FindJobChooseIndustryController final : public QX_FindJobChooserController {
    Q_OBJECT
public:
    static inline const QString kNotificationName = QStringLiteral("refreshIndustryAction");

    explicit QX_FindJobChooseIndustryController(QWidget *parent = nullptr);

    // The industry names chosen so far joined by "," (or "不限"); those rows start ticked.
    void setCurrentString(const QString &names) { currentString_ = names; }
    [[nodiscard]] QString currentString() const { return currentString_; }

protected:
    [[nodiscard]] QString chooserTitle() const override;
    [[nodiscard]] QString chooserNotificationName() const override;
    [[nodiscard]] QString chooserLimitText() const override;
    [[nodiscard]] unsigned chooserType() const override;
    [[nodiscard]] QX_FindJobChooserContent chooserContent() override;

private:
    QString currentString_;
};
