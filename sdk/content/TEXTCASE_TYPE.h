/*
 * Case choices for displayed text; LocalizedTextBehaviour starts with the unchanged one.
 */
#pragma once

namespace sdk {

enum class TEXTCASE_TYPE { ORIGINAL_CASE = 0, UPPER_CASE = 1, LOWER_CASE = 2 };

}  // namespace sdk
