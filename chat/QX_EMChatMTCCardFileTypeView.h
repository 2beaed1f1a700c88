#pragma once

#include "chat/QX_EMBaseView.h"

#include <QPointer>
#include <QLabel>
#include "chat/QX_EMUITapGestureRecognizer.h"
#include "platform/ui/ImageView.h"


// The content of a business card ("card@card": picture, name, line, card number as the card's id
// gives them, QX_BusinessCard; a tap tells the delegate, which opens the id) and of a file (file icon, display name, line, size text and, for a received file, its
// download state; a tap tells the delegate with a recognizer that carries the file's kind).
class QX_EMChatMTCCardFileTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatMTCCardFileTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    // Cards for text bodies, files for file bodies.
    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override;
    void setCardMessageTabCellViewWithMessage(const EMMessagePtr &message);
    void setfileMessageTabCellViewWithMessage(const EMMessagePtr &message);

    // The kind of the shown file name (0 to 8), by the text after its last "." (case counts).
    [[nodiscard]] quint64 getMessageType() const { return fileKindOfName(shownName_); }
    [[nodiscard]] static quint64 fileKindOfName(const QString &name);
    // "%.2fbyte" below 1024 bytes, "%.2fKB" below 1048576, else "%.2fMB".
    [[nodiscard]] static QString fileSizeText(qint64 length);

    [[nodiscard]] ImageView *contentView() const { return contentView_; }
    [[nodiscard]] QLabel *nameLabel() const { return nameLabel_; }
    [[nodiscard]] QLabel *numberLabel() const { return numberLabel_; }
    [[nodiscard]] QWidget *lineLabel() const { return lineLabel_; }
    [[nodiscard]] ImageView *fileStatuse() const { return fileStatuse_; }
    [[nodiscard]] QX_EMUITapGestureRecognizer *fileTap() const { return fileTap_; }

private:
    void messageTapActions(QX_EMUITapGestureRecognizer *recognizer);
    QLabel *makeLabel(const QRectF &frame, double fontSize, const QColor &color, const QString &text);

    QString shownName_;
    QPointer<ImageView> contentView_;
    QPointer<QLabel> nameLabel_;
    QPointer<QLabel> numberLabel_;
    QPointer<QWidget> lineLabel_;
    QPointer<ImageView> fileStatuse_;
    QPointer<QX_EMUITapGestureRecognizer> fileTap_;
};
