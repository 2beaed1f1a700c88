#pragma once

#include "platform/ui/ScrollView.h"

#include <QColor>
#include <QPointer>

#include <QLabel>
struct QX_CooperateEntity;

// The project page: three white blocks (title, company and release time; cycle, budget and
// telephone; the introduction) on the screen's background. Its content is as high as the
// introduction plus 235 points.
class QX_CooperatePDetailView final : public ScrollView {
    Q_OBJECT
public:
    explicit QX_CooperatePDetailView(const QRect &frame, QWidget *parent = nullptr);

    void cooperatePDetailViewGetDateWithEntity(const QX_CooperateEntity &entity);

    // Helpers both pages build with: a label's frame, text, colour (grey g), left alignment and
    // system font size in one call; a shown label; a view filled with a colour; a white block.
    static void configureLabel(QLabel *label, const QRectF &frame, const QString &text, double grey, int fontSize,
                               bool wrapping = false);
    [[nodiscard]] static QLabel *makeLabel(QWidget *parent);
    static void fill(QWidget *view, const QColor &colour);
    [[nodiscard]] static QWidget *whiteBlock(QWidget *parent);

    [[nodiscard]] QWidget *firstView() const { return firstView_; }
    [[nodiscard]] QWidget *sencondView() const { return sencondView_; }
    [[nodiscard]] QWidget *thirdView() const { return thirdView_; }
    [[nodiscard]] QLabel *projectSubTLabel() const { return projectSubTLabel_; }
    [[nodiscard]] QLabel *projectTitleLabel() const { return projectTitleLabel_; }
    [[nodiscard]] QLabel *projectTimeLabel() const { return projectTimeLabel_; }
    [[nodiscard]] QLabel *projectCLabel() const { return projectCLabel_; }
    [[nodiscard]] QLabel *projectInputLabel() const { return projectInputLabel_; }
    [[nodiscard]] QLabel *projectCTLabel() const { return projectCTLabel_; }
    [[nodiscard]] QLabel *projectDLabel() const { return projectDLabel_; }

private:
    void getLabelsAndView();
    void setFirstViewMessageWithEntity(const QX_CooperateEntity &entity);
    void setSencondViewMessageWithEntity(const QX_CooperateEntity &entity);
    void setThirdViewMessageWithEntity(const QX_CooperateEntity &entity);

    QPointer<QWidget> firstView_;
    QPointer<QWidget> sencondView_;
    QPointer<QWidget> thirdView_;
    QPointer<QLabel> projectSubTLabel_;
    QPointer<QLabel> projectTitleLabel_;
    QPointer<QLabel> projectTimeLabel_;
    QPointer<QLabel> projectCLabel_;
    QPointer<QLabel> projectInputLabel_;
    QPointer<QLabel> projectCTLabel_;
    QPointer<QLabel> projectDSubLabel_;
    QPointer<QLabel> projectLineLabel_;
    QPointer<QLabel> projectDLabel_;
};
