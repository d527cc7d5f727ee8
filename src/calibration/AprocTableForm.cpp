// The table editor's window: the pages, the grids and their editing.
#include "calibration/AprocTableForm.h"

#include "device/Pirometr.h"
#include "platform/Messages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

// ShowTable(0) shows this many rows, capped at kAprocMaxRows even though the type allows up to
// 255.
std::uint8_t AprocCount = 0;
bool AprocReadFailed = false;

namespace {

// The starting width; SetupGrids widens a two-code window from it.
constexpr int kBaseWidth = 420;

// The width a cell needs to show the widest value of a three-byte table
// value ("-8388.607") without cutting it.
int ValueWidth(const QTableWidget* grid)
{
    // Each side of the cell loses the focus frame margin plus one pixel, and a shown grid line
    // takes one more pixel, showGrid() counting as 0 or 1.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return grid->fontMetrics().horizontalAdvance(QStringLiteral("-8388.607")) + 2 * margin + grid->showGrid();
}

// The grid's in-place editor reports every change of its text, as typing
// goes, so that a character that is not allowed is refused at once.
class TAprocCellDelegate : public QStyledItemDelegate {
public:
    TAprocCellDelegate(TAprocTableForm* form, QTableWidget* grid)
        : QStyledItemDelegate(grid), form_(form), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // textEdited fires only for the user's changes, not for setText or clear, so the check
        // never runs on the code's own changes.
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int row = index.row();
        const int column = index.column();
        // Row and column are captured when the editor is made; rows are passed 1-based, as Cell
        // and SetCell count them.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, editor, row, column](const QString& text) {
            // checking_ is set only for the length of the check, so eventFilter spares a focus
            // loss caused by the refusal box and no other.
            checking_ = editor;
            const bool accepted = form_->StringGrid1SetEditText(grid_, row + 1, column, text);
            checking_ = nullptr;
            // SetCell emptied only the item under the editor; the editor's own text is cleared
            // here.
            if (!accepted)
                editor->clear();
        });
        return editor;
    }

protected:
    // The refusal's message box takes the focus from the editor while the
    // editor's own key handling waits for it. Closing the editor on that
    // focus change would destroy it inside the box's loop, under the code
    // that still works on it; it stays open instead and gets the focus back
    // when the box closes, emptied, for the user to type on.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Returning false without the base filter keeps QStyledItemDelegate from committing and
        // closing the editor on this focus loss.
        if (object == checking_ && event->type() == QEvent::FocusOut)
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TAprocTableForm* form_;
    QTableWidget* grid_;
    // Mutable because the const createEditor's lambda sets it.
    mutable QObject* checking_ = nullptr;  // the editor whose text is being checked
};

}  // namespace

TAprocTableForm::TAprocTableForm(QWidget* parent, TAprocLink link)
    : QDialog(parent), link_(std::move(link))
{
    setObjectName(QStringLiteral("AprocTableForm"));
    // Without an instrument model the form keeps one code and tempMin_ 0.
    if (const TPirometr* model = Pirometr()) {
        twoCodes_ = model->AprocCodeNum == 2;
        tempMin_ = model->Signature.TempMin;
    }
    BuildWindow();
    FormCreate();
}

TAprocTableForm::~TAprocTableForm() = default;

void TAprocTableForm::BuildWindow()
{
    setWindowTitle(QStringLiteral("Таблица апроксимации"));
    auto* root = new QHBoxLayout(this);

    Tab1 = new QTabWidget(this);
    Tab1->setObjectName(QStringLiteral("Tab1"));
    // Every page tab stays in sight: the window is never narrower than
    // the four of them side by side.
    Tab1->setUsesScrollButtons(false);
    const char* const pages[4] = {"Таблица 1", "Таблица 2", "Таблица 3", "Таблица4"};
    for (int g = 0; g < 4; ++g) {
        // One column for now; SetupGrids gives the grid its real columns and items.
        auto* grid = new QTableWidget(kAprocMaxRows, 1, Tab1);
        grid->setObjectName(QStringLiteral("StringGrid%1").arg(g + 1));
        grid->setItemDelegate(new TAprocCellDelegate(this, grid));
        // AnyKeyPressed lets typing over a selected cell open the editor at once.
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // The narrow row header is the handle by which a row is dragged.
        QHeaderView* rows = grid->verticalHeader();
        rows->setSectionsMovable(true);
        rows->setDefaultSectionSize(20);
        rows->setFixedWidth(12);
        // Blank labels keep the 12-pixel header from showing numbers; the number column shows them
        // instead.
        QStringList blank;
        for (int r = 0; r < kAprocMaxRows; ++r)
            blank.append(QString());
        grid->setVerticalHeaderLabels(blank);
        // The header's move is undone at once, with its signals blocked so this handler does not
        // run again, and the cell texts move instead, so row r always stays grid row r-1.
        connect(rows, &QHeaderView::sectionMoved, this, [this, grid](int, int from, int to) {
            {
                const QSignalBlocker block(grid->verticalHeader());
                grid->verticalHeader()->moveSection(to, from);
            }
            MoveRow(grid, from, to);
            // The number column moved with the row, so it is renumbered.
            StringGrid4RowMoved(grid);
        });
        StringGrid[std::size_t(g)] = grid;
        Tab1->addTab(grid, QString::fromUtf8(pages[g]));
    }
    root->addWidget(Tab1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Удалить строку"));
    // Only the first grid, the instrument's table, gets the context menu.
    StringGrid[0]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid[0], &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(StringGrid[0]->viewport()->mapToGlobal(pos)); });

    auto* panel = new QVBoxLayout;
    const auto button = [this, panel](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // No button takes the default on focus, so only Apply, made default below, answers Enter.
        b->setAutoDefault(false);
        panel->addWidget(b);
        return b;
    };
    BitBtn1 = button("BitBtn1", "График");
    SaveButton = button("SaveButton", "Сохранить");
    LoadButton = button("LoadButton", "Загрузить");
    panel->addStretch(1);
    AplayBtn = button("AplayBtn", "Применить");
    AplayBtn->setDefault(true);
    CancelBtn = button("CancelBtn", "Отмена");
    root->addLayout(panel);

    connect(BitBtn1, &QPushButton::clicked, this, &TAprocTableForm::BitBtn1Click);
    connect(SaveButton, &QPushButton::clicked, this, &TAprocTableForm::SaveButtonClick);
    connect(LoadButton, &QPushButton::clicked, this, &TAprocTableForm::LoadButtonClick);
    connect(AplayBtn, &QPushButton::clicked, this, &TAprocTableForm::AplayBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    resize(kBaseWidth, 560);
}

void TAprocTableForm::SetupGrids()
{
    QStringList headers = {QStringLiteral("№"), QStringLiteral("T°C")};
    if (twoCodes_)
        headers << QStringLiteral("Код (0,95 мкм)") << QStringLiteral("Код (1,55 мкм)")
                << QStringLiteral("Код (отношение)");
    else
        headers << QStringLiteral("Код");
    for (int g = 0; g < 4; ++g) {
        QTableWidget* grid = StringGrid[std::size_t(g)];
        grid->setColumnCount(int(headers.size()));
        grid->setHorizontalHeaderLabels(headers);
        std::vector<int> widths;
        if (twoCodes_)
            widths = {30, 60, 80, 80, 100};
        else if (g == 0)
            widths = {30, 96, 101};
        else
            widths = {30, 93, 91};
        // At least as wide as the header text and as a value with all the
        // digits a table value has, in the fonts of this system.
        for (std::size_t c = 0; c < widths.size(); ++c) {
            // The number column only needs its header's width; the others must also fit a full
            // value.
            const int fit = c == colNumber ? 0 : ValueWidth(grid);
            grid->setColumnWidth(int(c), std::max({widths[c], grid->horizontalHeader()->sectionSizeHint(int(c)), fit}));
        }
        for (int r = 0; r < kAprocMaxRows; ++r) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                auto* item = new QTableWidgetItem;
                // The number column is fixed, and the ratio of the
                // instrument's table is computed, never typed.
                if (c == colNumber || (g == 0 && c == colRatio))
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                // Every cell gets an item up front, so Cell reads empty text rather than a missing
                // item in a fresh grid.
                grid->setItem(r, c, item);
            }
        }
        // ClearRows is not needed here; this fills the number column with 1 to 40.
        StringGrid4RowMoved(grid);
    }
    if (twoCodes_)
        resize(std::max(kBaseWidth + 130, StringGrid[0]->horizontalHeader()->length() + 190), height());
}

QTableWidget* TAprocTableForm::ActiveGrid() const
{
    // currentIndex is -1 only with no pages; the first grid is used then.
    const int page = Tab1->currentIndex();
    return StringGrid[std::size_t(page < 0 ? 0 : page)];
}

QString TAprocTableForm::Cell(QTableWidget* grid, int row, int column) const
{
    // Rows are 1-based and columns 0-based; item() gives null outside the grid, so such a cell
    // reads as empty.
    const QTableWidgetItem* item = grid->item(row - 1, column);
    return item ? item->text() : QString();
}

void TAprocTableForm::SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // Cells out of range are ignored, so colRatio on a one-code grid, index 4 of 3 columns, has no
    // effect.
    if (row < 1 || row > kAprocMaxRows || column < 0 || column >= grid->columnCount())
        return;
    QTableWidgetItem* item = grid->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row - 1, column, item);
    }
    item->setText(text);
}

void TAprocTableForm::ClearRows(QTableWidget* grid)
{
    // The number column is emptied too, so callers renumber afterwards.
    for (int r = 1; r <= kAprocMaxRows; ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            SetCell(grid, r, c, QString());
}

void TAprocTableForm::ShowTable(int n)
{
    QTableWidget* grid = StringGrid[0];
    ClearRows(grid);
    StringGrid4RowMoved(grid);
    // For example, AprocCount 45 would still show only 40 rows after the cap below.
    if (n == 0)
        n = AprocCount;
    n = std::min(n, kAprocMaxRows);
    for (int i = 1; i <= n; ++i)
        ShowRow(grid, i, AprocTemp[i], AprocCode[i], AprocCode2[i]);
}

void TAprocTableForm::ShowRow(QTableWidget* grid, int row, std::optional<std::int32_t> temp,
                              std::optional<std::int32_t> code, std::optional<std::int32_t> code2)
{
    const auto text = [](std::optional<std::int32_t> value) {
        return value ? AprocValueText(*value, 10) : QString();
    };
    SetCell(grid, row, colTemp, text(temp));
    SetCell(grid, row, colCode, text(code));
    if (twoCodes_) {
        SetCell(grid, row, colCode2, text(code2));
        // The ratio needs both codes; either one missing leaves it empty.
        SetCell(grid, row, colRatio, code && code2 ? AprocRatioText(*code, *code2) : QString());
    }
}

bool TAprocTableForm::StringGrid1SetEditText(QTableWidget* grid, int row, int column, const QString& text)
{
    // The number column is read-only, so it is accepted unchecked.
    if (row < 1 || column == colNumber)
        return true;
    bool accepted = true;
    if (!AprocCellCharsAllowed(text)) {
        MessageBox(text + " - не является числовым выражением", QStringLiteral("Ошибка"), MsgButtons::OK,
                   MsgIcon::None);
        SetCell(grid, row, column, QString());
        accepted = false;
    }
    // The ratio uses the text being typed, since the item still holds the old text until the
    // editor commits; a refused text counts as empty.
    if (twoCodes_ && (column == colCode || column == colCode2)) {
        const QString typed = accepted ? text : QString();
        const QString code = column == colCode ? typed : Cell(grid, row, colCode);
        const QString code2 = column == colCode2 ? typed : Cell(grid, row, colCode2);
        double a = 0.0;
        double b = 0.0;
        const bool numbers = ReadAprocNumber(code, a) && ReadAprocNumber(code2, b);
        // When either code is not a number, the ratio is emptied rather than left stale.
        SetCell(grid, row, colRatio, numbers ? AprocRatioText(a, b) : QString());
    }
    return accepted;
}

void TAprocTableForm::StringGrid4RowMoved(QTableWidget* grid)
{
    for (int r = 1; r <= kAprocMaxRows; ++r)
        SetCell(grid, r, colNumber, QString::number(r));
}

void TAprocTableForm::MoveRow(QTableWidget* grid, int from, int to)
{
    // from and to are 0-based grid rows, as the header reports them.
    if (from == to || from < 0 || to < 0 || from >= grid->rowCount() || to >= grid->rowCount())
        return;
    QStringList moved;
    for (int c = 0; c < grid->columnCount(); ++c)
        moved.append(Cell(grid, from + 1, c));
    // Moving from 2 to 5: grid rows 2, 3 and 4 take the texts of 3, 4 and 5, then row 5 takes the
    // saved row.
    const int step = from < to ? 1 : -1;
    for (int r = from; r != to; r += step)
        for (int c = 0; c < grid->columnCount(); ++c)
            SetCell(grid, r + 1, c, Cell(grid, r + step + 1, c));
    for (int c = 0; c < grid->columnCount(); ++c)
        SetCell(grid, to + 1, c, moved[c]);
}

std::vector<QStringList> TAprocTableForm::Cells(QTableWidget* grid, const std::vector<int>& columns) const
{
    std::vector<QStringList> cells;
    // All 40 rows are returned, empty ones included, so the reader decides where the table ends.
    for (int r = 1; r <= kAprocMaxRows; ++r) {
        QStringList row;
        for (int c : columns)
            row.append(Cell(grid, r, c));
        cells.push_back(row);
    }
    return cells;
}

TAprocRows TAprocTableForm::ReadRows(QTableWidget* grid, const std::vector<int>& columns, int endColumns)
{
    TAprocRows rows = ReadAprocRows(Cells(grid, columns), endColumns);
    // columns maps Bad.Column back to a grid column: 2 in {colTemp, colCode, colCode2, colRatio}
    // is colCode2.
    if (rows.Bad.Row > 0)
        ShowBadCell(grid, columns[std::size_t(rows.Bad.Column)], rows.Bad);
    return rows;
}

void TAprocTableForm::ShowBadCell(QTableWidget* grid, int column, const TAprocBadCell& bad)
{
    const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
    // The cell is selected before the box opens, so it is in sight while the message shows.
    grid->setCurrentCell(bad.Row - 1, column);
    MessageDlg(AprocBadCellMessage(bad, header ? header->text() : QString()), DlgType::Error, MsgButtons::OK);
}
