#pragma once
// A check box whose caption breaks into lines between words when its column
// is narrower than the caption, instead of being cut off. The graph
// window's line panel is narrow and a graph mode's line titles are long
// ("Отношение кодов").
#include <QCheckBox>

class TWrapCheckBox : public QCheckBox {
public:
    explicit TWrapCheckBox(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole box, every caption line included, answers a click.
    bool hitButton(const QPoint& pos) const override;

private:
    // The caption's area in a box of the given size: right of the indicator.
    QRect CaptionRect(const QSize& size) const;
};
