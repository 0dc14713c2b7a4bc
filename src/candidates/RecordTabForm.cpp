/*
 * Builds the form in one vertical layout whose last item is the field grid; the list, its command
 * row and the headings are inserted just before that item, so they stand above the fields in the
 * order of the calls. The field makers create an editor, bind it to a column of the data source,
 * place it through add() and record the pair in m_fieldColumns. bound() has to come after them,
 * once the source has its record set: it gives the grid its rows and stars the captions recorded
 * so far.
 */
#include "RecordTabForm.h"

#include "CandidateTables.h"

#include "ActionButton.h"
#include "ClearOnDelete.h"
#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBPopupEdit.h"
#include "MonthValue.h"
#include "DBSpinEdit.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "GridColumn.h"
#include "TBaseTab.h"

#include <QComboBox>
#include <QHeaderView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra::candidates {

namespace {
// Dynamic property in which an editor carries its caption label: add() writes it, captionOf()
// reads it.
const char *const kCaption = "ovraCaption";
}

RecordTabForm::RecordTabForm(TBaseTab *tab, QWidget *parent, widgets::DataSource *source)
    : m_tab(tab), m_parent(parent), m_source(source)
{
    m_layout = new QVBoxLayout(parent);
    m_fields = new QGridLayout;
    m_fields->setHorizontalSpacing(8);
    m_layout->addLayout(m_fields);
}

widgets::DBGrid *RecordTabForm::addList(std::vector<widgets::GridColumn> columns)
{
    auto *grid = new widgets::DBGrid(m_parent);
    m_grid = grid;
    // a few rows stay in sight however long the form below
    grid->setMinimumHeight(grid->verticalHeader()->defaultSectionSize() * 3 + grid->horizontalHeader()->sizeHint().height() + 4);
    // Held back until bound(), since the source may have no record set yet.
    m_columns = std::move(columns);
    // count() - 1 is the index of the field grid, so the list lands above it; the stretch of 1
    // gives it the spare height.
    m_layout->insertWidget(m_layout->count() - 1, grid, 1);

    auto *commands = new QHBoxLayout;
    commands->addWidget(new QLabel(QStringLiteral("序号*"), m_parent));
    m_number = new widgets::DBSpinEdit(m_parent);
    // Shown only: the delete and move commands change 序号 together with the neighbouring rows, and
    // a number typed here could end up on two rows.
    m_number->setReadOnly(true);
    m_number->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_number->setFixedWidth(60);
    m_number->bind(m_source, QStringLiteral("序号"));
    commands->addWidget(m_number);
    commands->addSpacing(16);
    for (widgets::Action *action :
         {m_tab->BaseActionAppend, m_tab->BaseActionDelete, m_tab->BaseActionMoveUp, m_tab->BaseActionMoveDown})
        commands->addWidget(new widgets::ActionButton(action, m_parent));
    commands->addStretch(1);
    m_layout->insertLayout(m_layout->count() - 1, commands);
    return grid;
}

void RecordTabForm::bound()
{
    // "DS<stem>" shows "CDS<stem>"
    const nomination::CandidateTable *table =
        nomination::CandidateTables::bySet(QLatin1Char('C') + m_source->objectName());
    // A form without a list skips this part but still gets its stars below.
    if (m_grid) {
        m_grid->setSource(m_source->dataSet(), m_columns);
        // a few rows asked for: at the window's first size the fields below
        // must be in sight with the list; a taller window gives the list the rest
        if (table && m_source->dataSet())
            m_grid->setPreferredRows(std::min(table->rowLimit, 3));
    }
    // a row cannot be saved without its required columns: their captions say so
    if (table)
        for (const auto &[editor, column] : m_fieldColumns)
            if (QLabel *label = captionOf(editor); label && table->required.contains(column) &&
                                                   !table->unstarred.contains(column) &&
                                                   !label->text().endsWith(QLatin1Char('*')))
                label->setText(label->text() + QLatin1Char('*'));
}

// Does nothing at the start of a row, so a break after a full row, or two breaks in succession,
// leave no empty row.
void RecordTabForm::newRow()
{
    if (m_column != 0) {
        m_column = 0;
        ++m_row;
    }
}

// A pair takes two grid columns, the caption and then the editor. With two pairs per row the first
// field uses columns 0 and 1, the second 2 and 3; m_column then reaches 2 and the third field
// starts the next row.
QLabel *RecordTabForm::add(const QString &caption, QWidget *editor, bool wide)
{
    auto *label = new QLabel(caption, m_parent);
    editor->setProperty(kCaption, QVariant::fromValue<QObject *>(label));
    label->setBuddy(editor);
    // A wide field closes a row already begun, then takes two full rows, the caption above the
    // editor.
    if (wide) {
        newRow();
        label->setWordWrap(true);
        m_fields->addWidget(label, m_row++, 0, 1, m_pairs * 2);
        m_fields->addWidget(editor, m_row++, 0, 1, m_pairs * 2);
        return label;
    }
    m_fields->addWidget(label, m_row, m_column * 2, Qt::AlignRight | Qt::AlignVCenter);
    m_fields->addWidget(editor, m_row, m_column * 2 + 1);
    m_fields->setColumnStretch(m_column * 2 + 1, 1);
    // The test is for equality, so lower the number of pairs only at the start of a row; otherwise
    // m_column is already past it and the row never ends.
    if (++m_column == m_pairs)
        newRow();
    return label;
}

void RecordTabForm::note(const QString &text)
{
    newRow();
    auto *label = new QLabel(text, m_parent);
    label->setWordWrap(true);
    m_fields->addWidget(label, m_row++, 0, 1, m_pairs * 2);
}

QLabel *RecordTabForm::heading(const QString &text, bool bold)
{
    auto *label = new QLabel(text, m_parent);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // Goes above the field grid, not into it; for a line between fields there is note().
    m_layout->insertWidget(m_layout->count() - 1, label);
    return label;
}

widgets::DBTextEdit *RecordTabForm::text(const QString &caption, const QString &field, bool wide)
{
    auto *edit = new widgets::DBTextEdit(m_parent);
    edit->bind(m_source, field);
    add(caption, edit, wide);
    m_fieldColumns.push_back({edit, field});
    return edit;
}

widgets::DBComboBox *RecordTabForm::list(const QString &caption, const QString &field, const QStringList &items,
                                         bool editable)
{
    auto *box = new widgets::DBComboBox(m_parent);
    box->setEditable(editable);
    box->addItems(items);
    box->setMaxVisibleItems(15);
    box->bind(m_source, field);
    add(caption, box);
    m_fieldColumns.push_back({box, field});
    return box;
}

widgets::DBComboBox *RecordTabForm::years(const QString &caption, const QString &field)
{
    widgets::DBComboBox *box = list(caption, field, {}, true);
    // Tag 1 marks the box for TBaseTab::bindDataSets(), which adds the years; until then its list
    // is empty.
    box->setProperty("tag", 1);
    return box;
}

widgets::DBLookupComboBox *RecordTabForm::lookup(const QString &caption, const QString &field, db::RecordSet *list,
                                                 const QString &shown)
{
    auto *box = new widgets::DBLookupComboBox(m_parent);
    box->setListSource(list, QStringLiteral("ID"), {shown});
    box->setMaxVisibleItems(15);
    box->bind(m_source, field);
    ClearOnDelete::install(box);
    add(caption, box);
    m_fieldColumns.push_back({box, field});
    return box;
}

widgets::DBPopupEdit *RecordTabForm::month(const QString &caption, const QString &field, bool untilNow)
{
    auto *edit = new widgets::DBPopupEdit(m_parent);
    // MonthPopupEditPropertiesPopup() reads this tag and passes it to the picker, while the parser
    // below captures the same flag, so picking and typing agree on whether 至今 is allowed.
    if (untilNow)
        edit->setProperty("tag", 1);
    edit->bind(m_source, field);
    // Copied to a local so that the lambda holds the tab and not this form, which may then be gone
    // when the popup opens; the tab must still exist.
    TBaseTab *tab = m_tab;
    edit->setOnPopup([tab](widgets::DBPopupEdit *f) { tab->MonthPopupEditPropertiesPopup(f); });
    // Typing 2001-03 gives 2001.3; 2001.13 gives no value, and the second argument is the text for
    // that refusal.
    edit->setTextParser([untilNow](const QString &typed) { return MonthValue::parse(typed, untilNow); },
                        MonthValue::typingRefusal(untilNow));
    add(caption, edit);
    m_fieldColumns.push_back({edit, field});
    return edit;
}

widgets::DBMemo *RecordTabForm::memo(const QString &caption, const QString &field, int maxLength)
{
    auto *memo = new widgets::DBMemo(m_parent);
    memo->setMaxLength(maxLength);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setMinimumHeight(44);
    memo->bind(m_source, field);
    add(caption, memo, true);
    m_fieldColumns.push_back({memo, field});
    return memo;
}

// The tens digit appears from 20 on and the units digit only when it is not zero: 10 gives 第十, 15
// 第十五, 20 第二十, 23 第二十三. `last` must not exceed 100, since 101 would read digits[10], past the ten
// numerals; a `last` below 1 gives an empty list.
QStringList RecordTabForm::ordinals(int last)
{
    static const QString digits = QStringLiteral("〇一二三四五六七八九");
    const QString ten = QStringLiteral("十");
    QStringList list;
    for (int n = 1; n <= last; ++n) {
        QString numeral;
        if (n == 100)
            numeral = QStringLiteral("一百");
        else if (n < 10)
            numeral = digits[n];
        else
            numeral = (n >= 20 ? QString(digits[n / 10]) : QString()) + ten +
                      (n % 10 ? QString(digits[n % 10]) : QString());
        list << QStringLiteral("第") + numeral;
    }
    return list;
}

// Null for a widget that add() did not place: the missing property yields a null pointer, which
// qobject_cast passes through.
QLabel *RecordTabForm::captionOf(QWidget *field)
{
    return qobject_cast<QLabel *>(field->property(kCaption).value<QObject *>());
}

void RecordTabForm::showWhileManual(QComboBox *box, QWidget *field, const QString &marker)
{
    // Looked up once, so `field` must have gone through add() before; otherwise it is shown and
    // hidden without a caption.
    QLabel *caption = captionOf(field);
    auto follow = [box, field, caption, marker] {
        const bool manual = box->currentText() == marker;
        field->setVisible(manual);
        if (caption)
            caption->setVisible(manual);
    };
    // With `field` as the context object the connection ends when the field is destroyed. The
    // direct call afterwards sets the first state, as no signal comes until the text changes.
    QObject::connect(box, &QComboBox::currentTextChanged, field, follow);
    follow();
}

} // namespace ovra::candidates
