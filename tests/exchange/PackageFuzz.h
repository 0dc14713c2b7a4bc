#pragma once
#include <QString>
#include <QStringList>

#include <memory>

namespace ovra::test {

class TestDatabase;

// Random changes of a valid exchange package at the level of its SQL
// (values, types, NULLs, repeated or removed rows, columns and tables
// dropped or added), each imported into a copy of a receiver. Whatever the
// change, the import must refuse the file with a message before writing
// anything, the receiver as it was, or import every one of its candidates
// whole; a committee never arrives alone; the receiver's file must stay
// sound. A case is its seed, so a fault found is found again.
class PackageFuzz {
public:
    struct Outcome {
        QString mutations; // what was changed, for the report
        int applied = 0;   // how many changes the engine took
        bool refused = false;
        QStringList faults; // broken invariants; empty when the case holds
    };

    PackageFuzz();
    ~PackageFuzz();
    Outcome run(unsigned seed);

private:
    QString mutate(const QString &package, unsigned seed, int &applied);

    std::unique_ptr<TestDatabase> m_folder;
    QString m_package;  // the valid package every case starts from
    QString m_receiver; // the receiver every case starts from
};

} // namespace ovra::test
