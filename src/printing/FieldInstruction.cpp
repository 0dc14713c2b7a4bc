#include "FieldInstruction.h"

#include <QRegularExpression>
#include <QSet>

namespace ovra::printing {

bool FieldInstruction::reachesOutside(const QString &instruction)
{
    static const QSet<QString> outward{
        QStringLiteral("INCLUDEPICTURE"), QStringLiteral("INCLUDETEXT"), QStringLiteral("INCLUDE"),
        QStringLiteral("IMPORT"),         QStringLiteral("LINK"),        QStringLiteral("DDE"),
        QStringLiteral("DDEAUTO"),        QStringLiteral("DATABASE"),    QStringLiteral("RD")};
    const QString text = instruction.trimmed();
    qsizetype end = 0;
    while (end < text.size() && !text.at(end).isSpace() && text.at(end) != QLatin1Char('\\') &&
           text.at(end) != QLatin1Char('"'))
        ++end;
    if (outward.contains(text.left(end).toUpper()))
        return true;
    // The binary format decides a field's kind by a number of its own, not by
    // this text: an address in any instruction but a hyperlink's is refused.
    if (text.left(end).compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) == 0)
        return false;
    static const QRegularExpression address(QStringLiteral(R"(://|\\\\|[A-Za-z]:\\|"/|file:)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return address.match(text).hasMatch();
}

} // namespace ovra::printing
