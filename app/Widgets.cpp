#include "Widgets.h"

#include <QMouseEvent>

void TScrollBox::mousePressEvent(QMouseEvent* Event) { Event->accept(); }

// Taking the press makes the release come here too.
void TLinkLabel::mousePressEvent(QMouseEvent* Event) { Event->accept(); }

void TLinkLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit Clicked();
}

void TLinkLabel::enterEvent(QEnterEvent*) { emit MouseEnter(); }

void TLinkLabel::leaveEvent(QEvent*) { emit MouseLeave(); }
