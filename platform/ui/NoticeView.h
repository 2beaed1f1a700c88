#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

// A short text notice without activity indicator, shown at the bottom centre of a view for a
// number of seconds, then hidden (not deleted, unless setDeleteOnHide). It takes no touches.
// Its timer runs on Dispatch::after, so a test with a fixed clock moves it on with
// Clock::advance. Shown notices are found by the test harness (object name "notice").
class NoticeView final : public QWidget {
    Q_OBJECT
public:
    enum class Style {
        Light,  // dark text on a light translucent box
        Dark,   // white text on a dark translucent box
    };

    explicit NoticeView(QWidget *parent = nullptr);

    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    void setStyle(Style style);
    [[nodiscard]] int bottomMargin() const { return bottomMargin_; }
    void setBottomMargin(int margin);

    // Puts the notice into `host` (reparenting it), shows it and hides it after `seconds`. A new
    // call restarts the time.
    void showIn(QWidget *host, double seconds);
    void hideNotice();
    // The visibility query: shown and not yet hidden (independent of the host being on screen).
    [[nodiscard]] bool isShowing() const { return showing_; }
    void setDeleteOnHide(bool deleteOnHide) { deleteOnHide_ = deleteOnHide; }

    // A fresh notice shown in `host` for `seconds`, deleted when it hides.
    static NoticeView *showText(QWidget *host, const QString &text, double seconds,
                                Style style = Style::Light, int bottomMargin = 20);

signals:
    void hidden();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLabel *label_ = nullptr;
    QPointer<QWidget> host_;
    Style style_ = Style::Light;
    int bottomMargin_ = 20;
    quint64 generation_ = 0;
    bool showing_ = false;
    bool deleteOnHide_ = false;
};
