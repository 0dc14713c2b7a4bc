#pragma once

namespace ovra::db {

enum class RecordSetHook {
    AfterOpen,
    BeforeInsert,
    OnNewRecord, // defaults of a new row; its assignments do not count as a change
    AfterInsert,
    BeforeEdit,
    BeforePost, // may throw to stop the post; the row stays in editing
    AfterPost,
    BeforeDelete,
    AfterDelete,
    AfterCancel,
    AfterScroll,
};

} // namespace ovra::db
