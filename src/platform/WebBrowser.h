#pragma once
// Opening an address in the user's web browser, the desktop's own way
// (xdg-open), with word back when that did not work. Qt's own opening
// reports success as soon as xdg-open has started, even when xdg-open then
// finds no browser, so a machine without one showed nothing and said nothing.
#include <QObject>
#include <QUrl>
#include <functional>

// Hands `url` to xdg-open and returns at once. `failed` runs later on the
// window thread, at most once, when no browser takes the address: xdg-open
// is not on the PATH, cannot start, or ends with an error within a few
// seconds. A launcher still running after those seconds has handed the
// address on. Nothing runs when `context` is gone by then.
void OpenInWebBrowser(const QUrl& url, QObject* context, std::function<void()> failed);
