/*
 * Lets a check box caption wrap between words. The layout asks heightForWidth for the height at a
 * given width. paintEvent has the style draw the indicator without text, then draws the caption
 * word-wrapped in the area that CaptionRect gets from the style for the current size.
 */
#include "graph/WrapCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <QStringList>
#include <algorithm>

namespace {

constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

TWrapCheckBox::TWrapCheckBox(QWidget* parent) : QCheckBox(parent)
{
    // A plain check box is one line high whatever its width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect TWrapCheckBox::CaptionRect(const QSize& size) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), size);
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
}

QSize TWrapCheckBox::minimumSizeHint() const
{
    // As narrow as the longest word allows; as high as one line.
    int widest = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    const QSize one = QCheckBox::sizeHint();
    // The indicator and its spacing are the one-line hint less the caption's one-line width. The
    // minimum is that plus the widest word, and never more than the unwrapped hint.
    const int indicator = one.width() - fontMetrics().horizontalAdvance(text());
    return QSize(std::min(one.width(), indicator + widest), one.height());
}

int TWrapCheckBox::heightForWidth(int width) const
{
    const QSize one = QCheckBox::sizeHint();
    const QRect caption = CaptionRect(QSize(width, one.height()));
    // The caption is measured wrapped at the caption width in a height that is never reached. The
    // box is then the one-line height plus the extra height the lines take, and never less than
    // one line.
    const int lines = fontMetrics().boundingRect(QRect(0, 0, caption.width(), 1 << 20), kCaptionFlags, text()).height();
    return std::max(one.height(), one.height() - caption.height() + lines);
}

void TWrapCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The text is cleared so the style draws only the indicator and the caption is not drawn
    // twice.
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    painter.drawItemText(CaptionRect(size()), kCaptionFlags, palette(), isEnabled(), text(), QPalette::WindowText);
}

bool TWrapCheckBox::hitButton(const QPoint& pos) const
{
    // The whole rectangle answers a click, not only the style's one-line area.
    return rect().contains(pos);
}
