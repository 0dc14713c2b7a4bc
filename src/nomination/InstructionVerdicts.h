#pragma once
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::nomination {

// Whether each candidate's achievements document still holds the template's
// instruction (TemplateInstruction), kept beside 候选人补充信息 in a table of
// the local database only. Triggers write a candidate's verdict in the same
// statement as any write of its document, by this program, an older one or
// the sqlcipher tool, so a verdict is never older than its document and a
// killed writer leaves both or neither. The hints then read the engine's
// length() of each document instead of its bytes. Packages never carry the
// table: they hold only the catalog's tables, and no triggers at all.
class InstructionVerdicts {
public:
    static QString table(); // "本机成就文档核对"
    // Creates the table and its triggers, filled from the documents there
    // now, unless both stand exactly as this program writes them; a table
    // whose triggers are missing or differ is made anew, since its verdicts
    // may be stale. Nothing on a read-only file.
    static void ensure(db::Connection &connection);
    // The triggers and the table stand as ensure() makes them, so a verdict
    // whose length is the document's is the document's.
    static bool intact(db::Connection &connection);
};

} // namespace ovra::nomination
