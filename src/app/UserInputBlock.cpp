/*
 * Blocks user input across the whole application for as long as a TUserInputBlock exists. The
 * constructor installs an event filter on the application object, which sees events for every
 * object before delivery, and the destructor removes it. The filter swallows mouse, wheel, key,
 * shortcut, context-menu, touch, drop and close events unless they belong to the active modal
 * window. All other events, such as painting and timers, pass through.
 */
#include "app/UserInputBlock.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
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
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// A window that came up modally meanwhile (an instrument's error, say)
// must still be answerable, or the command would wait for it forever.
bool InModalWindow(QObject* watched)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (watched->isWidgetType())
        return static_cast<QWidget*>(watched)->window() == modal;
    // Window-level events arrive at the QWindow, so these are matched against the modal widget's
    // native window.
    return watched->isWindowType() && static_cast<QWindow*>(watched) == modal->windowHandle();
}

} // namespace

TUserInputBlock::TUserInputBlock()
{
    QApplication::instance()->installEventFilter(this);
}

TUserInputBlock::~TUserInputBlock()
{
    QApplication::instance()->removeEventFilter(this);
}

bool TUserInputBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsUserInput(event->type()) || InModalWindow(watched))
        return false;
    // A close event starts out accepted, so swallowing it alone would still let the window close;
    // ignoring it keeps the window open.
    if (event->type() == QEvent::Close)
        event->ignore();
    return true;
}
