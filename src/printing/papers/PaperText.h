#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ovra::printing {

// The small text rules of the nomination papers, without a document or a database.
class PaperText {
public:
    // A column value as printed: null is the empty text, numbers in decimal.
    static QString value(const QVariant &v);
    // A name of exactly two characters gets an ideographic space between them.
    static QString coverName(const QString &name);
    // Country (left out when it is 中国), province and district joined.
    static QString place(const QString &country, const QString &province, const QString &district);
    // The subject, with the speciality in brackets when there is one.
    static QString speciality(const QString &subject, const QString &speciality);
    // The ticked and empty boxes and the text of a declaration: "无" ticks
    // the first box and prints nothing; a text ticks the second and prints
    // itself. A declaration nobody made (no value, or blanks only) ticks
    // neither: a paper must never declare a case that was not declared.
    struct Declaration {
        QString first, second, text;
    };
    static Declaration declaration(const QString &value);
    // "☑" when the value declares a post (a text other than "无"); "□" for
    // "无" and for a declaration nobody made.
    static QString tickedWhenDeclared(const QString &value);
    // no value, or blanks only
    static bool undeclared(const QString &value);
    // Every party name followed by one blank, 中国共产党 shortened to 中共.
    static QString parties(const QStringList &names);
    // The date in the short form the date editors show; a time follows only
    // when it is not midnight.
    static QString shortDate(const QVariant &v);
    // "院士", "特别通道" or "中国科协".
    static QString acceptedChannel(int channel);
    // name(votes票)   for each row in order
    static QString votes(const QList<QPair<QString, QString>> &rows);
    // A text used inside a file name: separators and the characters file
    // systems refuse become "_", so a name can never point elsewhere.
    static QString fileNamePart(const QString &text);
    // 单位附件密级, with " ★ " and the period and 年 when there is a period
    static QString secrecyAndPeriod(const QString &level, const QString &period);
};

} // namespace ovra::printing
