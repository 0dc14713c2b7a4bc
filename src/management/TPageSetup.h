/*
 * Declares the settings page for the channel, the department and the nominating unit. Its slots
 * and actions work directly on the widgets held below, which carry the page's state until it is
 * saved.
 */
#pragma once
#include "TBasePage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace ovra::widgets {
class Action;
}

namespace ovra::management {

// The nominating channel of this installation, its selecting department and,
// for a nominating unit, the unit's name and person in charge.
class TPageSetup : public shell::TBasePage {
    Q_OBJECT
public:
    TPageSetup(QWidget *owner, int tag);

    // Public so that it can also be called directly: the constructor does so after filling the
    // channel list with signals blocked.
    void CBSelectChannelPropertiesEditValueChanged();
    void chkNamedUnitClick();
    void ActionSaveExecute();
    void ActionCancelExecute();
    void ActionPasswordExecute(); // 修改数据库密码

    QComboBox *channelList() const { return CBSelectChannel; }
    QComboBox *departmentList() const { return CBSelectDept; }
    QCheckBox *namedUnit() const { return chkNamedUnit; }
    QLineEdit *unitName() const { return TEDepName; }
    QLineEdit *unitPerson() const { return TEDepInCharge; }
    widgets::Action *saveAction() const { return ActionSave; }
    widgets::Action *passwordAction() const { return ActionPassword; }

private:
    // Returns the ID stored with the current entry, which the handler and the saving both rely on.
    int selectedChannel() const;

    // No pointer has an initial value here; the constructor creates each widget and action before
    // the handler first uses them.
    QLabel *LabelYear;
    QComboBox *CBSelectChannel;
    QLabel *LabelDept;
    QComboBox *CBSelectDept;
    QCheckBox *chkNamedUnit;
    QGroupBox *GroupUnit;
    QLabel *LabelDepName;
    QLineEdit *TEDepName;
    QLineEdit *TEDepInCharge;
    widgets::Action *ActionSave;
    widgets::Action *ActionCancel;
    widgets::Action *ActionPassword;
};

} // namespace ovra::management
