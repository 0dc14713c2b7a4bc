#pragma once
#include <QString>

namespace ovra::management {

// The nominating units of the candidates not marked deleted (name and person
// in charge, with their number of candidates) and the candidates of one unit.
class NamedUnits {
public:
    static QString listSql();
    // parameters :推荐单位名称 and :推荐单位负责人
    static QString candidatesSql();
};

} // namespace ovra::management
