#pragma once
#include <QWidget>

class QComboBox;

namespace ovra::db {
class RecordSet;
}

namespace ovra::shell {

// The base of every page of the main window. The tag given by the main
// window (a candidate's ID for the editor) is set before the derived
// constructor runs, so the page can read it there.
class TBasePage : public QWidget {
    Q_OBJECT
public:
    TBasePage(QWidget *owner, int tag);
    ~TBasePage() override;

    int tag() const { return m_tag; }
    // true when the page may be closed or replaced
    virtual bool CloseQuery();

    // The common look, applied once the page has built its controls: push
    // buttons with a caption and a tag of 0 fit their caption.
    void applyCommonLook();

    // A combo box's items from an open record set, or from a statement that
    // returns the columns ID and Name; `defaultText` first with key 0.
    static void FillComboBox(QComboBox *items, db::RecordSet &dataSet, const QString &idField,
                             const QString &valueField, const QString &defaultText);
    static void FillComboBox(QComboBox *items, const QString &sql, const QString &defaultText);

    // Closes the dialog the page is shown in, if any.
    void closeDialog(bool accepted);
    bool inDialog() const;

    template <class Page>
    static TBasePage *create(QWidget *owner, int tag)
    {
        auto *page = new Page(owner, tag);
        page->applyCommonLook();
        return page;
    }

private:
    int m_tag;
};

} // namespace ovra::shell
