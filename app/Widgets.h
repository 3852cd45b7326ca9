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

// A label that reports clicks and hovering. It takes the keyboard focus
// too: Enter, Return and Space click it, and the focus shows as hovering does.
class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLinkLabel(const QString& Text, QWidget* Parent = nullptr);

signals:
    void Clicked();
    void MouseEnter();
    void MouseLeave();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void SetHighlighted(bool Hovered, bool Focused);

    bool FHovered = false;
    bool FFocused = false;
};
