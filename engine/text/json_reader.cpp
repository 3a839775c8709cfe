/*
 * Implements the parsing and the value handle behind the record reader, keeping simdjson's types
 * out of the header. A text is parsed into buffers owned by the parser, and its root is returned
 * as a handle holding the raw bytes of a simdjson element. Each query copies those bytes back into
 * an element, and visiting a list or object wraps its children the same way. Handles own nothing,
 * so they depend on the parser staying alive and not parsing again.
 */
#include "engine/text/json_reader.h"

#include <simdjson.h>

#include <cstring>
#include <type_traits>

namespace engine::json_detail {

namespace {

// The handle's bytes are simdjson's element, copied in and out.
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);

simdjson::dom::element Unwrap(const unsigned char* bytes) {
  simdjson::dom::element element;
  // Copying into a real element avoids reading the byte array through a pointer of another type.
  std::memcpy(static_cast<void*>(&element), bytes, sizeof element);
  return element;
}

}  // namespace

struct ElementAccess {
  // Must agree with the size and alignment of the handle's `bytes_`; a larger element would
  // overrun it in Wrap.
  static_assert(sizeof(simdjson::dom::element) <= 16 && alignof(simdjson::dom::element) <= 8);
  static Element Wrap(simdjson::dom::element element);
};

Element::Kind Element::kind() const {
  switch (Unwrap(bytes_).type()) {
    case simdjson::dom::element_type::ARRAY: return Kind::Array;
    case simdjson::dom::element_type::OBJECT: return Kind::Object;
    case simdjson::dom::element_type::INT64: return Kind::Int64;
    case simdjson::dom::element_type::UINT64: return Kind::Uint64;
    case simdjson::dom::element_type::DOUBLE: return Kind::Double;
    case simdjson::dom::element_type::STRING: return Kind::String;
    case simdjson::dom::element_type::BOOL: return Kind::Bool;
    case simdjson::dom::element_type::NULL_VALUE: return Kind::Null;
  }
  return Kind::Null;
}

const char* Element::TypeName() const {
  switch (kind()) {
    case Kind::Array: return "a list";
    case Kind::Object: return "an object";
    case Kind::Int64:
    case Kind::Uint64: return "an integer";
    case Kind::Double: return "a fractional number";
    case Kind::String: return "a string";
    case Kind::Bool: return "a boolean";
    case Kind::Null: return "null";
  }
  return "an unknown value";
}

bool Element::GetBool(bool& out) const { return Unwrap(bytes_).get_bool().get(out) == simdjson::SUCCESS; }

bool Element::GetInt64(int64_t& out) const {
  const simdjson::dom::element element = Unwrap(bytes_);
  // The kind is checked first because `value_unsafe` doesn't report an error. Integers above the
  // int64 range, such as 9223372036854775808, are left to GetUint64.
  if (!element.is_int64()) return false;
  out = element.get_int64().value_unsafe();
  return true;
}

bool Element::GetUint64(uint64_t& out) const {
  const simdjson::dom::element element = Unwrap(bytes_);
  if (!element.is_uint64()) return false;
  out = element.get_uint64().value_unsafe();
  return true;
}

// simdjson converts integers here too, so 3 reads as 3.0.
bool Element::GetDouble(double& out) const { return Unwrap(bytes_).get_double().get(out) == simdjson::SUCCESS; }

bool Element::GetString(std::string_view& out) const {
  return Unwrap(bytes_).get_string().get(out) == simdjson::SUCCESS;
}

bool Element::ForEachMemberIn(MemberVisit visit, void* context) const {
  simdjson::dom::object object;
  if (Unwrap(bytes_).get_object().get(object) != simdjson::SUCCESS) return false;
  for (auto member : object) {
    // Stopping early still returns true, since false means only that this is no object; the
    // visitor has to record its own failure.
    if (!visit(context, member.key, ElementAccess::Wrap(member.value))) break;
  }
  return true;
}

bool Element::ForEachItemIn(ItemVisit visit, void* context, size_t& size) const {
  simdjson::dom::array array;
  if (Unwrap(bytes_).get_array().get(array) != simdjson::SUCCESS) return false;
  // Set before the first visit, because the list reader's visitor reserves space from it on the
  // first item.
  size = array.size();
  for (simdjson::dom::element item : array) {
    if (!visit(context, ElementAccess::Wrap(item))) break;
  }
  return true;
}

Element ElementAccess::Wrap(simdjson::dom::element element) {
  Element handle;
  std::memcpy(handle.bytes_, static_cast<const void*>(&element), sizeof element);
  return handle;
}

struct Parsed::Impl {
  simdjson::dom::parser parser;
};

Parsed::Parsed() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the `unique_ptr` needs the complete Impl.
Parsed::~Parsed() = default;

Result<Element> Parsed::Parse(std::string_view text) {
  simdjson::dom::element root;
  auto error = impl_->parser.parse(text.data(), text.size()).get(root);
  if (error != simdjson::SUCCESS) return Error(std::string("not JSON: ") + simdjson::error_message(error));
  return ElementAccess::Wrap(root);
}

}  // namespace engine::json_detail
