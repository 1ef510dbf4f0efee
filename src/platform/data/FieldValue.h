// A component field's value as JSON, read through its type description, for checks that compare
// what the game holds with what they expect: numbers, bools and strings as they are, an enum by
// its name, vectors, rotations, colours and rectangles as lists of numbers, an object or component
// reference as the path of the object it points to (null when unset or gone), an asset by name.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/data/TypeDesc.h"

namespace hl {

// False for the kinds that hold other values (lists, records, method bindings).
[[nodiscard]] bool IsReadable(const TypeDesc& type);

// `value` is the field's address inside its owner; the type must be readable.
[[nodiscard]] nlohmann::json ReadValue(void* value, const TypeDesc& type);

}  // namespace hl
