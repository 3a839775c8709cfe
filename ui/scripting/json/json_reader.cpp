/*
 * Turns JSON text into readers that scripts query by key, after first measuring what the parsed
 * tree will take. Create passes the text through Footprint, charges the sum to the interpreter,
 * and then parses it into one shared document. GetProp and GetArray make further readers pointing
 * into that same tree, so nothing is copied until a getter takes out a string, number or boolean.
 * The typed getters reach their token through Value, which builds on Find. Call maps method names
 * from Lua onto these getters and turns their results and errors into Lua ones.
 */
#include "ui/scripting/json/json_reader.h"

#include <cmath>
#include <limits>

namespace qylvane {

namespace {

using Document = JsonReader::Document;

std::string KindName(const Document& token) {
  if (token.is_object()) return "an object";
  if (token.is_array()) return "an array";
  if (token.is_string()) return "a string";
  if (token.is_boolean()) return "a boolean";
  if (token.is_number()) return "a number";
  return "null";
}

// Names the token in an error: key "age" gives 'age' in quotes, while an empty key, which stands
// for the reader's own token, gives "the value".
std::string Where(std::string_view key) { return key.empty() ? "the value" : "'" + std::string(key) + "'"; }

// What one reader object takes, with its share of what hands it to a script.
constexpr size_t kReaderBytes = sizeof(JsonReader) + 48 + sizeof(LuaValue);

// What the parsed document will take, counted over the text before it is parsed (and stopping once it
// passes `limit`): every value, every member of an object and every array, and the texts too long to
// be kept inside their string.
class Footprint : public nlohmann::json_sax<Document> {
 public:
  // The limit is compared with the running sum after every addition. Going over it makes a
  // callback return false, which ends the parse early, so a huge text is not walked to its end.
  explicit Footprint(size_t limit) : limit_(limit) {}

  bool null() override { return Add(kValue); }
  bool boolean(bool) override { return Add(kValue); }
  bool number_integer(number_integer_t) override { return Add(kValue); }
  bool number_unsigned(number_unsigned_t) override { return Add(kValue); }
  bool number_float(number_float_t, const string_t&) override { return Add(kValue); }
  // A 20-character string counts 32 + 48 + 37 = 117 bytes; one of 15 characters or fewer counts
  // 80.
  bool string(string_t& text) override { return Add(kValue + kString + Heap(text.size())); }
  bool binary(binary_t&) override { return Add(kValue); }
  bool start_object(std::size_t) override { return Add(kValue + kObject); }
  // The member's value arrives in its own callback and is counted there. The text {"a":1} thus
  // counts 96 for the object, 80 for the key and 32 for the number, 208 bytes together. A repeated
  // key is counted each time it occurs, although the document keeps one value for it.
  bool key(string_t& text) override { return Add(kMember + Heap(text.size())); }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return Add(kValue + kArray); }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  size_t bytes() const { return bytes_; }
  // Tells the two causes of a failed sax_parse apart: true means the count stopped it, false means
  // the text itself was refused.
  bool overLimit() const { return bytes_ > limit_; }

 private:
  // A value with room for an array's growth; a string's own block; a map's header; a map node with its
  // key; a vector's header.
  static constexpr size_t kValue = 32;
  static constexpr size_t kString = 48;
  static constexpr size_t kObject = 64;
  static constexpr size_t kMember = 80;
  static constexpr size_t kArray = 40;
  // Texts under 16 characters fit inside the string object and add nothing; 16 characters add 33
  // bytes.
  static size_t Heap(size_t length) { return length < 16 ? 0 : length + 17; }

  bool Add(size_t n) {
    bytes_ += n;
    return bytes_ <= limit_;
  }

  size_t limit_;
  size_t bytes_ = 0;
};

}  // namespace

// The order matters: the text is measured, the sum is charged, and the tree is built last, so a
// text too large for the cap is refused before its document exists.
engine::Result<std::shared_ptr<JsonReader>> JsonReader::Create(std::string_view json) {
  Footprint footprint(LuaHostMemory::Cap());
  // A parse stopped by the limit also returns false, so overLimit is asked as well; otherwise a
  // large valid text would be reported as not JSON.
  if (!Document::sax_parse(json.begin(), json.end(), &footprint) && !footprint.overLimit()) {
    std::string error;
    try {
      // Footprint drops the parser's message, so the text is parsed once more with exceptions on,
      // just to catch the description of the error.
      const Document unreadable = Document::parse(json.begin(), json.end());
    } catch (const Document::exception& e) {
      error = e.what();
    }
    return engine::Error("JsonReader.Create: not JSON: " + error);
  }
  if (footprint.overLimit()) return engine::Error("JsonReader.Create: not enough memory");
  // The root reader's own bytes are part of this charge, which is why it is made below with a null
  // own_.
  auto memory = LuaHostMemory::Charge(footprint.bytes() + kReaderBytes);
  if (!memory) return engine::Error("JsonReader.Create: " + memory.error());
  // The charge moves into the same block as the document, so the two live and end together, when
  // the last reader sharing them goes. With exceptions off, a failed parse gives a discarded
  // document, which the next check turns into an error.
  auto parsed = std::make_shared<Parsed>(
      Parsed{Document::parse(json.begin(), json.end(), nullptr, false), std::move(memory).value()});
  if (parsed->document.is_discarded()) return engine::Error("JsonReader.Create: not JSON");
  if (!parsed->document.is_object())
    return engine::Error("JsonReader.Create: the text holds " + KindName(parsed->document) + ", not an object");
  // Taken before the shared pointer is moved away. The move leaves the Parsed block where it is,
  // so the address stays good.
  const Document* root = &parsed->document;
  return std::make_shared<JsonReader>(std::move(parsed), root, nullptr);
}

// Absence is not an error here: a missing property comes back as a successful null pointer, and
// callers decide what it means. Errors are kept for a reader with no token and for a token that is
// not an object.
engine::Result<const Document*> JsonReader::Find(std::string_view key) const {
  if (!jToken) return engine::Error("the property '" + std::string(key) + "' is read from a missing value");
  if (!jToken->is_object())
    return engine::Error("'" + std::string(key) + "' is read from " + KindName(*jToken) + ", not an object");
  auto it = jToken->find(key);
  return it == jToken->end() ? nullptr : &*it;
}

// A missing property gives a reader without a token, so a script can ask for an optional property
// without failing. Reading a further property through that reader is what fails, with the "missing
// value" message from Find.
engine::Result<std::shared_ptr<JsonReader>> JsonReader::GetProp(std::string_view key) const {
  auto found = Find(key);
  if (!found) return engine::Error("GetProp: " + found.error());
  auto own = LuaHostMemory::Charge(kReaderBytes);
  if (!own) return engine::Error("GetProp: " + own.error());
  // The new reader shares document_, which keeps the tree alive for its raw token pointer even
  // after the reader it came from is gone.
  return std::make_shared<JsonReader>(document_, *found, std::make_shared<const LuaHostMemory>(std::move(own).value()));
}

// The step common to the typed getters. On success the pointer is not null, so they dereference it
// without another check; unlike in GetProp, a missing property is an error here.
engine::Result<const Document*> JsonReader::Value(std::string_view key) const {
  if (key.empty()) {
    if (!jToken) return engine::Error("the value is missing");
    return jToken;
  }
  auto found = Find(key);
  if (!found) return engine::Error("GetProp: " + found.error());
  if (!*found) return engine::Error("there is no property '" + std::string(key) + "'");
  return *found;
}

engine::Result<std::optional<std::string>> JsonReader::GetString(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetString: " + value.error());
  // Tested before the string check, so null becomes an empty optional while a number or an object
  // is an error. The other typed getters refuse null.
  if ((*value)->is_null()) return std::optional<std::string>();
  if (!(*value)->is_string()) return engine::Error("GetString: " + Where(key) + " is " + KindName(**value));
  return std::optional<std::string>((*value)->get<std::string>());
}

// Accepts whatever number form holds a whole value within 32 bits: 7 and 7.0 both give 7, 7.5 is
// refused as not whole, and 2147483648 is refused as out of range.
engine::Result<int32_t> JsonReader::GetInt(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetInt: " + value.error());
  const Document& v = **value;
  // A double holds both 32-bit limits exactly, so the comparisons below lose nothing at the edges.
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // The library stores non-negative integers as unsigned and also answers true to
  // is_number_integer for them, so this test has to come first.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() <= static_cast<uint64_t>(kMax)) return static_cast<int32_t>(v.get<uint64_t>());
  } else if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n >= kMin && n <= kMax) return static_cast<int32_t>(n);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // Checking the range before the cast matters, since converting a double outside the range of
    // int32_t is undefined. A whole value outside it, such as 1e10, passes by both tests to the
    // range error at the end.
    if (std::floor(d) == d && d >= kMin && d <= kMax) return static_cast<int32_t>(d);
    if (std::floor(d) != d) return engine::Error("GetInt: " + Where(key) + " is not a whole number");
  } else {
    return engine::Error("GetInt: " + Where(key) + " is " + KindName(v));
  }
  return engine::Error("GetInt: " + Where(key) + " is out of the range of a 32-bit integer");
}

engine::Result<float> JsonReader::GetFloat(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetFloat: " + value.error());
  if (!(*value)->is_number()) return engine::Error("GetFloat: " + Where(key) + " is " + KindName(**value));
  // Integers are accepted too: get<double> converts whichever number form is stored, and the cast
  // then rounds it to float precision.
  return static_cast<float>((*value)->get<double>());
}

engine::Result<bool> JsonReader::GetBool(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetBool: " + value.error());
  if (!(*value)->is_boolean()) return engine::Error("GetBool: " + Where(key) + " is " + KindName(**value));
  return (*value)->get<bool>();
}

engine::Result<std::vector<std::shared_ptr<JsonReader>>> JsonReader::GetArray(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetArray: " + value.error());
  if (!(*value)->is_array()) return engine::Error("GetArray: " + Where(key) + " is " + KindName(**value));
  // One count for the readers of every element, taken before any is made.
  auto taken = LuaHostMemory::Charge((*value)->size() * (kReaderBytes + sizeof(std::shared_ptr<JsonReader>)));
  if (!taken) return engine::Error("GetArray: " + taken.error());
  // The readers share this one charge, so it is held until the last of them is gone; keeping a
  // single element keeps the count for the whole array.
  auto own = std::make_shared<const LuaHostMemory>(std::move(taken).value());
  std::vector<std::shared_ptr<JsonReader>> readers;
  readers.reserve((*value)->size());
  // The tokens are addresses inside the parsed document, which is const and therefore does not
  // move its elements. An empty array gives an empty vector.
  for (const Document& element : **value) readers.push_back(std::make_shared<JsonReader>(document_, &element, own));
  return readers;
}

bool JsonReader::HasMethod(std::string_view name) const {
  return name == "GetProp" || name == "GetString" || name == "GetInt" || name == "GetFloat" || name == "GetBool" ||
         name == "GetArray";
}

// Answers the same names as HasMethod, so a new getter has to be added in both places. The key is
// read before the name is looked at, so a bad argument is reported first.
LuaResults JsonReader::Call(std::string_view name, std::span<const LuaValue> args) {
  LuaArgs in(name, args);
  auto key = in.OptionalString(0);
  if (!key) return engine::Error(key.error());
  auto fail = [](const std::string& message) -> LuaResults { return engine::Error(message); };
  if (name == "GetProp") {
    auto r = GetProp(*key);
    if (!r) return fail(r.error());
    return std::vector<LuaValue>{LuaValue(std::shared_ptr<LuaHostObject>(*r))};
  }
  if (name == "GetString") {
    auto r = GetString(*key);
    if (!r) return fail(r.error());
    // A JSON null arrives here as an empty optional and goes to the script as a default LuaValue,
    // distinct from an empty string.
    return std::vector<LuaValue>{*r ? LuaValue(**r) : LuaValue()};
  }
  if (name == "GetInt") {
    auto r = GetInt(*key);
    if (!r) return fail(r.error());
    return std::vector<LuaValue>{LuaValue(*r)};
  }
  if (name == "GetFloat") {
    auto r = GetFloat(*key);
    if (!r) return fail(r.error());
    return std::vector<LuaValue>{LuaValue(*r)};
  }
  if (name == "GetBool") {
    auto r = GetBool(*key);
    if (!r) return fail(r.error());
    return std::vector<LuaValue>{LuaValue(*r)};
  }
  if (name == "GetArray") {
    auto r = GetArray(*key);
    if (!r) return fail(r.error());
    LuaValue::List list;
    list.reserve(r->size());
    for (auto& reader : *r) list.emplace_back(std::shared_ptr<LuaHostObject>(reader));
    return std::vector<LuaValue>{LuaValue::FromList(std::move(list))};
  }
  return fail("JsonReader has no method '" + std::string(name) + "'");
}

}  // namespace qylvane
