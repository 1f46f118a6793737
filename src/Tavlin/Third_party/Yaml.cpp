#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <yaml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace Tavlin::Third_party
{

namespace
{

// libyaml's parser and event, released however the parse ends.
struct Parser
{
  Parser() { check(yaml_parser_initialize(&parser) != 0, "Failed initializing Yaml parser"); }
  ~Parser() { yaml_parser_delete(&parser); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  yaml_parser_t parser;
};

struct Event
{
  // yaml_parser_parse clears the event first, so a failed parse leaves
  // nothing to release.
  ~Event() { yaml_event_delete(&event); }
  yaml_event_t event{};
};

constexpr std::size_t max_nesting = 1000;

bool plain_safe(const std::string& text)
{
  // A signed whole number, such as the depth "+12" of a rescaled position.
  if (text.size() > 1 && (text[0] == '+' || text[0] == '-')
      && text.find_first_not_of("0123456789", 1) == std::string::npos)
    return true;
  if (text.empty() || !(std::isalnum(static_cast<unsigned char>(text[0])) || text[0] == '_' || text[0] == '.'))
    return false;
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("_./+-").find(c) == std::string_view::npos)
      return false;
  return true;
}

// The number that the whole text spells, in decimal; a leading plus sign
// is allowed (older saves write one before depths), white space is not.
template <typename T>
std::optional<T> whole_number(const std::string& text)
{
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
    ++begin;
  T value{};
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

// Whether the whole text is a decimal number as the game's data write them:
// an optional sign, digits with an optional fraction (which an integer
// drops) and, for a real, an optional exponent.
bool decimal(const std::string& text, bool real)
{
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos)
    return false;
  if (text[i] == '+' || text[i] == '-')
    ++i;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      ++i;
    return i - start;
  };
  std::size_t count = digits();
  if (i < text.size() && text[i] == '.')
  {
    ++i;
    count += digits();
  }
  if (count == 0)
    return false;
  if (real && i < text.size() && (text[i] == 'e' || text[i] == 'E'))
  {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      ++i;
    if (digits() == 0)
      return false;
  }
  return text.find_first_not_of(" \t", i) == std::string::npos;
}

// "3, column 12": a mark of the parser, whose lines and columns count from 0.
std::string line_and_column(const yaml_mark_t& mark)
{
  return std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1);
}

// The place of a mark in the file: "data/objects/key.yaml:3, column 12".
Game_place marked(const std::string& file, const yaml_mark_t& mark)
{
  return {file + ":" + line_and_column(mark), file + ":" + std::to_string(mark.line + 1)};
}

// What the parser found wrong, in its own words, and where: the problem at
// its line and column, and the construct it was in, "did not find expected
// ',' or ']' while parsing a flow sequence from line 2, column 4".
Yaml::Damage syntax_damage(const std::string& file, const yaml_parser_t& parser,
                           const std::vector<unsigned char>& text)
{
  const std::string problem = parser.problem != nullptr ? parser.problem : "no text";
  if (parser.error == YAML_READER_ERROR)
  {
    // The reader decodes ahead of the parser, whose place then says nothing
    // of where the bytes that are no text lie: the line is counted up to them.
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(parser.problem_offset, text.size()));
    const std::string line = file + ":" + std::to_string(1 + std::count(text.begin(), end, '\n'));
    return {"Failed parsing Yaml file: " + problem, {line, line}};
  }
  std::string fault = "Failed parsing Yaml file: " + problem;
  if (parser.context != nullptr)
    fault += std::string(" ") + parser.context + " from line " + line_and_column(parser.context_mark);
  return {fault, marked(file, parser.problem_mark)};
}

} // namespace

// Builds the tree from the parser's events. A container that opens is
// entered under the pending key of the mapping it stands in, or appended to
// the list it stands in; the root is the mapping that closes the top level.
// What the tree cannot hold as it was written is a fault, never dropped: a
// key written twice in one mapping, a key that is no text, an alias or an
// anchor.
class Yaml_builder
{
public:
  using Node = Yaml::Node;
  using Kind = Node::Kind;

  // Every node gets the document's source and its line; strict for the
  // game's data.
  Yaml_builder(std::shared_ptr<Node>& root, std::shared_ptr<Yaml::Source> source, bool strict)
    : m_root(root)
    , m_source(std::move(source))
    , m_strict(strict)
  {
    // A document without a mapping at its top keeps this empty root, which
    // stands for the whole file.
    m_root = new_node();
    m_root->m_line = 1;
  }

  // The line of the event about to be built, from libyaml's mark.
  void at_line(std::size_t line) { m_line = static_cast<std::uint32_t>(line + 1); }

  // Each returns what is wrong with the event where it stands; empty when
  // nothing is.
  std::string scalar(const std::string& text)
  {
    // A text at the top level has no container to go to.
    if (m_stack.empty())
      return {};
    if (std::string fault = beyond_bounds(text.size()); !fault.empty())
      return fault;
    Open& top = m_stack.back();
    if (top.node->m_kind != Kind::mapping)
      append(*top.node, scalar_node(text));
    else if (top.key)
      enter(top, scalar_node(text));
    else
    {
      const auto [first, added] = top.key_lines.try_emplace(text, m_line);
      if (!added)
        // Readers of YAML differ on which value counts: no author can guess.
        return text + ": the key is written twice in one mapping, also at " + m_source->file + ":"
               + std::to_string(first->second) + "; keep one";
      top.key = text;
    }
    return {};
  }

  std::string start(Kind kind)
  {
    if (std::string fault = beyond_bounds(0); !fault.empty())
      return fault;
    auto node = new_node();
    node->m_kind = kind;
    if (!m_stack.empty())
    {
      Open& top = m_stack.back();
      if (top.node->m_kind != Kind::mapping)
        append(*top.node, node);
      else if (top.key)
        enter(top, node);
      else
        return prefix() + "a key must be a text, found a " + (kind == Kind::list ? "list" : "mapping");
    }
    m_stack.push_back({std::move(node)});
    return {};
  }

  // The number of containers open.
  std::size_t depth() const { return m_stack.size(); }

  void end()
  {
    if (m_stack.empty())
      return;
    std::shared_ptr<Node> node = std::move(m_stack.back().node);
    m_stack.pop_back();
    // Only a mapping at the top level is a root: a document whose top level
    // is a list keeps its empty root.
    if (m_stack.empty() && node->m_kind == Kind::mapping)
      m_root = std::move(node);
  }

  // "extra: ": the key of the value about to be built, or of the list it
  // stands in; empty at the top.
  std::string prefix() const
  {
    if (m_stack.empty())
      return {};
    const Open& top = m_stack.back();
    if (top.key)
      return *top.key + ": ";
    return top.node->m_name ? *top.node->m_name + ": " : std::string();
  }

private:
  // What a value about to be built, of a text of that length, passes of
  // the bounds of a document; empty when it passes none.
  std::string beyond_bounds(std::size_t length)
  {
    if (length > Yaml::max_text)
      return prefix() + "a text of " + std::to_string(length) + " bytes, more than the "
             + std::to_string(Yaml::max_text) + " a value may hold";
    if (++m_values > Yaml::max_values)
      return "Failed parsing Yaml file: more than " + std::to_string(Yaml::max_values)
             + " values in one file";
    if (!m_stack.empty())
    {
      const Node& top = *m_stack.back().node;
      // A key and its value are one entry of a mapping.
      const bool entry = top.m_kind != Kind::mapping || m_stack.back().key;
      if (entry && std::max(top.m_items.size(), top.m_entries.size()) >= Yaml::max_entries)
        return prefix() + "more than " + std::to_string(Yaml::max_entries) + " entries in one "
               + (top.m_kind == Kind::mapping ? "mapping" : "list");
    }
    return {};
  }

  // A container open; in a mapping, the key whose value comes next, and the
  // line of each key read.
  struct Open
  {
    std::shared_ptr<Node> node;
    std::optional<std::string> key{};
    std::map<std::string, std::uint32_t> key_lines{};
  };

  std::shared_ptr<Node> new_node() const
  {
    auto node = std::make_shared<Node>();
    node->m_source = m_source;
    node->m_line = m_line;
    node->m_strict = m_strict;
    return node;
  }

  std::shared_ptr<Node> scalar_node(const std::string& text) const
  {
    auto node = new_node();
    node->m_text = text;
    return node;
  }

  // Enters the child under the mapping's pending key.
  static void enter(Open& mapping, std::shared_ptr<Node> child)
  {
    child->m_name = std::make_shared<const std::string>(*mapping.key);
    mapping.node->m_entries.emplace(std::move(*mapping.key), std::move(child));
    mapping.key.reset();
  }

  static void append(Node& parent, std::shared_ptr<Node> child)
  {
    child->m_name = parent.m_name;
    parent.m_items.push_back(std::move(child));
  }

  std::shared_ptr<Node>& m_root;
  std::vector<Open> m_stack;
  std::shared_ptr<Yaml::Source> m_source;
  bool m_strict;
  std::uint32_t m_line = 0;
  std::size_t m_values = 0;
};

namespace
{
// How much of a value a message shows, and how many of a mapping's keys.
constexpr std::size_t shown_length = 60;
constexpr std::size_t listed_keys = 12;

// The innermost place of the kind among those that live now, from the
// place given outwards.
template <typename Kind>
const Kind* innermost_of(const Fatal_place* place)
{
  for (; place != nullptr; place = place->outer())
    if (const auto* found = dynamic_cast<const Kind*>(place))
      return found;
  return nullptr;
}

// Adds a key that the list lacks, after the others.
void add_key_once(std::vector<std::string>& keys, const std::string& key)
{
  if (std::find(keys.begin(), keys.end(), key) == keys.end())
    keys.push_back(key);
}
} // namespace

Yaml::At::At(const Node& node)
  : m_around(innermost_of<Reading>(outer()))
  , m_file(node.m_source ? std::shared_ptr<const std::string>(node.m_source, &node.m_source->file) : nullptr)
  , m_line(node.m_line)
{
}

std::string Yaml::At::where() const
{
  const std::string what = description();
  return what.empty() ? file_line() : file_line() + ", " + what;
}

std::string Yaml::At::file_line() const
{
  return (m_file ? *m_file : std::string()) + ":" + std::to_string(m_line);
}

std::string Yaml::At::description() const
{
  return m_around != nullptr ? m_around->description() : std::string();
}

std::string Yaml::At::document() const
{
  return m_file ? *m_file : std::string();
}

Yaml::Reading::Reading(std::string what, const Node& node, bool entity)
  : At(node)
  , m_what(std::move(what))
  , m_entity(entity)
{
}

std::string Yaml::Reading::description() const
{
  if (m_entity || m_around == nullptr)
    return m_what;
  return m_around->description() + ", " + m_what;
}

void Yaml::Node::ask(const std::string& key) const
{
  if (m_source && m_source->record != nullptr)
    m_source->record->ask(*this, key);
}

bool Yaml::Node::has(const std::string& key) const
{
  ask(key);
  return m_entries.contains(key);
}

std::vector<std::string> Yaml::Node::keys() const
{
  std::vector<std::string> keys;
  for (const auto& entry : m_entries)
    keys.push_back(entry.first);
  return keys;
}

std::string Yaml::Node::prefix() const
{
  return m_name ? *m_name + ": " : std::string();
}

std::string Yaml::Node::shown() const
{
  std::string text;
  if (m_kind == Kind::scalar)
    text = m_text.empty() ? "nothing" : m_text;
  else if (m_kind == Kind::list)
  {
    text = "[";
    for (std::size_t i = 0; i < m_items.size() && text.size() < shown_length; ++i)
      text += (i == 0 ? "" : ", ") + (m_items[i]->m_kind == Kind::scalar ? m_items[i]->m_text : m_items[i]->shown());
    text += "]";
  }
  else
  {
    text = "{";
    for (const auto& [key, value] : m_entries)
    {
      if (text.size() >= shown_length)
        break;
      text += (text.size() == 1 ? "" : ", ") + key + ": " + value->shown();
    }
    text += "}";
  }
  return text.size() > shown_length ? text.substr(0, shown_length) + "..." : text;
}

const Yaml::Node& Yaml::Node::operator[](const std::string& key) const
{
  ask(key);
  const auto found = m_entries.find(key);
  if (found != m_entries.end())
    return *found->second;
  if (m_kind != Kind::mapping && !(m_kind == Kind::scalar && m_text.empty()))
    fail(prefix() + "expected a mapping with the key " + key + ", found " + shown());
  std::string message = key + ": required key missing; found ";
  if (m_entries.empty())
    fail(message + "no keys");
  const std::vector<std::string> found_keys = keys();
  for (std::size_t i = 0; i < found_keys.size() && i < listed_keys; ++i)
    message += (i == 0 ? "" : ", ") + found_keys[i];
  if (found_keys.size() > listed_keys)
    message += " and " + std::to_string(found_keys.size() - listed_keys) + " more";
  // A key written wrong is the likeliest cause.
  for (const std::string& written : found_keys)
    if (nearest_word(written, {key}) == key)
      fail(message + " (" + written + ": did you mean " + key + "?)");
  fail(message);
}

const Yaml::Node& Yaml::Node::operator[](const char* key) const
{
  return (*this)[std::string(key)];
}

const Yaml::Node& Yaml::Node::operator[](int index) const
{
  if (index < 0)
    fail(prefix() + "no item has the index " + std::to_string(index));
  return (*this)[static_cast<std::size_t>(index)];
}

const Yaml::Node& Yaml::Node::operator[](std::size_t index) const
{
  if (index < m_items.size())
    return *m_items[index];
  if (m_strict && !is_list())
    fail(prefix() + "expected a list, found " + shown());
  fail(prefix() + "expected at least " + std::to_string(index + 1) + " items, found " + shown());
}

const Yaml::Node& Yaml::Node::items(std::size_t count, const std::string& what) const
{
  if (!is_list() || m_items.size() != count)
    fail(prefix() + "expected a list of " + std::to_string(count) + " " + what + ", found " + shown());
  return *this;
}

std::string Yaml::Node::place() const
{
  return (m_source ? m_source->file : std::string()) + ":" + std::to_string(m_line);
}

void Yaml::Node::fail(const std::string& message) const
{
  const At here(*this);
  check_impl(__FILE__, __LINE__, message);
}

Game_place Yaml::Node::fatal_place() const
{
  const At here(*this);
  return current_place();
}

std::string Yaml::Node::string() const
{
  if (m_strict && m_kind != Kind::scalar)
    fail(prefix() + "expected a text, found " + shown());
  return m_text;
}

std::string Yaml::Node::string(const std::string& folder, const std::string& extension) const
{
  return folder + "/" + string() + "." + extension;
}

std::string Yaml::Node::string(const std::string& folder, const std::string& sub,
                               const std::string& extension) const
{
  return folder + "/" + sub + "/" + string() + "." + extension;
}

std::string Yaml::Node::nstring() const
{
  if (m_entries.size() != 1)
    fail(prefix() + "expected a mapping of one key, found " + shown());
  return m_entries.begin()->first;
}

const Yaml::Node& Yaml::Node::list() const
{
  if (m_strict && !is_list() && !(m_kind == Kind::scalar && m_text.empty()))
    fail(prefix() + "expected a list, found " + shown());
  return *this;
}

std::vector<std::string> Yaml::Node::string_array() const
{
  std::vector<std::string> texts;
  texts.reserve(list().m_items.size());
  for (const auto& item : m_items)
    texts.push_back(item->string());
  return texts;
}

int Yaml::Node::integer(const Number_range& range) const
{
  ranged(string(), false, range);
  return to_int(m_text);
}

double Yaml::Node::floating(const Number_range& range) const
{
  ranged(string(), true, range);
  return to_double(m_text);
}

int Yaml::Node::integer_in(const std::string& part, const Number_range& range) const
{
  ranged(part, false, range);
  return to_int(part);
}

void Yaml::Node::ranged(const std::string& text, bool real, const Number_range& range) const
{
  if (!m_strict)
    return;
  // A part is shown in the whole that holds it.
  const std::string within = text == m_text ? "" : " in " + shown();
  if (!decimal(text, real))
    fail(prefix() + form_mistake(within.empty() ? shown() : (text.empty() ? "nothing" : text), range, !real) + within);
  if (const std::string mistake = range_mistake(text, range); !mistake.empty())
    fail(prefix() + mistake + within);
}

std::optional<std::int64_t> Yaml::Node::checked_integer() const
{
  return whole_number<std::int64_t>(m_text);
}

std::optional<double> Yaml::Node::checked_floating() const
{
  const auto value = whole_number<double>(m_text);
  if (value && !std::isfinite(*value))
    return std::nullopt;
  return value;
}

bool Yaml::Node::boolean() const
{
  return to_bool(m_text);
}

bool Yaml::Node::is_relative() const
{
  return Tavlin::is_relative(m_text);
}

Yaml::Yaml(const std::string& file, bool pref, bool write)
  : m_file(file)
  , m_asset(pref ? Packaged_asset_manager::open_pref(file, write) : Packaged_asset_manager::served().open(file))
{
}

bool Yaml::parse()
{
  if (!m_asset)
    return false;
  const Damage damage = read_tree(true);
  // The document's own place, not that of the reading that opened it: a
  // document read from two places is one mistake.
  const Fixed_place place(damage.place);
  check(damage.fault.empty(), damage.fault);
  return true;
}

Yaml::Parsed Yaml::parse(std::string& damage)
{
  if (!m_asset && m_asset.failure().empty())
    return Parsed::missing;
  // A file refused at opening is there, unread.
  if (!m_asset)
    damage = m_asset.failure().text;
  else
  {
    const Damage found = read_tree(false);
    damage = found.place.words.empty() ? found.fault : found.fault + " (" + found.place.words + ")";
  }
  if (damage.empty())
    return Parsed::read;
  m_root = std::make_shared<Node>();
  return m_asset ? Parsed::damaged : Parsed::refused;
}

void Yaml::read_data(const std::string& file, const std::vector<std::uint8_t>& bytes)
{
  std::vector<unsigned char> text(bytes.begin(), bytes.end());
  text.push_back(0);
  std::shared_ptr<Node> root;
  const Damage damage = read_text(file, text, true, root);
  const Fixed_place place(damage.place);
  check(damage.fault.empty(), damage.fault);
}

Yaml::Damage Yaml::read_tree(bool strict)
{
  std::vector<unsigned char> text(m_asset.size() + 1, 0);
  if (m_asset.binary_read({text.data(), m_asset.size()}) != m_asset.size())
    return {"Error while reading " + m_file, {}};
  return read_text(m_file, text, strict, m_root);
}

Yaml::Damage Yaml::read_text(const std::string& file, const std::vector<unsigned char>& text, bool strict,
                             std::shared_ptr<Node>& root)
{
  Parser parser;
  yaml_parser_set_input_string(&parser.parser, text.data(), text.size() - 1);
  Yaml_builder builder(root, std::make_shared<Source>(Source{file}), strict);
  bool begun = false;
  for (bool done = false; !done;)
  {
    Event event;
    if (yaml_parser_parse(&parser.parser, &event.event) == 0)
      return syntax_damage(file, parser.parser, text);
    const yaml_event_t& e = event.event;
    builder.at_line(e.start_mark.line);
    // The engine writes neither; an author's would be read as another value.
    const yaml_char_t* anchor = e.type == YAML_SCALAR_EVENT           ? e.data.scalar.anchor
                                : e.type == YAML_SEQUENCE_START_EVENT ? e.data.sequence_start.anchor
                                : e.type == YAML_MAPPING_START_EVENT  ? e.data.mapping_start.anchor
                                                                      : nullptr;
    std::string fault;
    if (anchor != nullptr)
      fault = builder.prefix() + "the anchor &" + reinterpret_cast<const char*>(anchor)
              + " is not read: write the value itself wherever it is used";
    switch (e.type)
    {
    case YAML_ALIAS_EVENT:
      fault = builder.prefix() + "the alias *" + reinterpret_cast<const char*>(e.data.alias.anchor)
              + " is not read: write the value itself";
      break;
    case YAML_SCALAR_EVENT:
      if (fault.empty())
        fault = builder.scalar(
          std::string(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length));
      break;
    case YAML_SEQUENCE_START_EVENT:
    case YAML_MAPPING_START_EVENT:
      // The parser slows down with the square of the nesting; no data of
      // the engine nests anywhere near this deep.
      if (builder.depth() >= max_nesting)
        fault = "Failed parsing Yaml file: nested more than " + std::to_string(max_nesting) + " levels deep";
      if (fault.empty())
        fault = builder.start(e.type == YAML_SEQUENCE_START_EVENT ? Yaml_builder::Kind::list
                                                                  : Yaml_builder::Kind::mapping);
      break;
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT: builder.end(); break;
    // The engine writes one document a file; a second one, appended, would
    // take the place of the first.
    case YAML_DOCUMENT_START_EVENT:
      if (std::exchange(begun, true))
        fault = "a second document begins here: a file holds one document; remove this --- and what follows, "
                "or make it a file of its own";
      break;
    case YAML_STREAM_END_EVENT: done = true; break;
    default: break;
    }
    if (!fault.empty())
      return {fault, marked(file, e.start_mark)};
  }
  return {};
}

Yaml::Key_record::~Key_record()
{
  for (const auto& source : m_sources)
    source->record = nullptr;
}

void Yaml::Key_record::record(const Yaml& document)
{
  if (!document.m_root->m_source)
    return;
  document.m_root->m_source->record = this;
  m_sources.push_back(document.m_root->m_source);
  m_recorded.push_back(document.m_root);
}

void Yaml::Key_record::ask(const Node& mapping, const std::string& key)
{
  if (!m_on)
    return;
  add_key_once(m_asked[&mapping], key);
}

Yaml::Key_record::Pause::Pause(Key_record& record)
  : m_record(record)
  , m_was(std::exchange(record.m_on, false))
{
}

Yaml::Key_record::Pause::~Pause()
{
  m_record.m_on = m_was;
}

void Yaml::Key_record::gather(const Node& node, const std::string& path, Asked& asked) const
{
  if (node.is_mapping())
  {
    auto& keys = asked[path];
    if (const auto found = m_asked.find(&node); found != m_asked.end())
      for (const std::string& key : found->second)
        add_key_once(keys, key);
  }
  for (const auto& [key, child] : node.m_entries)
    gather(*child, path + "/" + key, asked);
  for (std::size_t i = 0; i < node.m_items.size(); ++i)
    gather(*node.m_items[i], path + "/" + std::to_string(i), asked);
}

void Yaml::Key_record::forget(const Node& node)
{
  m_asked.erase(&node);
  for (const auto& entry : node.m_entries)
    forget(*entry.second);
  for (const auto& item : node.m_items)
    forget(*item);
}

void Yaml::Key_record::settle()
{
  std::vector<std::shared_ptr<const Node>> held;
  std::set<std::string> settled;
  for (std::shared_ptr<const Node>& root : m_recorded)
  {
    // A document still open may be read on.
    if (root.use_count() > 1)
    {
      held.push_back(std::move(root));
      continue;
    }
    const std::string& file = root->m_source->file;
    Parses& parses = m_settled[file];
    gather(*root, "", parses.asked);
    // Nothing asks the nodes of a parse that no document holds: their
    // addresses may be a later parse's.
    forget(*root);
    settled.insert(file);
    if (!parses.first && !parses.known)
      parses.first = std::move(root);
  }
  m_recorded = std::move(held);
  for (const std::string& file : settled)
  {
    Parses& parses = m_settled[file];
    std::vector<Unread> unread;
    if (!parses.known)
      find_unread(*parses.first, "", parses.asked, unread);
    if (!unread.empty())
      continue;
    parses.known = true;
    parses.first.reset();
    std::erase_if(parses.asked, [](const auto& keys) { return !keys.first.empty(); });
  }
  std::erase_if(m_sources, [](const std::shared_ptr<Source>& source) { return source.use_count() == 1; });
}

std::map<std::string, Yaml::Key_record::Parses> Yaml::Key_record::pending() const
{
  std::map<std::string, Parses> parses;
  for (const auto& root : m_recorded)
  {
    Parses& of_file = parses[root->m_source->file];
    gather(*root, "", of_file.asked);
    if (!of_file.first)
      of_file.first = root;
  }
  return parses;
}

void Yaml::Key_record::find_unread(const Node& node, const std::string& path, const Asked& asked,
                                   std::vector<Unread>& unread)
{
  static const std::vector<std::string> none;
  const auto found = asked.find(path);
  const std::vector<std::string>& known = found != asked.end() ? found->second : none;
  for (const auto& [key, child] : node.m_entries)
  {
    if (std::find(known.begin(), known.end(), key) != known.end())
    {
      find_unread(*child, path + "/" + key, asked, unread);
      continue;
    }
    // What lies under an unknown key is not looked into.
    std::string message = key + ": unknown key";
    if (const std::string near = nearest_word(key, known); !near.empty())
      message += "; did you mean " + near + "?";
    unread.push_back({child->m_source->file, message, child->place()});
  }
  for (std::size_t i = 0; i < node.m_items.size(); ++i)
    find_unread(*node.m_items[i], path + "/" + std::to_string(i), asked, unread);
}

void Yaml::Key_record::merge(Asked& into, const Asked& from)
{
  for (const auto& [path, keys] : from)
  {
    std::vector<std::string>& merged = into[path];
    for (const std::string& key : keys)
      add_key_once(merged, key);
  }
}

Yaml::Key_record::Parses Yaml::Key_record::parses_of(const std::string& file,
                                                     const std::map<std::string, Parses>& later) const
{
  Parses whole;
  for (const auto* parses : {&m_settled, &later})
    if (const auto found = parses->find(file); found != parses->end())
    {
      whole.known = whole.known || found->second.known;
      if (!whole.first)
        whole.first = found->second.first;
      merge(whole.asked, found->second.asked);
    }
  return whole;
}

std::vector<std::string> Yaml::Key_record::asked_at_top(const std::string& file) const
{
  const Parses whole = parses_of(file, pending());
  const auto top = whole.asked.find("");
  return top != whole.asked.end() ? top->second : std::vector<std::string>{};
}

std::vector<Yaml::Key_record::Unread> Yaml::Key_record::unread() const
{
  const std::map<std::string, Parses> later = pending();
  std::set<std::string> files;
  for (const auto* parses : {&m_settled, &later})
    for (const auto& entry : *parses)
      files.insert(entry.first);
  std::vector<Unread> unread;
  for (const std::string& file : files)
  {
    if (const Parses whole = parses_of(file, later); !whole.known)
      find_unread(*whole.first, "", whole.asked, unread);
  }
  return unread;
}

std::string Yaml::text_form(double value)
{
  char text[512];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

std::string Yaml::quoted(const std::string& text)
{
  return "\"" + escaped(text) + "\"";
}

std::string Yaml::bare(const std::string& text)
{
  return plain_safe(text) ? text : quoted(text);
}

void Yaml::line(const std::string& text)
{
  m_asset.write(std::string(m_indentation, ' ') + text + "\n");
}

void Yaml::indent()
{
  m_asset.write(std::string(m_indentation, ' '));
}

void Yaml::start_section(const std::string& key)
{
  line(bare(key) + ":");
  m_indentation += 2;
}

void Yaml::end_section()
{
  m_indentation -= 2;
}

void Yaml::write(const std::string& key, const std::string& text)
{
  line(bare(key) + ": " + quoted(text));
}

void Yaml::write(const std::string& key, const char* text)
{
  write(key, std::string(text));
}

void Yaml::write(const std::string& key, int first, int second)
{
  line(bare(key) + ": [" + text_form(first) + ", " + text_form(second) + "]");
}

void Yaml::write(const std::string& key, const std::vector<std::string>& list)
{
  line(bare(key) + ":");
  m_indentation += 2;
  for (const std::string& text : list)
    write_list_item(text);
  m_indentation -= 2;
}

void Yaml::write_list_item(const std::string& text)
{
  line("- " + quoted(text));
}

} // namespace Tavlin::Third_party
