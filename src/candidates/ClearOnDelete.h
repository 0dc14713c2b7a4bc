#pragma once
#include <QObject>

class QComboBox;

namespace ovra::candidates {

// The Delete key empties a list box bound to a column: the column becomes
// null as if the user had chosen nothing.
class ClearOnDelete : public QObject {
    Q_OBJECT
public:
    static void install(QComboBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace ovra::candidates
