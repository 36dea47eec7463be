#include "window/window_widgets.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace sorvanta {

bool appearance_is_dark(const QWidget& widget) {
    return widget.palette().color(QPalette::Window).lightness() < 128;
}

QString colour_for(const appearance_colour& colour, const QWidget& widget) {
    return QString::fromLatin1(appearance_is_dark(widget) ? colour.dark : colour.light);
}
namespace {

// Lays the text out in lines of the given width and calls on_line for each,
// in order, with the line placed below the previous one.
template <class LineAction>
void lay_out_lines(QTextLayout& layout, int width, LineAction on_line) {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        top += line.height();
        on_line(line);
    }
    layout.endLayout();
}

QString displayed(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

}  // namespace

wrapping_label::wrapping_label(const QString& text, int wrap_width, QWidget* parent)
    : QWidget(parent), text_(text), wrap_width_(wrap_width) {
    setMaximumWidth(wrap_width);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void wrapping_label::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
}

QStringList wrapping_label::lines_for_width(int width) const {
    QTextLayout layout(displayed(text_), font());
    QStringList lines;
    lay_out_lines(layout, drawn_width(width), [&](const QTextLine& line) {
        lines.append(text_.mid(line.textStart(), line.textLength()));
    });
    return lines;
}

int wrapping_label::heightForWidth(int width) const {
    QTextLayout layout(displayed(text_), font());
    qreal height = 0;
    lay_out_lines(layout, drawn_width(width),
                  [&](const QTextLine& line) { height = line.y() + line.height(); });
    return std::max(static_cast<int>(std::ceil(height)), fontMetrics().height());
}

// Aligned at the left edge the label gets no more than its preferred width,
// whatever width the layout asks about.
int wrapping_label::drawn_width(int width) const {
    return std::min(width, preferred_width());
}

int wrapping_label::preferred_width() const {
    // Measured by the same layout that draws, unwrapped, so that the text
    // fits this width exactly as drawn.
    QTextLayout layout(displayed(text_), font());
    QTextOption unwrapped;
    unwrapped.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(unwrapped);
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::numeric_limits<int>::max());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return std::clamp(static_cast<int>(std::ceil(widest)) + 1, 1, wrap_width_);
}

QSize wrapping_label::sizeHint() const {
    const int width = preferred_width();
    return {width, heightForWidth(width)};
}

QSize wrapping_label::minimumSizeHint() const {
    const int width = std::min(preferred_width(), fontMetrics().averageCharWidth() * 8);
    return {width, fontMetrics().height()};
}

void wrapping_label::paintEvent(QPaintEvent*) {
    QTextLayout layout(displayed(text_), font());
    lay_out_lines(layout, drawn_width(width()), [](const QTextLine&) {});
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(0, 0));
}

page_wheel_combo_box::page_wheel_combo_box(QWidget* parent) : QComboBox(parent) {
    // The wheel alone must not give it the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void page_wheel_combo_box::wheelEvent(QWheelEvent* event) {
    // A choice kept the focus after it was made; the user scrolling the page
    // past it must not change it. Ignored, the event goes on to the page.
    event->ignore();
}

}  // namespace sorvanta
