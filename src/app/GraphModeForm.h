#pragma once
// The service-command window "Сервисные команды": the graph modes of the
// connected instrument as a radio group, the instrument's own mode
// preselected, "Ок" switching the instrument to the chosen one. The main
// window's "Сервисные команды" opens it and afterwards makes the graph
// window follow the mode.
#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QVBoxLayout;
class TCommPortDriver;

// A group of radio buttons with one selected item or none, as the window's
// design has it: an index outside the items is kept within them, and -1 (or
// any lower value) selects none.
class TRadioGroup : public QWidget {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    QStringList Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Selects an item as a click of the user would.
    void ClickItem(int index);

signals:
    // The user clicked an item.
    void Click();

private:
    QGroupBox* box_;
    QVBoxLayout* layout_;
    QButtonGroup* buttons_;
};

class TfrmGraphMode : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSetGModeCode = 71;

    // Commands go to the current device model on `port`.
    explicit TfrmGraphMode(TCommPortDriver& port, QWidget* parent = nullptr);

    // Puts the titles of the model's graph modes into the group and selects
    // the one the instrument reports; the model's ActiveGMode follows the
    // selection, or becomes -1 when the instrument does not answer.
    void FillForm();

    TRadioGroup* RadioGroup1 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    void RadioGroup1Click();
    void OkBtnClick();

private:
    TCommPortDriver& port_;
    // The selected mode, counted from 1: the data byte of both commands.
    unsigned char ModeByte_ = 0;
};
