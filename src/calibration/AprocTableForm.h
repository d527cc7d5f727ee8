#pragma once
// The approximation table editor: reads the instrument's table when it is
// created, lets service staff edit it in four grids (the instrument's table
// in the first, three scratch tables), keep it in files, look at it and
// correct it in the graph editor, and write it back after checking it.
//
// Split into files by concern: AprocTableForm.cpp (the window and its
// grids), AprocTableInstrument.cpp (reading, checking and writing the
// instrument's table), AprocTableFiles.cpp (table files) and
// AprocTableGraph.cpp (the exchange with the graph editor).
#include "calibration/AprocTableValues.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TCommPortDriver;

// Rows received by the last column read, or to be written by the last Apply.
extern std::uint8_t AprocCount;
// Set when a table read fails; the main window's command clears it.
extern bool AprocReadFailed;

// What the editors need of the main window.
struct TAprocLink {
    TCommPortDriver* Port = nullptr;
    // Attaches the main window's receive handler to the port again.
    std::function<void()> AttachReceiveHandler;
    // Asks the instrument for its graph mode: index from 0, or -1.
    std::function<int()> ReadCurrentGMode;
};

// Grid columns: the number, the temperature, the first code, and for a
// two-code instrument the second code and the ratio.
enum TAprocColumnIndex { colNumber = 0, colTemp = 1, colCode = 2, colCode2 = 3, colRatio = 4 };

class TAprocTableForm : public QDialog {
    Q_OBJECT
public:
    TAprocTableForm(QWidget* parent, TAprocLink link);
    ~TAprocTableForm() override;

    // The instrument's table: rows 1..40, in thousandths.
    TAprocColumn AprocTemp{};
    TAprocColumn AprocCode{};
    TAprocColumn AprocCode2{};

    QTabWidget* Tab1 = nullptr;
    std::array<QTableWidget*, 4> StringGrid{};  // StringGrid1..StringGrid4
    QPushButton* BitBtn1 = nullptr;             // "График"
    QPushButton* SaveButton = nullptr;
    QPushButton* LoadButton = nullptr;
    QPushButton* AplayBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QMenu* PopupMenu1 = nullptr;

    QTableWidget* ActiveGrid() const;
    QString Cell(QTableWidget* grid, int row, int column) const;
    void SetCell(QTableWidget* grid, int row, int column, const QString& text);

    void ReadAprocCode(int code, std::uint8_t& count, TAprocColumn& values);
    void SaveAprocCode(int code, const TAprocColumn& values);
    void SetupGrids();
    void ShowTable(int n);
    // The texts of `columns` in rows 1 to 40, a list per row.
    std::vector<QStringList> Cells(QTableWidget* grid, const std::vector<int>& columns) const;
    // Reads the table's rows from `columns` (Values empty when row 1 has an
    // empty cell among the first `endColumns`); a cell that is not a number
    // is shown to the user as ShowBadCell does, and named in Bad.
    TAprocRows ReadRows(QTableWidget* grid, const std::vector<int>& columns, int endColumns);
    // Selects the cell of `column` in the bad cell's row and names it, its
    // column by the header's title, in an error box.
    void ShowBadCell(QTableWidget* grid, int column, const TAprocBadCell& bad);

public slots:
    void AplayBtnClick();
    void SaveButtonClick();
    void LoadButtonClick();
    void BitBtn1Click();
    // A cell's text changed while it is edited; false when the text was
    // refused and the cell emptied.
    bool StringGrid1SetEditText(QTableWidget* grid, int row, int column, const QString& text);
    void StringGrid4RowMoved(QTableWidget* grid);

private:
    void FormCreate();
    void BuildWindow();
    void MoveRow(QTableWidget* grid, int from, int to);
    void ClearRows(QTableWidget* grid);
    // A row of thousandths with all their digits, and for a two-code table
    // the ratio of its codes. A value that is not there leaves its cell
    // empty, and the ratio's too.
    void ShowRow(QTableWidget* grid, int row, std::optional<std::int32_t> temp, std::optional<std::int32_t> code,
                 std::optional<std::int32_t> code2);
    // Table files are kept in Aproc/ of the archive folder.
    QString AprocFolder() const;

    TAprocLink link_;
    bool twoCodes_ = false;
    int tempMin_ = 0;
};
