#pragma once
#include <QString>

#include <functional>

class QIODevice;

namespace ovra::db {

// A file written under a temporary name in its target's folder and renamed
// over the target only when complete and on disk, so a target never holds
// half a file. The temporary name is hidden, ends in ".part" and carries
// the writer's process number, so a part left by a killed run can be told
// from one still being written.
class PartFile {
public:
    // ".<target name>.<pid>.<random>.part" beside the target; not yet existing
    static QString temporaryFor(const QString &target);
    // Flushes `file` to disk; false with the reason in `why` when it fails.
    static bool sync(const QString &file, QString *why);
    // Syncs `part`, renames it over `target` and syncs the folder. On failure
    // the part is removed, the target is as it was and `why` says why.
    static bool commit(const QString &part, const QString &target, QString *why);
    // Writes `target` through a part: `fill` writes the content (false with
    // the reason in `why` when it cannot), then the part is committed. On
    // failure the target is as it was and `why` says why, in Chinese. A
    // private file is readable by its owner only.
    enum class Access { Usual, Private };
    static bool write(const QString &target, const std::function<bool(QIODevice &file, QString *why)> &fill,
                      QString *why, Access access = Access::Usual);
    static bool write(const QString &target, const QByteArray &bytes, QString *why, Access access = Access::Usual);
    // Gives the synced `part` the name `target` only if no file has it (a copy
    // made meanwhile by someone else wins) and removes the part either way.
    enum class Placed { Done, TargetExists, Failed };
    static Placed placeNew(const QString &part, const QString &target, QString *why);
    // Removes the parts in `folder` (of the file named `target` only, when
    // given) whose writer is no longer running (also when its process number
    // has passed to a process started after the part was written); returns
    // how many.
    static int removeStale(const QString &folder, const QString &target = {});
    // Whether the process `pid` that wrote `path` (a file or a folder named
    // with its number) is gone: not running, or its number now belongs to a
    // process started after `path` was last written.
    static bool writerGone(qint64 pid, const QString &path);
};

} // namespace ovra::db
