#pragma once
#include <QList>
#include <QString>

class QWidget;

namespace ovra::management {

// Writes what the page shows as pictures: every chart one below the other
// in one PNG, or one chart per page of a PDF. The file appears only when
// complete; false with a Chinese reason otherwise.
class StatsImageExport {
public:
    static bool writePng(const QString &path, const QList<QWidget *> &charts, QString *error);
    static bool writePdf(const QString &path, const QString &heading, const QList<QWidget *> &charts, QString *error);
};

} // namespace ovra::management
