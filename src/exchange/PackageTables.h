#pragma once
#include <QString>
#include <QStringList>

namespace ovra::exchange {

// The tables of an exchange package: the settings, the committee tables,
// the candidates and the thirteen child tables in their fixed order. Only
// these names are ever read from a package.
class PackageTables {
public:
    static QString settings();
    static QString candidates();
    static QString department();       // 遴选单位信息
    static QString committee();        // 遴选委员会
    static QString committeeMembers(); // 遴选委员会成员
    static QStringList committeeTables();
    static QStringList children();
    static QStringList all();
};

} // namespace ovra::exchange
