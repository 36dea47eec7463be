// Draws the program's images: the logo shown at the top of the window
// (600 x 214, transparent background), the 16 x 16 window icon and the
// Windows program icon (sorvanta.ico, several sizes) into ASSETS_FOLDER, and the program's icon for
// the desktop's menus at the usual sizes into
// ICON_THEME_FOLDER/hicolor/{size}x{size}/apps/sorvanta.png.
//   make_program_images ASSETS_FOLDER ICON_THEME_FOLDER
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <iostream>
#include <vector>

namespace {

const QColor ink(0x1F, 0x3A, 0x5F);
const QColor accent(0x3C, 0x9D, 0x6B);

// A sheet of paper with a folded corner and a tick: a document request.
void draw_emblem(QPainter& painter, const QRectF& area) {
    const qreal fold = area.width() * 0.28;
    QPainterPath sheet;
    sheet.moveTo(area.left(), area.top());
    sheet.lineTo(area.right() - fold, area.top());
    sheet.lineTo(area.right(), area.top() + fold);
    sheet.lineTo(area.right(), area.bottom());
    sheet.lineTo(area.left(), area.bottom());
    sheet.closeSubpath();
    QLinearGradient paper(area.topLeft(), area.bottomRight());
    paper.setColorAt(0, QColor(0xF4, 0xF7, 0xFB));
    paper.setColorAt(1, QColor(0xD9, 0xE4, 0xF0));
    painter.setPen(QPen(ink, qMax<qreal>(1.0, area.width() / 24)));
    painter.setBrush(paper);
    painter.drawPath(sheet);

    QPainterPath tick;
    tick.moveTo(area.left() + area.width() * 0.22, area.top() + area.height() * 0.58);
    tick.lineTo(area.left() + area.width() * 0.42, area.top() + area.height() * 0.76);
    tick.lineTo(area.left() + area.width() * 0.80, area.top() + area.height() * 0.36);
    painter.setPen(QPen(accent, qMax<qreal>(1.5, area.width() / 9), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}

QImage logo() {
    QImage image(600, 214, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw_emblem(painter, QRectF(24, 32, 120, 150));

    QFont brand(QStringLiteral("DejaVu Sans"), 54, QFont::Bold);
    painter.setFont(brand);
    painter.setPen(ink);
    painter.drawText(QRectF(170, 30, 420, 90), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("VELTRINO"));
    QFont product(QStringLiteral("DejaVu Sans"), 34);
    painter.setFont(product);
    painter.setPen(accent);
    painter.drawText(QRectF(172, 112, 420, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Sorvanta"));
    return image;
}

// The emblem on a square of size pixels, drawn as on the 16-pixel icon.
QImage icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 16.0;
    draw_emblem(painter, QRectF(2 * unit, 1 * unit, 12 * unit, 14 * unit));
    return image;
}

// The sizes desktops look for in the hicolor icon theme.
constexpr std::array<int, 6> theme_icon_sizes = {16, 32, 48, 64, 128, 256};

bool write_theme_icons(const QString& theme_folder) {
    for (const int size : theme_icon_sizes) {
        const QString folder = theme_folder + QStringLiteral("/hicolor/%1x%1/apps").arg(size);
        if (!QDir().mkpath(folder) ||
            !icon(size).save(folder + QStringLiteral("/sorvanta.png"), "PNG")) {
            return false;
        }
    }
    return true;
}

// The Windows program icon: one ICO file holding the emblem at the sizes
// Explorer, the taskbar and the Start menu use, each stored as PNG (as ICO
// files may since Windows Vista).
constexpr std::array<int, 5> program_icon_sizes = {16, 24, 32, 48, 256};

void append_little_endian(QByteArray& bytes, quint32 value, int size) {
    for (int byte = 0; byte < size; ++byte) {
        bytes.append(static_cast<char>((value >> (8 * byte)) & 0xFF));
    }
}

bool write_program_icon(const QString& path) {
    std::vector<QByteArray> images;
    for (const int size : program_icon_sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!icon(size).save(&buffer, "PNG")) {
            return false;
        }
        images.push_back(png);
    }
    QByteArray file;
    append_little_endian(file, 0, 2);  // reserved
    append_little_endian(file, 1, 2);  // an icon, not a cursor
    append_little_endian(file, images.size(), 2);
    quint32 offset = 6 + 16 * images.size();
    for (std::size_t index = 0; index < images.size(); ++index) {
        const int size = program_icon_sizes[index];
        append_little_endian(file, size == 256 ? 0 : size, 1);  // 0 stands for 256
        append_little_endian(file, size == 256 ? 0 : size, 1);
        append_little_endian(file, 0, 2);   // no palette, reserved
        append_little_endian(file, 1, 2);   // colour planes
        append_little_endian(file, 32, 2);  // bits per pixel
        append_little_endian(file, images[index].size(), 4);
        append_little_endian(file, offset, 4);
        offset += images[index].size();
    }
    for (const QByteArray& png : images) {
        file.append(png);
    }
    QFile output(path);
    return output.open(QIODevice::WriteOnly) && output.write(file) == file.size() && output.flush();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: make_program_images ASSETS_FOLDER ICON_THEME_FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString logo_path = folder + QStringLiteral("/VTO-Logo-V2-transparency.png");
    const QString icon_path = folder + QStringLiteral("/VTO-windows-icon-16x16.ico");
    const QString program_icon_path = folder + QStringLiteral("/sorvanta.ico");
    if (!logo().save(logo_path, "PNG") || !icon(16).save(icon_path, "ICO") ||
        !write_program_icon(program_icon_path)) {
        std::cerr << "make_program_images: cannot write the images into " << argv[1] << "\n";
        return 1;
    }
    if (!write_theme_icons(QString::fromLocal8Bit(argv[2]))) {
        std::cerr << "make_program_images: cannot write the icons into " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
