#pragma once
// The value prompt: a small modal dialog that asks for one short text. Its
// own design asks for the name of a base and takes only a value that begins
// with a letter; AskPassword turns it into the password prompt of the
// factory settings, which takes any text.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmGetValue : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 16;

    explicit TfrmGetValue(QWidget* parent = nullptr);

    // The entered text, taken when "ОК" is clicked.
    const QString& Value() const { return Value_; }
    bool PasswordMode = false;

    QLabel* lblValue = nullptr;
    QLineEdit* edtValue = nullptr;
    QPushButton* OkBut = nullptr;
    QPushButton* CancelBut = nullptr;

public slots:
    void OkButClick();
    void CancelButClick();
    // Enter is a click on "ОК", Escape one on "Отмена"; other keys go on to
    // the control that has the focus. Returns whether the key was taken.
    bool FormKeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString Value_;
};

// Asks for the password: the prompt captioned "Пароль", the text shown as
// '*'. On OK `value` receives the text exactly as typed (also an empty one)
// and the result is QDialog::Accepted; otherwise `value` is left as it was
// and the result is QDialog::Rejected.
int AskPassword(QString& value);
