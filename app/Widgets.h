// Small widgets of the main window.
#pragma once

#include <QFrame>
#include <QLabel>

// The box that hosts the preview: clips what does not fit, never scrolls,
// and keeps mouse presses to itself so that they do not move the window.
class TScrollBox : public QFrame {
    Q_OBJECT

public:
    using QFrame::QFrame;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
};

// A label that reports clicks and hovering.
class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void Clicked();
    void MouseEnter();
    void MouseLeave();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
};
