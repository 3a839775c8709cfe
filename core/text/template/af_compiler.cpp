/*
 * Turns the source of a text template into a constant text or into a function that builds the text
 * from arguments. Compile runs the lexer and the parser, then TreeCompiler walks the tree and
 * folds whatever does not depend on an argument. What remains becomes nested closures that own
 * their data, so the result outlives the source text and the tree. Compile-time failures travel as
 * nullopt plus an entry in the error list; at run time, a missing argument makes the whole call
 * return nullopt.
 */
#include "core/text/template/af_compiler.h"

#include <unordered_map>
#include <utility>
#include <variant>

#include "core/text/number_text.h"
#include "core/text/template/af_lexer.h"
#include "core/text/template/af_parser.h"

namespace qylvane {

namespace {

using Args = std::span<const TextValue>;
// Appends its text to `out`; false when an argument it reads is missing.
using TextPiece = std::function<bool(Args, std::string& out)>;
using NumberGetter = std::function<std::optional<float>(Args)>;
using CompiledText = std::variant<std::string, TextPiece>;
using CompiledExpr = std::variant<float, NumberGetter>;

// Not logged here: the caller knows which text it asked for, and logs once for it.
bool HasArgument(Args args, size_t position, const std::string& name) { return position < args.size(); }

// A name in a condition: numbers as they are, Booleans as 1 and 0, a text that reads as a number as
// that number, else an empty text as 0 and any other text as 1; an absent argument is 0.
float ToTemplateNumber(const TextValue& value) {
  // Needs an overload for each alternative of the value's variant. Conditions calculate in float,
  // so the integer 16777217 counts as 16777216.
  struct Visitor {
    float operator()(std::monostate) const { return 0.0f; }
    float operator()(bool v) const { return v ? 1.0f : 0.0f; }
    float operator()(std::int64_t v) const { return static_cast<float>(v); }
    float operator()(std::uint64_t v) const { return static_cast<float>(v); }
    float operator()(float v) const { return v; }
    float operator()(double v) const { return static_cast<float>(v); }
    float operator()(const std::string& v) const {
      // Parsing comes before the empty test: "0" is false although it is not empty, " 12 " is 12,
      // and a text of spaces alone is no number and counts as 1.
      if (auto number = number_text::ParseFloat(v)) return *number;
      return v.empty() ? 0.0f : 1.0f;
    }
  };
  return std::visit(Visitor{}, value.value());
}

// Yields 1 or 0, so that a result can be an operand again: (3 > 2) & 0 becomes 1 & 0 and gives 0.
float Apply(AFTokenKind op, float a, float b) {
  bool holds = false;
  switch (op) {
    case AFTokenKind::LTOp: holds = a < b; break;
    case AFTokenKind::GTOp: holds = a > b; break;
    case AFTokenKind::LEOp: holds = a <= b; break;
    case AFTokenKind::GEOp: holds = a >= b; break;
    case AFTokenKind::EquOp: holds = a == b; break;
    case AFTokenKind::NEqOp: holds = a != b; break;
    case AFTokenKind::AndOp: holds = a != 0 && b != 0; break;
    case AFTokenKind::OrOp: holds = a != 0 || b != 0; break;
    default: break;
  }
  return holds ? 1.0f : 0.0f;
}

// Wraps a constant as a getter, so that an operator with one constant side and one argument side
// can call both alike.
NumberGetter AsGetter(CompiledExpr expr) {
  if (auto* getter = std::get_if<NumberGetter>(&expr)) return std::move(*getter);
  float constant = std::get<float>(expr);
  return [constant](Args) -> std::optional<float> { return constant; };
}

// On false, `out` may already hold the text of earlier pieces, so the caller has to discard it.
bool AppendText(const CompiledText& text, Args args, std::string& out) {
  if (auto* constant = std::get_if<std::string>(&text)) {
    out += *constant;
    return true;
  }
  return std::get<TextPiece>(text)(args, out);
}

// Every visit that returns nullopt has put an error in `errors_`, directly or through a nested
// visit, and the walk stops there. The closures capture values and never `this`, since they are
// called after the compiler is gone.
class TreeCompiler {
 public:
  TreeCompiler(std::unordered_map<std::string, size_t> names, std::vector<AFError>& errors)
      : names_(std::move(names)), errors_(errors) {}

  // Joins neighbouring constant parts: the text "A", a template folded to "B", an insertion and
  // the text "C" become three pieces, "AB", the insertion and "C". A string result means that the
  // whole group is constant, and callers rely on this to fold further.
  std::optional<CompiledText> VisitGroup(const AFGroupNode& group) {
    std::string buffer;
    std::vector<CompiledText> pieces;
    for (const AFGroupElementNode& element : group.elements) {
      if (auto* text = std::get_if<AFTextNode>(&element.content)) {
        VisitText(*text, buffer);
        continue;
      }
      auto compiled = VisitTemplate(std::get<AFTemplateNode>(element.content));
      if (!compiled) return std::nullopt;
      if (auto* constant = std::get_if<std::string>(&*compiled)) {
        buffer += *constant;
      } else {
        // The collected text goes in before the argument-dependent piece to keep the order, and
        // the exchange leaves the buffer empty for the text that follows.
        if (!buffer.empty()) pieces.emplace_back(std::exchange(buffer, {}));
        pieces.push_back(std::move(*compiled));
      }
    }
    if (pieces.empty()) return CompiledText{std::move(buffer)};
    if (!buffer.empty()) pieces.emplace_back(std::move(buffer));
    // A single piece here is always a function, because constant text is added only next to one.
    // It is returned without another wrapper.
    if (pieces.size() == 1) return std::move(pieces.front());
    return CompiledText{TextPiece([pieces = std::move(pieces)](Args args, std::string& out) {
      for (const CompiledText& piece : pieces)
        if (!AppendText(piece, args, out)) return false;
      return true;
    })};
  }

 private:
  static void VisitText(const AFTextNode& text, std::string& out) {
    for (const AFToken& token : text.elements) {
      switch (token.kind) {
        case AFTokenKind::PlainText: out += token.text; break;
        case AFTokenKind::NL: out += '\n'; break;
        case AFTokenKind::ADD: out += '+'; break;
        case AFTokenKind::EscapeLC: out += '{'; break;
        case AFTokenKind::EscapeRC: out += '}'; break;
        case AFTokenKind::EscapeSemicolon: out += ';'; break;
        case AFTokenKind::EscapeBackslash: out += '\\'; break;
        default: break;
      }
    }
  }

  // Names are resolved to positions at compile time by exact match, so no name lookup is needed
  // when a text is built.
  std::optional<size_t> Position(const AFToken& id) {
    auto it = names_.find(id.text);
    if (it != names_.end()) return it->second;
    errors_.push_back({id.position, "'" + id.text + "' is not an argument name"});
    return std::nullopt;
  }

  // An insertion always becomes a function. A choice between groups becomes a function only when
  // its condition reads an argument.
  std::optional<CompiledText> VisitTemplate(const AFTemplateNode& node) {
    if (node.IsInsertion()) {
      auto position = Position(node.id);
      if (!position) return std::nullopt;
      return CompiledText{TextPiece([position = *position, name = node.id.text](Args args, std::string& out) {
        if (!HasArgument(args, position, name)) return false;
        // An argument that is present but has no text adds nothing and is no failure, unlike an
        // argument that is absent.
        if (auto text = args[position].ToText()) out += *text;
        return true;
      })};
    }
    auto condition = VisitExpr(*node.expr);
    if (!condition) return std::nullopt;
    if (auto* constant = std::get_if<float>(&*condition)) {
      // Only the chosen group is compiled; not-a-number counts as true, as everywhere else.
      if (*constant != 0) return VisitGroup(*node.first);
      if (node.second) return VisitGroup(*node.second);
      return CompiledText{std::string()};
    }
    auto first = VisitGroup(*node.first);
    if (!first) return std::nullopt;
    // Without a second group, a false condition gives the empty text.
    std::optional<CompiledText> second = CompiledText{std::string()};
    if (node.second) second = VisitGroup(*node.second);
    if (!second) return std::nullopt;
    return CompiledText{TextPiece([condition = std::get<NumberGetter>(std::move(*condition)), first = std::move(*first),
                                   second = std::move(*second)](Args args, std::string& out) {
      auto value = condition(args);
      if (!value) return false;
      // Only the chosen group runs, so an argument missing from the other one does not make the
      // call fail.
      return AppendText(*value != 0 ? first : second, args, out);
    })};
  }

  // Returns a number when the expression reads no argument, otherwise a getter. Operands are
  // visited first, so folding works from the leaves upward.
  std::optional<CompiledExpr> VisitExpr(const AFExprNode& node) {
    switch (node.token.kind) {
      case AFTokenKind::Id: {
        auto position = Position(node.token);
        if (!position) return std::nullopt;
        return CompiledExpr{
            NumberGetter([position = *position, name = node.token.text](Args args) -> std::optional<float> {
              if (!HasArgument(args, position, name)) return std::nullopt;
              return ToTemplateNumber(args[position]);
            })};
      }
      case AFTokenKind::NumberLiteral: {
        // A literal outside the float range is unreadable too, and makes the template fail to
        // compile.
        auto value = number_text::ParseFloat(node.token.text);
        if (!value) errors_.push_back({node.token.position, "'" + node.token.text + "' is not a readable number"});
        if (!value) return std::nullopt;
        return CompiledExpr{*value};
      }
      // Parentheses only group, so the inner result passes through unchanged and can still be
      // folded.
      case AFTokenKind::LP: return VisitExpr(*node.operands.at(0));
      case AFTokenKind::NotOp: {
        auto operand = VisitExpr(*node.operands.at(0));
        if (!operand) return std::nullopt;
        // Not-a-number is not equal to 0, so it counts as true and its negation gives 0.
        if (auto* constant = std::get_if<float>(&*operand)) return CompiledExpr{*constant == 0 ? 1.0f : 0.0f};
        return CompiledExpr{
            NumberGetter([operand = std::get<NumberGetter>(std::move(*operand))](Args args) -> std::optional<float> {
              auto value = operand(args);
              if (!value) return std::nullopt;
              return *value == 0 ? 1.0f : 0.0f;
            })};
      }
      default: break;
    }
    // The kinds handled above have returned by now; what is left must be an operator with two
    // operands.
    if (node.operands.size() != 2) {
      errors_.push_back({node.token.position, "incomplete expression"});
      return std::nullopt;
    }
    auto left = VisitExpr(*node.operands[0]);
    if (!left) return std::nullopt;
    auto right = VisitExpr(*node.operands[1]);
    if (!right) return std::nullopt;
    // Copied out of the node, because the tree no longer exists when the getter runs.
    AFTokenKind op = node.token.kind;
    if (std::holds_alternative<float>(*left) && std::holds_alternative<float>(*right))
      return CompiledExpr{Apply(op, std::get<float>(*left), std::get<float>(*right))};
    // Both sides are evaluated, for "&" and "|" too, so a missing argument on either side is noticed.
    return CompiledExpr{NumberGetter(
        [op, a = AsGetter(std::move(*left)), b = AsGetter(std::move(*right))](Args args) -> std::optional<float> {
          auto x = a(args);
          auto y = b(args);
          if (!x || !y) return std::nullopt;
          return Apply(op, *x, *y);
        })};
  }

  std::unordered_map<std::string, size_t> names_;
  std::vector<AFError>& errors_;
};

AFCompileResult Failed(std::vector<AFError> errors) {
  AFCompileResult failed;
  failed.errors = std::move(errors);
  return failed;
}

}  // namespace

// Joins the errors on one line for the log, in the form "at 4: first message, at 9: second
// message".
std::string AFCompileResult::ErrorText() const {
  std::string text;
  for (const AFError& error : errors) {
    if (!text.empty()) text += ", ";
    text += "at " + std::to_string(error.position) + ": " + error.message;
  }
  return text;
}

// `args` gives the argument names in call order: the name at index 1 reads the second value passed
// to the getter. Error positions count within `format`, without the prefix and name list that the
// caller has cut off.
AFCompileResult AFCompiler::Compile(std::string_view format, std::span<const std::string> args) {
  AFCompileResult compiled;
  if (format.empty()) {
    compiled.ok = true;
    compiled.result = "";
    return compiled;
  }
  AFErrorSink sink;
  AFLexer lexer(format, sink);
  AFParser parser(lexer.Tokenize(), sink);
  AFRootNode root = parser.ParseRoot();
  // The lexer and the parser share one sink, so their errors are reported together, and a faulty
  // tree is never visited.
  if (sink.HasErrors()) return Failed(std::move(sink.errors));

  std::unordered_map<std::string, size_t> names;
  for (size_t i = 0; i < args.size(); ++i) {
    // emplace leaves an existing name alone and reports false, which reveals a duplicate. The
    // error has position 0 because the names are not part of `format`.
    if (!names.emplace(args[i], i).second) return Failed({{0, "the argument name '" + args[i] + "' is given twice"}});
  }
  if (!root.group) {
    compiled.ok = true;
    compiled.result = "";
    return compiled;
  }
  // Declared before the compiler, which keeps a reference to it.
  std::vector<AFError> errors;
  TreeCompiler tree(std::move(names), errors);
  auto text = tree.VisitGroup(*root.group);
  if (!text) return Failed(std::move(errors));
  compiled.ok = true;
  if (auto* constant = std::get_if<std::string>(&*text)) {
    compiled.result = std::move(*constant);
  } else {
    compiled.resultGetter = [piece = std::get<TextPiece>(std::move(*text))](Args args) -> std::optional<std::string> {
      // Each call builds into a fresh string, so text left by a failed call is dropped and calls
      // do not affect each other.
      std::string out;
      if (!piece(args, out)) return std::nullopt;
      return out;
    };
  }
  return compiled;
}

}  // namespace qylvane
