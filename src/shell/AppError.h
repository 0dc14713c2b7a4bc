#pragma once
#include "ShownError.h"

namespace ovra::shell {

// A failure of the program itself (files, folders, settings), shown in the
// standard error box like the engine's errors.
class AppError : public db::ShownError {
public:
    using ShownError::ShownError;
};

} // namespace ovra::shell
