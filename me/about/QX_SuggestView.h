#pragma once

#include <QWidget>

class QLineEdit;
class QTextEdit;

// The feedback form: the opinion (100 high), the caption "联系方式" and the contact field. A
// touch outside the two fields, or the contact's return key, ends editing.
class QX_SuggestView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_SuggestView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QTextEdit *suggestTv() const { return suggestTv_; }
    [[nodiscard]] QLineEdit *contactTf() const { return contactTf_; }
    void resignSuggestViewFirstResonder();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QTextEdit *suggestTv_ = nullptr;
    QLineEdit *contactTf_ = nullptr;
};
