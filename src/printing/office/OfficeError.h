#pragma once
#include "ShownError.h"

namespace ovra::office {

// Any failure of the office suite (start, connection, a call into a document).
// message() is the text the caller shows unchanged in its error box.
class OfficeError : public db::ShownError {
public:
    using ShownError::ShownError;
};

} // namespace ovra::office
