// The service panel's own layout, for the main window's service mode.
#include "servicepanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A control of a row after its first two columns; `below` stands under it (a caption of two lines).
struct Cell {
    QWidget *control;
    QWidget *below = nullptr;
};

// A check box or button in the first column, the group's button in the second, the rest after them.
// A row without controls separates two sections.
struct Row {
    QWidget *first = nullptr;
    QWidget *second = nullptr;
    QList<Cell> rest;
};

// Room for this many digits and no more, but never less than the style needs.
void fitDigits(QLineEdit *edit, int digits) {
    const int textWidth = edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0')));
    edit->setFixedWidth(std::max(edit->minimumSizeHint().width(), textWidth + 16));
}

} // namespace

void TServicePanel::arrangeForService() {
    // The window beside the shipped controls fits a screen of 1280 x 800 (2560 x 1600 at twice the scale).
    QFont smaller = font();
    smaller.setPixelSize(14);
    setFont(smaller);
    smaller.setBold(true);
    for (QCheckBox *box : {dcb, lcb, nvcb})
        box->setFont(smaller);
    Label5->setWordWrap(true);
    for (QLineEdit *edit : {Edit1, cs, bpe1, bpe2})
        fitDigits(edit, 2);
    fitDigits(cst, 3);
    for (QLineEdit *edit : {Edit2, Edit3})
        fitDigits(edit, 6);
    for (TUpDown *spinner : {UpDown1, UpDown2, UpDown3})
        spinner->setFixedSize(18, cs->sizeHint().height());
    // A picture of any size shows in the place the layout gives it.
    Image1->setFixedSize(137, 41);
    Image1->setScaledContents(true);

    // clang-format off
    const QList<Row> rows = {
        {szt, ph, {{st}, {cbs}, {cs}, {UpDown3}, {Label5}}},
        {szt0, pt, {{st0}, {cst}, {Label9}}},
        {tcb, tb, {{tc}, {Label14, Label15}}},
        {bpck, bpb, {{Label12}, {bpe1}, {UpDown1}, {Label13}, {bpe2}, {UpDown2}}},
        {CheckBox1, sdb, {{dc}}},
        {CheckBox2, crb, {{crc}}},
        {CheckBox3, cdb, {{cdc}}},
        {CheckBox4, msb, {{msc}}},
        {CheckBox5, bb, {{bc}}},
        {CheckBox6, fontb, {{fontc}}},
        {},
        {Button1, nullptr, {{Edit1}, {Label6}, {RadioButton1}, {RadioButton2}, {RadioButton3}}},
        {Open, cut, {}},
        {Button2, nullptr, {{dck}, {Lfck}, {zxck}, {bick}, {dqck}}},
        {nullptr, nullptr, {{Label7}, {Edit2}, {Label8}, {Edit3}}},
        {},
        {dcb, db, {}},
        {lcb, lb, {}},
        {nvcb, nvd, {{nvp}, {bbn}, {Image1}}},
        {CheckBox7, Button3, {}},
    };
    // clang-format on

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    QList<QWidget *> shown;
    const auto add = [&shown](QWidget *control) {
        shown << control;
        return control;
    };
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows[r];
        if (!row.first && row.rest.isEmpty()) {
            grid->setRowMinimumHeight(r, 8);
            continue;
        }
        if (row.first)
            grid->addWidget(add(row.first), r, 0);
        int column = 1;
        if (row.second)
            grid->addWidget(add(row.second), r, column++);
        auto *rest = new QHBoxLayout;
        rest->setSpacing(6);
        for (const Cell &cell : row.rest) {
            if (!cell.below) {
                rest->addWidget(add(cell.control));
                continue;
            }
            auto *pair = new QVBoxLayout;
            pair->setSpacing(0);
            pair->addWidget(add(cell.control));
            pair->addWidget(add(cell.below));
            rest->addLayout(pair);
        }
        rest->addStretch();
        grid->addLayout(rest, r, column, 1, 3 - column);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(int(rows.size()), 1);

    // The focus follows the rows.
    for (int i = 1; i < shown.size(); ++i)
        setTabOrder(shown[i - 1], shown[i]);
    for (QWidget *control : shown)
        control->show();
    show();
}
