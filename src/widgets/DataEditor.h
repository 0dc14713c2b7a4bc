#pragma once
#include <QString>
#include <QVariant>

#include <functional>

class QObject;
class QWidget;

namespace ovra::widgets {

class DataSource;
class FieldLink;

// What every data-bound editor shares: its tie to one column, the guard that
// keeps a shown value from being written back, and what it tells its tab.
// An editor writes only from a user action, through writeUser().
class DataEditor {
public:
    using Show = std::function<void(const QVariant &)>;
    virtual ~DataEditor() = default;

    void bind(DataSource *source, const QString &field);
    FieldLink *fieldLink() const { return m_link; }
    bool editModified() const;
    virtual QString displayText() const = 0;
    // writes text the user typed and has not yet confirmed; false when it was refused
    virtual bool flush() { return true; }

    // every data-bound editor inside `root` flushes; false when one refused
    static bool flushEditors(QWidget *root);

protected:
    // `self` owns the link; `show` puts a column value on screen and never writes
    DataEditor(QObject *self, Show show);
    bool showing() const;
    // a user action: written unless the editor is only showing a value
    bool writeUser(const QVariant &value);
    // shows the column's value again without touching the edit-modified flag
    void redisplay();
    // the column takes at most `length` characters: typing stops there
    virtual void applyMaxLength(int length) { (void)length; }

private:
    FieldLink *m_link;
};

} // namespace ovra::widgets
