/*
 * Builds the results area below the options. attention_for turns a record into a level and
 * reasons, and run_results_table fills a standard item model with one row per record, shown
 * through a sorting proxy. run_results_panel keeps the last run's records, the written list's path
 * and the folder, and enables its buttons from those. The level stored on each row's first cell,
 * and the panel's error flag, let rows and message be recoloured on a palette change. Opening goes
 * through the borrowed desktop opener, and saving goes through the borrowed choosers and
 * write_run_report.
 */
#include "window/run_results.hpp"

#include <QCollator>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "window/window_texts.hpp"

namespace sorvanta {
namespace {

QString to_qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The attention level of a row, kept on its first cell.
constexpr int attention_role = Qt::UserRole;
// The number a cell of a number column sorts by; absent for an empty cell.
constexpr int sort_number_role = Qt::UserRole + 1;

// Texts compare as a person reads them: digits as numbers, letters in any
// case alike. The C locale's collation compares code points only, so it
// gives way to English's there.
const QCollator& reading_order() {
    // Built once on first use and shared by every comparison the sorting model makes.
    static const QCollator collator = [] {
        const QLocale system = QLocale::system();
        QCollator made(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

// Sorts the rows by the column's numbers, or by its texts as a person reads
// them; the empty cell of a number column comes first. Column -1 gives the
// run's order back.
class result_order : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Both cells numbered compare as integers, and a lone empty cell is less, so empty cells come
    // first when ascending. Otherwise the reading-order collator decides, so "X42" sorts before
    // "X318".
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const QVariant mine = left.data(sort_number_role);
        const QVariant theirs = right.data(sort_number_role);
        if (mine.isValid() && theirs.isValid()) {
            return mine.toLongLong() < theirs.toLongLong();
        }
        // Exactly one side has a number: true only when the right one does. For example, left
        // empty and right 5 gives true.
        if (mine.isValid() || theirs.isValid()) {
            return theirs.isValid();
        }
        return reading_order().compare(left.data().toString(), right.data().toString()) < 0;
    }
};

// Each cell is made read-only; the view refuses editing as well.
QStandardItem* result_item(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// An absent text becomes an empty cell with no sort number, so it sorts by text.
QStandardItem* text_item(const std::optional<std::string>& text) {
    return result_item(to_qt(printable(text.value_or(""))));
}

// Every number is widened to long long, so lessThan compares all number columns alike.
template <class Number>
QStandardItem* number_item(const std::optional<Number>& number) {
    // An empty cell carries no sort_number_role, which puts it before every numbered cell.
    if (!number) {
        return result_item(QString());
    }
    const auto value = static_cast<long long>(*number);
    QStandardItem* item = result_item(QString::number(value));
    item->setData(value, sort_number_role);
    // Numbers are right-aligned so their digits line up down the column.
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Shade pairs that colour_for chooses between with the window's light or dark appearance.
constexpr appearance_colour problem_colours{"#F8D7DA", "#6B2A30"};
constexpr appearance_colour notice_colours{"#FFF3CD", "#5E4B16"};

// The colours of the message line telling of a failure.
constexpr appearance_colour error_text_colours{"#B3261E", "#FF8A80"};

// What the row's tooltip says: why it needs attention, and why an organizer
// that was read is not in the list.
QString row_tooltip(const organizer_record& record, const record_attention& attention) {
    // Starts from the attention reasons and adds why an organizer that was not exported is
    // missing. The lines are joined by newlines, so the tooltip is empty when nothing needs
    // saying.
    std::vector<std::string> lines = attention.reasons;
    if (record.outcome == organizer_outcome::not_exported && !record.error.empty()) {
        lines.push_back("Not exported: " + record.error);
    }
    std::string tooltip;
    for (const auto& line : lines) {
        tooltip += (tooltip.empty() ? "" : "\n") + printable(line);
    }
    return to_qt(tooltip);
}

// Buttons start disabled until enable_buttons finds something for them to act on.
QPushButton* results_button(const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setEnabled(false);
    return button;
}

}  // namespace

// Each cause appends its reason in a fixed order, and std::max keeps the highest level met,
// relying on the enum order none, notice, problem. For example, a damaged exported organizer
// without an e-mail gets two reasons and the level problem.
record_attention attention_for(const organizer_record& record) {
    record_attention attention;
    const auto note = [&attention](attention_level level, std::string reason) {
        attention.level = std::max(attention.level, level);
        attention.reasons.push_back(std::move(reason));
    };
    if (record.outcome == organizer_outcome::failed) {
        note(attention_level::problem, "Failed: " + record.error);
    }
    if (record.damaged()) {
        note(attention_level::problem, "Damaged: " + record.damage);
    }
    // Only exported and no_documents records were read for the list, so the unread-text and
    // no-recognised-page notices apply to them alone.
    const bool read_for_the_list = record.outcome == organizer_outcome::exported ||
                                   record.outcome == organizer_outcome::no_documents;
    if (read_for_the_list && record.has_unread_text()) {
        note(attention_level::notice, window_texts::attention_unread_text);
    }
    if (record.outcome == organizer_outcome::skipped_no_year) {
        note(attention_level::notice, window_texts::attention_no_year);
    }
    if (read_for_the_list && record.recognised_pages == 0) {
        note(attention_level::notice, window_texts::attention_no_recognised_page);
    }
    // The taxpayer name and e-mail checks matter only for organizers whose documents reached the
    // list.
    if (record.outcome == organizer_outcome::exported && record.without_taxpayer_name) {
        note(attention_level::notice, window_texts::attention_no_taxpayer_name);
    }
    if (record.outcome == organizer_outcome::exported && record.without_taxpayer_email) {
        note(attention_level::notice, window_texts::attention_no_taxpayer_email);
    }
    return attention;
}

run_results_table::run_results_table(QWidget* parent)
    : QTableView(parent), rows_(new QStandardItemModel(0, 8, this)) {
    rows_->setHorizontalHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Outcome"),
                                      QStringLiteral("Year"), QStringLiteral("Client Number"),
                                      QStringLiteral("Pages"), QStringLiteral("Recognised Pages"),
                                      QStringLiteral("Documents"), QStringLiteral("Problem")});
    auto* order = new result_order(this);
    order->setSourceModel(rows_);
    setModel(order);
    verticalHeader()->setVisible(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true);
    // A clearable indicator starting at column -1 keeps run order at first; a third header click
    // clears it and restores the proxy's source order.
    horizontalHeader()->setSortIndicatorClearable(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabled after the indicator is set to -1, so enabling sorts nothing and rows start in run
    // order.
    setSortingEnabled(true);
    setMinimumHeight(240);
}

void run_results_table::show_records(const std::vector<organizer_record>& records) {
    // The proxy keeps its sort column, so new rows appear sorted as the user last chose.
    rows_->removeRows(0, rows_->rowCount());
    for (const organizer_record& record : records) {
        const record_attention attention = attention_for(record);
        const QList<QStandardItem*> cells = {
            text_item(record.file_name),   text_item(record.outcome),
            text_item(record.year),        text_item(record.client_number),
            number_item(record.pages),     number_item(record.recognised_pages),
            number_item(record.documents), text_item(record.problem())};
        // Every cell gets the same tooltip, so hovering anywhere on the row explains it.
        const QString tooltip = row_tooltip(record, attention);
        for (QStandardItem* cell : cells) {
            cell->setToolTip(tooltip);
        }
        // The level is stored so colour_rows can recolour later without recomputing attention.
        cells[file_name]->setData(static_cast<int>(attention.level), attention_role);
        if (attention.level != attention_level::none) {
            // Not by colour alone: the icon tells the rows apart without it.
            cells[file_name]->setIcon(style()->standardIcon(
                attention.level == attention_level::problem ? QStyle::SP_MessageBoxCritical
                                                            : QStyle::SP_MessageBoxWarning));
        }
        rows_->appendRow(cells);
    }
    // Colours are applied once every row is in the model, then columns fit their contents.
    colour_rows();
    resizeColumnsToContents();
}

// Reads each row's level back from its first cell. A default brush on rows without attention
// clears any background left by earlier colouring.
void run_results_table::colour_rows() {
    for (int row = 0; row < rows_->rowCount(); ++row) {
        const auto level =
            static_cast<attention_level>(rows_->item(row, file_name)->data(attention_role).toInt());
        QBrush background;
        if (level != attention_level::none) {
            const appearance_colour& colours =
                level == attention_level::problem ? problem_colours : notice_colours;
            // colour_for picks the shade from this table's current palette.
            background = QBrush(QColor(colour_for(colours, *this)));
        }
        for (int column = 0; column < rows_->columnCount(); ++column) {
            rows_->item(row, column)->setBackground(background);
        }
    }
}

// The row shades were picked from the old palette, so a palette change, such as a switch between
// light and dark, recolours them.
void run_results_table::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        colour_rows();
    }
    QTableView::changeEvent(event);
}

run_results_panel::run_results_panel(file_choosers& choosers, desktop_opener& opener,
                                     QWidget* parent)
    : QWidget(parent), choosers_(choosers), opener_(opener) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Hidden until show_report, so the empty table takes no space before a run ends.
    table = new run_results_table(this);
    table->setVisible(false);  // until a run has ended
    column->addWidget(table);

    auto* buttons = new QHBoxLayout();
    button_open_list = results_button("Open list", this);
    button_open_folder = results_button("Open folder", this);
    button_save_report = results_button("Save report\u2026", this);
    for (QPushButton* button : {button_open_list, button_open_folder, button_save_report}) {
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    message = new wrapping_label(QString(), 700, this);
    message->setVisible(false);
    column->addWidget(message, 0, Qt::AlignLeft);

    table->setToolTip(to_qt(window_texts::results_table_tooltip));
    button_open_list->setToolTip(to_qt(window_texts::open_list_tooltip));
    button_open_folder->setToolTip(to_qt(window_texts::open_folder_tooltip));
    button_save_report->setToolTip(to_qt(window_texts::save_report_tooltip));

    // Tying each lambda to the panel as its context disconnects it when the panel is destroyed.
    connect(button_open_list, &QPushButton::clicked, this, [this] { open_list(); });
    connect(button_open_folder, &QPushButton::clicked, this, [this] { open_folder(); });
    connect(button_save_report, &QPushButton::clicked, this, [this] { save_report(); });
}

void run_results_panel::set_folder(std::optional<std::string> folder) {
    folder_ = std::move(folder);
    enable_buttons();
}

// Empties the table as well as hiding it, and hides the message, so nothing from the previous run
// survives.
void run_results_panel::clear() {
    records_.clear();
    written_output_.reset();
    table->show_records({});
    table->setVisible(false);
    show_message("", false);
    enable_buttons();
}

// The panel keeps its own copy for Save report, and the table reads it by reference.
void run_results_panel::show_report(std::vector<organizer_record> records) {
    records_ = std::move(records);
    table->show_records(records_);
    table->setVisible(true);
    // Each run's results are read from their first column.
    table->horizontalScrollBar()->setValue(0);
    enable_buttons();
}

void run_results_panel::show_written_output(std::string path) {
    written_output_ = std::move(path);
    enable_buttons();
}

// Open list needs a written list, Open folder a chosen folder, and Save report at least one
// record, so a run with no records leaves saving off.
void run_results_panel::enable_buttons() {
    button_open_list->setEnabled(written_output_.has_value());
    button_open_folder->setEnabled(folder_.has_value());
    button_save_report->setEnabled(!records_.empty());
}

void run_results_panel::open_list() {
    // These methods are public and can be called with no target, so each checks first.
    if (written_output_) {
        open_path(*written_output_);
    }
}

void run_results_panel::open_folder() {
    if (folder_) {
        open_path(*folder_);
    }
}

void run_results_panel::open_path(const std::string& path) {
    std::error_code error;
    // The list or folder may have moved since the run. The error_code form returns false on a
    // failed check, which is then reported as no longer existing.
    if (!std::filesystem::exists(path_from_utf8(path), error)) {
        show_message("Error: " + printable(shown_path(path)) + " no longer exists", true);
        return;
    }
    // Clears an earlier message before trying again.
    show_message("", false);
    // path is captured by value, so the failure callback holds its own copy of the text it names.
    opener_.open(QUrl::fromLocalFile(to_qt(path)), this, [this, path] {
        emit opening_failed(to_qt("No program to open " + printable(shown_path(path)) +
                                  ": open it from the file manager"));
    });
}

void run_results_panel::save_report() {
    // window_texts::suggested_report_name is appended to the chosen folder, or offered alone
    // before a folder is chosen.
    const std::string suggested = folder_.value_or("") + window_texts::suggested_report_name;
    const std::string chosen = choosers_.choose_report_file(this, to_qt(suggested)).toStdString();
    if (chosen.empty()) {
        return;  // cancelled: nothing to tell
    }
    // A failed write shows as an error line instead of escaping into the event loop.
    try {
        write_run_report(std::filesystem::path(chosen), records_);
        show_message("Run report written to " + chosen, false);
    } catch (const std::exception& failure) {
        show_message(std::string("Error: ") + failure.what(), true);
    }
}

// An empty text hides the line. The error flag is kept so the colour can be redone after a palette
// change.
void run_results_panel::show_message(const std::string& text, bool is_error) {
    message->setText(to_qt(printable_lines(text)));
    message->setVisible(!text.empty());
    message_is_error_ = is_error;
    apply_message_colour();
}

void run_results_panel::apply_message_colour() {
    // Starts from the panel's palette every time, so a message that is no longer an error loses
    // its error colour.
    QPalette colours = palette();
    if (message_is_error_) {
        colours.setColor(QPalette::WindowText, QColor(colour_for(error_text_colours, *this)));
    }
    message->setPalette(colours);
}

// The error shade was picked from the old palette, so it is redone on a palette change.
void run_results_panel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        apply_message_colour();
    }
    QWidget::changeEvent(event);
}

}  // namespace sorvanta
