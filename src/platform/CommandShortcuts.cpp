/*
 * Lets the shortcuts of enabled window commands win over the focus widget's own keys. One
 * application-wide filter sees each ShortcutOverride event and checks the key against every
 * enabled action of the widget's window. When it matches, the filter ignores the event and stops
 * it, so Qt runs the shortcut.
 */
#include "platform/CommandShortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool IsWindowCommandKey(const QWidget* widget, const QKeyEvent* key)
{
    const QKeySequence sequence(key->keyCombination());
    const QWidget* window = widget->window();
    // Collects the window's own actions plus those attached to each child widget, such as menus
    // and tool bars.
    QList<QAction*> actions = window->findChildren<QAction*>();
    for (const QWidget* child : window->findChildren<QWidget*>())
        actions += child->actions();
    for (const QAction* action : actions) {
        if (action->isEnabled() && action->shortcuts().contains(sequence))
            return true;
    }
    return false;
}

// Before a key is tried as a shortcut, Qt asks the focus widget whether it
// wants the key itself (ShortcutOverride); the answer is "no" for commands.
class TCommandShortcutFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        if (!IsWindowCommandKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)))
            return false;
        event->ignore();
        // Returning true keeps the widget from accepting the override after the ignore.
        return true;
    }
};

}  // namespace

void GiveCommandShortcutsPriority()
{
    // The QPointer becomes null when the application deletes the filter, so a later application
    // gets a new one.
    static QPointer<TCommandShortcutFilter> installed;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is nothing to filter yet, so the call does nothing.
    if (!app || installed)
        return;
    installed = new TCommandShortcutFilter(app);
    app->installEventFilter(installed);
}
