/*
 * Builds the contact tab from a table: each entry of kGroups becomes a titled box, and each item
 * in it a label and a text box bound to one column of DSContact. The constructor makes the data
 * source first, then the boxes, and hands over the data sets last, when every box is bound. The
 * text boxes have no members of their own; field() finds one by its column.
 */
#include "TTabContact.h"

#include "BlankRemoval.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "EditorTabRegistration.h"
#include "FieldLink.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ovra::candidates {

static const EditorTabRegistration<TTabContact> registration(20);

namespace {
struct Item {
    const char *caption;
    const char *column;
    bool noBlanks;
};
// Captions may be alike, but columns must differ: the candidate's postcode is kept in 邮政编码, the
// family's in 家庭邮政编码. A column used twice would give two boxes the same object name, and field()
// would return just the first it meets.
const struct {
    const char *title;
    std::initializer_list<Item> items;
} kGroups[] = {
    {"本人信息",
     {{"移动电话*", "移动电话", false},
      {"固定电话*", "固定电话", false},
      {"传真", "传真", false},
      {"电子邮箱*", "电子邮箱", false},
      {"通讯地址*", "通讯地址", false},
      {"邮政编码*", "邮政编码", false}}},
    {"家庭信息", {{"配偶姓名", "配偶姓名", true}, {"家庭地址", "家庭地址", false}, {"邮政编码", "家庭邮政编码", false}}},
    {"其它联系人信息", {{"联系人姓名", "联系人姓名", true}, {"联系电话", "联系人联系方式", false}}},
};
} // namespace

TTabContact::TTabContact(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    FTabCaption = QStringLiteral("联系方式");
    DSContact = new widgets::DataSource(nullptr, this);
    DSContact->setObjectName(QStringLiteral("DSContact"));
    auto *layout = new QVBoxLayout(this);
    for (const auto &group : kGroups) {
        auto *box = new QGroupBox(QString::fromUtf8(group.title), this);
        auto *form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const Item &item : group.items) {
            auto *edit = new widgets::DBTextEdit(box);
            edit->setObjectName(QString::fromUtf8(item.column));
            // names are typed without blanks; numbers and addresses as typed
            if (item.noBlanks)
                edit->setTextFilter(&BlankRemoval::apply);
            edit->bind(DSContact, QString::fromUtf8(item.column));
            form->addRow(new QLabel(QString::fromUtf8(item.caption), box), edit);
        }
        layout->addWidget(box);
    }
    layout->addStretch();
    bindDataSets(dataSets);
}

// Compares the bound column, not the caption, and returns null for a column without a box here.
widgets::DBTextEdit *TTabContact::field(const QString &column) const
{
    for (widgets::DBTextEdit *edit : findChildren<widgets::DBTextEdit *>())
        if (edit->fieldLink()->field() == column)
            return edit;
    return nullptr;
}

} // namespace ovra::candidates
