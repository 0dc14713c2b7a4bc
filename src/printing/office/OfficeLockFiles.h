#pragma once
#include <QByteArray>
#include <QString>

namespace ovra::office {

// The office marks each document it holds with a lock file beside it
// (".~lock.<name>#"). An office that we had to end, or that crashed, leaves
// them behind, and the user's office later calls those documents "in use".
// The folders of our documents are noted; once an office of ours has ended,
// the locks in them that name its profile are removed, and no other.
class OfficeLockFiles {
public:
    static void noteDocument(const QString &path);
    static void removeLeftBy(const QString &profileFolder);
    // The profile folder a lock file's text names; empty when it names none.
    static QString ownerProfile(const QByteArray &lockText);
};

} // namespace ovra::office
