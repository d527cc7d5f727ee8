#pragma once
// While an object of this class lives, the user's mouse, keyboard and
// window-closing input is dropped application-wide, except in a modal window
// that comes up meanwhile; painting, timers and the serial port go on. A
// long command that processes pending messages uses it so that no second
// command starts in the middle of it.
#include <QObject>

class TUserInputBlock : public QObject {
public:
    TUserInputBlock();
    ~TUserInputBlock() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
