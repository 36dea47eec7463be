// Two widgets the window needs beyond the toolkit's own: a label that wraps
// long paths at the width it gets and asks the layout for the height of
// every line, and a combo box that leaves the mouse wheel to the page.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace sorvanta {

// A colour of the window in its light appearance and in its dark one.
struct appearance_colour {
    const char* light;
    const char* dark;
};

// Whether the widget is drawn in a dark appearance (its window colour is
// dark).
bool appearance_is_dark(const QWidget& widget);

// The colour's name ("#A8D5A3") for the widget's appearance.
QString colour_for(const appearance_colour& colour, const QWidget& widget);

// Plain text drawn at the left edge, wrapped at word boundaries and, where a
// word (a long path) is wider than the line, anywhere inside it. It is never
// wider than wrap_width, nor than its text needs, nor than the width the
// layout gives it; its height is that of all its lines at that width.
class wrapping_label : public QWidget {
    Q_OBJECT

public:
    wrapping_label(const QString& text, int wrap_width, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    int wrap_width() const { return wrap_width_; }

    // The lines as they are drawn when the label is `width` pixels wide.
    QStringList lines_for_width(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text's widest unbroken line, capped at the wrap width.
    int preferred_width() const;
    int drawn_width(int width) const;

    QString text_;
    int wrap_width_;
};

// A read-only choice that never changes on the mouse wheel while it is
// closed, focused or not: the wheel scrolls the page it sits on, so a user
// scrolling past it does not change the tax software or the layout unseen.
// The open list still scrolls with the wheel; the keys still choose.
class page_wheel_combo_box : public QComboBox {
public:
    explicit page_wheel_combo_box(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace sorvanta
