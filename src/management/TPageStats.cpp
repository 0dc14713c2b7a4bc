/*
 * Shows statistics on the candidates as pairs of chart and table, one pair for each table that
 * CandidateStats returns. The constructor fills the three filter boxes, builds the pairs and only
 * then connects the boxes. A later change of filter computes the tables again and refills the
 * existing pairs by position. The last computed tables are kept in m_tables. Exporting uses what
 * is on the page: the chart views for PNG and PDF, and m_tables for a spreadsheet, which needs a
 * writer set beforehand.
 */
#include "TPageStats.h"

#include "Action.h"
#include "ActionBar.h"
#include "CandidateStats.h"
#include "Dialogs.h"
#include "StatsChart.h"
#include "StatsImageExport.h"
#include "TGlobalData.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra::management {

using shell::TGlobalData;

namespace {

// The flags leave out ItemIsEditable, so a cell can be selected but not changed. Figures are
// aligned right, labels keep the default.
QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// One writer for the whole program, created on first use and empty until setSpreadsheetWriter
// assigns it through this reference.
TPageStats::SpreadsheetWriter &spreadsheetWriter()
{
    static TPageStats::SpreadsheetWriter writer;
    return writer;
}

// The entry for all comes first, so it is selected at the start, and carries 0 as its ID. The IDs
// are stored as qint64, and filter() reads them back as such.
void addChoices(QComboBox *box, const QString &all, const QList<QPair<qint64, QString>> &choices)
{
    box->addItem(all, qint64(0));
    for (const auto &c : choices)
        box->addItem(c.second, c.first);
}

} // namespace

TPageStats::TPageStats(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    db::Connection &connection = TGlobalData::instance()->connection();
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QHBoxLayout;
    CBChannel = new QComboBox(this);
    CBDivision = new QComboBox(this);
    CBComplete = new QComboBox(this);
    addChoices(CBChannel, QStringLiteral("全部渠道"), CandidateStats::channels(connection));
    addChoices(CBDivision, QStringLiteral("全部学部"), CandidateStats::divisions(connection));
    // The enumerators are stored as int and cast back in filter(), so the order of the entries can
    // change without harm to the filter.
    CBComplete->addItem(QStringLiteral("全部"), int(StatsFilter::AnyCompleteness));
    CBComplete->addItem(QStringLiteral("材料齐全"), int(StatsFilter::OnlyComplete));
    CBComplete->addItem(QStringLiteral("材料不齐全"), int(StatsFilter::OnlyIncomplete));
    filters->addWidget(new QLabel(QStringLiteral("提名渠道"), this));
    filters->addWidget(CBChannel);
    filters->addWidget(new QLabel(QStringLiteral("拟提名学部"), this));
    filters->addWidget(CBDivision);
    filters->addWidget(new QLabel(QStringLiteral("材料"), this));
    filters->addWidget(CBComplete);
    filters->addStretch(1);
    layout->addLayout(filters);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *groups = new QVBoxLayout(inner);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);

    m_stats = std::make_unique<CandidateStats>(connection);
    // Needs the filled boxes, because filter() reads their current data.
    m_tables = m_stats->tables(filter());
    for (const StatsTable &t : m_tables) {
        // the chart carries the title, also in what is exported
        auto *box = new QGroupBox(inner);
        auto *row = new QHBoxLayout(box);
        // The key is what table() and chart() search by later.
        Group g{t.key};
        g.view = new QChartView(StatsChart::make(t), box);
        g.view->setRenderHint(QPainter::Antialiasing);
        // room for every bar's label: a grouping of many bars is taller
        const int bars = int(std::min<qsizetype>(t.rows.size(), StatsChart::kMaxBars));
        // Each bar adds 40 pixels to a base of 130, but the view is never lower than 240: 2 bars
        // give 210 and so 240, 5 bars give 330. Rows beyond kMaxBars add no height.
        g.view->setMinimumSize(300, std::max(240, 130 + 40 * bars));
        g.grid = new QTableWidget(0, 3, box);
        g.grid->setHorizontalHeaderLabels({t.column, QStringLiteral("人数"), QStringLiteral("材料齐全")});
        g.grid->verticalHeader()->hide();
        g.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g.grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        // the figures' columns as wide as their titles: no measuring of every row
        const int figures = g.grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("材料齐全")) + 12;
        for (int c : {1, 2}) {
            g.grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
            g.grid->setColumnWidth(c, figures);
        }
        g.grid->setMinimumWidth(220);
        row->addWidget(g.view, 3);
        row->addWidget(g.grid, 2);
        // Keeps a long table from stretching the row beyond the chart's minimum height; the grid
        // scrolls instead.
        g.grid->setMaximumHeight(g.view->minimumHeight());
        groups->addWidget(box);
        // Only the grid is filled, since the view already received its chart above.
        fillGrid(g.grid, t);
        m_groups << g;
    }

    ActionExport = new widgets::Action(QStringLiteral("导出"), QStringLiteral("export"), this, [this] { ActionExportExecute(); });
    layout->addLayout(widgets::ActionBar::create(this, {ActionExport}));

    // Connected last: filling the boxes changes their index too, and showTables would then run
    // before m_stats exists.
    for (QComboBox *box : {CBChannel, CBDivision, CBComplete})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { showTables(); });
    applyCommonLook();
}

// Defined here, where CandidateStats is a complete type, as the unique_ptr needs in order to
// delete it.
TPageStats::~TPageStats() = default;

StatsFilter TPageStats::filter() const
{
    StatsFilter f;
    f.channel = CBChannel->currentData().toLongLong();
    f.division = CBDivision->currentData().toLongLong();
    f.completeness = StatsFilter::Completeness(CBComplete->currentData().toInt());
    return f;
}

// Matches tables to groups by position, so tables() has to return the same groupings in the same
// order for every filter. The second bound keeps a shorter result from being read past its end.
void TPageStats::showTables()
{
    m_tables = m_stats->tables(filter());
    for (qsizetype i = 0; i < m_groups.size() && i < m_tables.size(); ++i)
        fill(m_groups[i], m_tables[i]);
}

void TPageStats::fill(Group &group, const StatsTable &table)
{
    fillGrid(group.grid, table);
    QChart *old = group.view->chart();
    group.view->setChart(StatsChart::make(table));
    // setChart hands the previous chart back to the caller, so it has to be deleted here, and only
    // once the view has let go of it.
    delete old;
}

void TPageStats::fillGrid(QTableWidget *grid, const StatsTable &table)
{
    grid->setRowCount(int(table.rows.size()) + 1);
    int r = 0;
    for (const auto &row : table.rows) {
        grid->setItem(r, 0, cell(row.label, false));
        grid->setItem(r, 1, cell(QString::number(row.count), true));
        grid->setItem(r, 2, cell(QString::number(row.complete), true));
        ++r;
    }
    QFont bold = grid->font();
    bold.setBold(true);
    grid->setItem(r, 0, cell(QStringLiteral("合计"), false));
    grid->setItem(r, 1, cell(QString::number(table.total()), true));
    grid->setItem(r, 2, cell(QString::number(table.totalComplete()), true));
    for (int c = 0; c < 3; ++c)
        grid->item(r, c)->setFont(bold);
}

// An unknown key gives a null pointer, so the caller has to test for it. The grid still belongs to
// its box.
QTableWidget *TPageStats::table(const QString &key) const
{
    for (const Group &g : m_groups)
        if (g.key == key)
            return g.grid;
    return nullptr;
}

QChartView *TPageStats::chart(const QString &key) const
{
    for (const Group &g : m_groups)
        if (g.key == key)
            return g.view;
    return nullptr;
}

// The file's suffix decides the format, not the filter chosen in the dialog. It is lowered first,
// so “a.PDF” is written as PDF. An empty path means that no file was chosen, and nothing happens.
void TPageStats::ActionExportExecute()
{
    const QString path = widgets::Dialogs::saveFileName(
        QStringLiteral("导出统计分析"), QStringLiteral("统计分析.png"),
        QStringLiteral("PNG 图片 (*.png);;PDF 文件 (*.pdf);;Excel 电子表格 (*.xls)"), this, QStringLiteral("png"));
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls")) {
        exportSpreadsheet(path);
        return;
    }
    QList<QWidget *> charts;
    // These are the views on the page itself, so the images show the filter currently set.
    for (const Group &g : m_groups)
        charts << g.view;
    QString error;
    // Stays false for an unknown suffix as well, so that case and a failed writing share the error
    // box below.
    bool written = false;
    if (suffix == QLatin1String("pdf"))
        written = StatsImageExport::writePdf(path, QStringLiteral("统计分析（%1年）").arg(m_stats->electionYear()), charts, &error);
    else if (suffix == QLatin1String("png"))
        written = StatsImageExport::writePng(path, charts, &error);
    else
        error = QStringLiteral("只能导出为 PNG 图片、PDF 文件或 Excel 电子表格（.png、.pdf、.xls）。");
    if (!written) {
        widgets::Dialogs::error(error, this);
        return;
    }
    widgets::Dialogs::information(QStringLiteral("统计图表已导出到“%1”。").arg(path), this);
}

// Replaces the writer for every page of this kind, including those already open, because they all
// share one.
void TPageStats::setSpreadsheetWriter(SpreadsheetWriter writer) { spreadsheetWriter() = std::move(writer); }

// Puts all tables on one sheet, one below the other, with an empty row between them. Tables of 3
// and 1 rows give 6 rows (title, header, 3 rows, total), 1 empty row and 4 rows, 11 in all. The
// counts go in as numbers, not as text like the cells of the grid.
QList<QVariantList> TPageStats::spreadsheetRows(const QList<StatsTable> &tables)
{
    QList<QVariantList> rows;
    for (const StatsTable &t : tables) {
        // Testing the result and not an index puts the empty row before each table but the first.
        if (!rows.isEmpty())
            rows << QVariantList{};
        rows << QVariantList{t.title};
        rows << QVariantList{t.column, QStringLiteral("人数"), QStringLiteral("材料齐全")};
        for (const auto &r : t.rows)
            rows << QVariantList{r.label, r.count, r.complete};
        rows << QVariantList{QStringLiteral("合计"), t.total(), t.totalComplete()};
    }
    return rows;
}

void TPageStats::exportSpreadsheet(const QString &path)
{
    // Calling an empty std::function would throw, so a program without a writer gets a plain
    // message and no file.
    if (!spreadsheetWriter()) {
        widgets::Dialogs::error(QStringLiteral("本程序中没有可用的办公软件，无法导出电子表格。"), this);
        return;
    }
    // an office failure goes to the standard error box through the action
    spreadsheetWriter()(path, spreadsheetRows(m_tables));
    // Reached only if the writer returned without throwing, so a failed export is not reported as
    // done.
    widgets::Dialogs::information(QStringLiteral("统计表已导出到“%1”。").arg(path), this);
}

} // namespace ovra::management
