/*
 * Gives the preview's box and the link labels their mouse, key and focus handling. A link label
 * clicks on a left-button release inside it or on Enter, Return or Space; hovering and focus both
 * go through SetHighlighted, which signals only when the two together turn the highlight on or
 * off.
 */
#include "app/Widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>

void TScrollBox::mousePressEvent(QMouseEvent* Event) { Event->accept(); }

// Taking the press makes the release come here too.
void TLinkLabel::mousePressEvent(QMouseEvent* Event) { Event->accept(); }

void TLinkLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    // A release after dragging off the label is no click.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit Clicked();
}

TLinkLabel::TLinkLabel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) { setFocusPolicy(Qt::StrongFocus); }

void TLinkLabel::enterEvent(QEnterEvent*) { SetHighlighted(true, FFocused); }

void TLinkLabel::leaveEvent(QEvent*) { SetHighlighted(false, FFocused); }

void TLinkLabel::keyPressEvent(QKeyEvent* Event)
{
    const int key = Event->key();
    // Only the keypad modifier is ignored, so the keypad's Enter clicks while Shift+Space goes on
    // to the label.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        (Event->modifiers() & ~Qt::KeypadModifier) == 0) {
        emit Clicked();
        return;
    }
    QLabel::keyPressEvent(Event);
}

void TLinkLabel::focusInEvent(QFocusEvent* Event)
{
    QLabel::focusInEvent(Event);
    SetHighlighted(FHovered, true);
}

void TLinkLabel::focusOutEvent(QFocusEvent* Event)
{
    QLabel::focusOutEvent(Event);
    SetHighlighted(FHovered, false);
}

// Hovering and the focus look the same; the link stays highlighted while either lasts.
void TLinkLabel::SetHighlighted(bool Hovered, bool Focused)
{
    const bool was = FHovered || FFocused;
    FHovered = Hovered;
    FFocused = Focused;
    if (!was && (Hovered || Focused))
        emit MouseEnter();
    else if (was && !Hovered && !Focused)
        emit MouseLeave();
}
