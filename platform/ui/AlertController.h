#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// An alert (centred box) or action sheet (bottom sheet) presented modally over the key window
// (over full screen: the screens below stay appeared). Tapping an action dismisses the
// controller, then runs the action's handler. Buttons carry the action titles as their text and
// the object name "alertAction"; the title and message labels are named "alertTitle" and
// "alertMessage".
//
// On screen it holds the keyboard (see Overlay): Escape gives its cancel action (without one, an
// alert's only action or the left one of its two, where a cancel stands), Enter its one default
// action (the cancel where it offers only a destructive one; nothing where it offers several
// choices, which Tab reaches), and the focus goes back where it was once it is gone. A destructive
// action is never Enter's, even with the focus on it (Enter gives the cancel there), and the keys'
// first stop where one is offered is the cancel; Space presses the action the keys reached.
class AlertController final : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };
    enum class ActionStyle { Default, Cancel, Destructive };
    struct Action {
        QString title;
        ActionStyle style = ActionStyle::Default;
        std::function<void()> handler;
        bool enabled = true;
    };

    AlertController(const QString &title, const QString &message, Style style = Style::Alert);
    static AlertController *alertControllerWithTitle(const QString &title, const QString &message,
                                                     Style style = Style::Alert);

    void addAction(const QString &title, ActionStyle style, std::function<void()> handler = {});
    void addAction(const Action &action);
    // Alerts only; `configure` runs at once with the new field (placeholder, echo mode...).
    void addTextField(std::function<void(QLineEdit *field)> configure = {});

    [[nodiscard]] QString alertTitle() const { return title_; }
    [[nodiscard]] QString message() const { return message_; }
    void setMessage(const QString &message);
    [[nodiscard]] Style preferredStyle() const { return style_; }
    [[nodiscard]] QList<Action> actions() const { return actions_; }
    [[nodiscard]] QStringList actionTitles() const;
    [[nodiscard]] QList<QLineEdit *> textFields() const { return fields_; }

    // Same as a tap on the action's button; false when there is no such enabled action.
    bool tapAction(const QString &title);

    // Presents over the top of the key window's controllers for the app, belonging to no screen
    // (nothing without a key window).
    void presentOnKeyWindow();
    // Presents for the screen `view` is part of: it goes when that screen goes (see
    // ViewController::presentFromView).
    void presentFrom(QWidget *view);

    // The actions Escape and Enter give (indexes into actions()), -1 for none.
    [[nodiscard]] int escapeActionIndex() const;
    [[nodiscard]] int enterActionIndex() const;

protected:
    void viewDidLoad() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void trigger(int index);
    void layoutBox();

    QString title_;
    QString message_;
    Style style_;
    QList<Action> actions_;
    QList<QLineEdit *> fields_;
    QList<std::function<void(QLineEdit *)>> fieldConfigs_;
    QWidget *box_ = nullptr;
    bool triggered_ = false;
};
