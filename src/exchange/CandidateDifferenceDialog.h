#pragma once
#include "CandidateDifference.h"

#include <QDialog>
#include <QList>

class QTreeWidget;

namespace ovra::exchange {

// 查看差异: what importing one package candidate changes in each local
// candidate it replaces, table by table (local value → package value).
class CandidateDifferenceDialog : public QDialog {
    Q_OBJECT
public:
    CandidateDifferenceDialog(const QString &label, const QList<CandidateDifference> &differences, QWidget *parent);
    QTreeWidget *tree() const { return m_tree; }

private:
    QTreeWidget *m_tree;
};

} // namespace ovra::exchange
