#include "app/UserInputBlock.h"

#include <QApplication>
#include <QEvent>

TUserInputBlock::TUserInputBlock()
{
    QApplication::instance()->installEventFilter(this);
}

TUserInputBlock::~TUserInputBlock()
{
    QApplication::instance()->removeEventFilter(this);
}

bool TUserInputBlock::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        event->ignore();
        return true;
    default:
        return false;
    }
}
