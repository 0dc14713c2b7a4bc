#pragma once
#include "FillPlan.h"
#include "OfficeError.h"
#include "Placeholder.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace ovra::test {

// A fill plan applied to a template held as text, for the logic of the papers
// without an office: bookmarks are written "«name»" in the text; placeholders
// are replaced in one pass (a value is not searched again), then each text
// goes behind its bookmark, after the ones before it, and a pasted document's
// bytes as text. Dropped rows are listed, not removed. A missing bookmark
// throws, as the filler does.
class PlanOnText {
public:
    static QString apply(const QString &text, const printing::FillPlan &plan, QStringList *dropped = nullptr)
    {
        QHash<QString, QString> values;
        for (const auto &p : plan.placeholders)
            if (!values.contains(p.first.toLower()))
                values.insert(p.first.toLower(), p.second);
        QString out;
        qsizetype from = 0;
        for (auto it = printing::Placeholder::pattern().globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(from, m.capturedStart() - from);
            const auto value = values.constFind(m.captured().toLower());
            out += value == values.constEnd() ? m.captured() : *value;
            from = m.capturedEnd();
        }
        out += text.mid(from);

        QHash<QString, qsizetype> written;
        const auto insert = [&](const QString &bookmark, const QString &what) {
            const QString mark = QStringLiteral("«%1»").arg(bookmark);
            const qsizetype at = out.indexOf(mark);
            if (at < 0)
                throw office::OfficeError(QStringLiteral("文档中没有书签“%1”。").arg(bookmark));
            out.insert(at + mark.size() + written.value(bookmark), what);
            written[bookmark] += what.size();
        };
        for (const auto &t : plan.texts)
            insert(t.first, t.second);
        for (const auto &r : plan.rowsToDrop) {
            if (!out.contains(QStringLiteral("«%1»").arg(r.bookmark)))
                throw office::OfficeError(QStringLiteral("文档中没有书签“%1”。").arg(r.bookmark));
            if (dropped)
                *dropped << QStringLiteral("%1×%2").arg(r.bookmark).arg(r.count);
        }
        for (const auto &d : plan.documents)
            insert(d.bookmark, QString::fromUtf8(d.bytes));
        return out;
    }
};

} // namespace ovra::test
